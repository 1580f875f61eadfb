/*
 * Tests reading and writing encrypted catalogue table files. Every unusable file must leave an
 * empty table with the full schema, and a good file must load its rows into the field objects the
 * table already had. The tests also cover schema lookup, passwords, grid layouts, document-type
 * arrangement, saving and file times. The fixture builds the table keys before each test and gives
 * each schema a file in a temporary folder. Its two helpers compare a table with a schema and
 * append one row filled by field type.
 */
#include "store/catalogue/TableFile.h"

#include "common/TestTempDir.h"
#include "crypto/EncryptedStream.h"
#include "crypto/TableKeys.h"
#include "store/TMemTable.h"
#include "store/catalogue/TGridLayout.h"
#include "store/catalogue/TTableSchema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace tonvel {
namespace {

// Passed as the machine key to Password(); the password test expects some tables to return it
// unchanged, so it is both an input and a known result.
constexpr std::string_view MachineKey = "{11111111-2222-3333-4444-555555555555}";

class TableFileTest : public ::testing::Test {
protected:
  // Runs before each test, so every test starts with the keys from TONVEL_KEYS_FILE built.
  void SetUp() override { BuildTableKeys(TONVEL_KEYS_FILE); }

  // dir() is joined without a separator, as in every path built in these tests.
  std::string file(const TTableSchema& s) const { return dir_.dir() + std::string(s.FileName); }

  // The outcome every fallback must have: an active, empty table whose fields match the schema in
  // order, name, type and kind, with size compared only for strings. Each message names the table
  // member, so a failure inside the loops over all schemas can be traced.
  static void expectSchema(const TMemTable& table, const TTableSchema& schema) {
    ASSERT_TRUE(table.Active()) << schema.Member;
    EXPECT_EQ(table.RecordCount(), 0) << schema.Member;
    ASSERT_EQ(table.FieldCount(), static_cast<int>(schema.Fields.size())) << schema.Member;
    for (int i = 0; i < table.FieldCount(); ++i) {
      const TField& f = table.Fields(i);
      const TSchemaField& want = schema.Fields[static_cast<size_t>(i)];
      EXPECT_EQ(f.FieldName(), want.Name) << schema.Member;
      EXPECT_EQ(f.DataType(), want.Type) << schema.Member << "." << want.Name;
      EXPECT_EQ(f.FieldKind(), want.Kind) << schema.Member << "." << want.Name;
      if (want.Type == ftString) {
        EXPECT_EQ(f.Size(), want.Size) << schema.Member << "." << want.Name;
      }
    }
    // Both the active index and the default must equal DefaultIndex, not SchemaIndex; for Barcode
    // these differ, Cis;UnitID against EAN.
    EXPECT_EQ(table.IndexFieldNames(), schema.DefaultIndex) << schema.Member;
    EXPECT_EQ(table.DefaultIndex(), schema.DefaultIndex) << schema.Member;
  }

  // One row with every field set to a value of its type.
  static void fillOneRow(TMemTable& t) {
    t.Append();
    for (int i = 0; i < t.FieldCount(); ++i) {
      TField& f = t.Fields(i);
      switch (f.DataType()) {
      // A non-ASCII character, read back by the good-file test, shows that text keeps its encoding
      // through saving and loading.
      case ftString: f.SetAsString("ř"); break;
      case ftBoolean: f.SetAsBoolean(true); break;
      case ftFloat: f.SetAsFloat(1.5); break;
      // Four decimal places; SaveIsAtomicAndLoadGivesRowsBack compares this exact value after a
      // reload.
      case ftCurrency: f.SetAsCurrency(Currency::parse("1.2345")); break;
      // 29 February exists only in leap years, so the date must survive encoding exactly.
      case ftDate: case ftDateTime: f.SetAsDateTime(DateTime::encode(2024, 2, 29)); break;
      case ftAutoInc: break;
      // Every other type, integers included, gets 7.
      default: f.SetAsInteger(7); break;
      }
    }
    t.Post();
  }

  test::TempDir dir_;
};

// Every way a file can be unusable gives the empty table with the full
// schema, for every table of the catalogue.
TEST_F(TableFileTest, UnusableFileGivesEmptyTableWithFullSchema) {
  // Each case writes one kind of unusable file for a schema; the missing case writes nothing, so
  // the file removed before it stays absent.
  struct Case {
    const char* name;
    std::function<void(const std::string& file, const TTableSchema& schema)> make;
  };
  const Case cases[] = {
      {"missing", [](const std::string&, const TTableSchema&) {}},
      {"empty", [](const std::string& f, const TTableSchema&) { std::ofstream(f, std::ios::binary); }},
      {"random bytes",
       [](const std::string& f, const TTableSchema&) {
         std::ofstream out(f, std::ios::binary);
         // A fixed pattern, so a failure repeats identically on every run.
         for (int i = 0; i < 4000; ++i) out.put(static_cast<char>(i * 37 + 11));
       }},
      {"another password",
       [](const std::string& f, const TTableSchema& s) {
         TMemTable t;
         s.Build(t);
         fillOneRow(t);
         // A well-formed file for this schema, encrypted with a different password, so decryption
         // rather than structure must fail.
         SaveTableFile(t, f, "not the table's password");
       }},
      {"damaged storage data inside a good encryption",
       [](const std::string& f, const TTableSchema& s) {
         // These bytes decrypt correctly with the right password but are not a valid table, so the
         // failure must come from reading the storage data.
         const Bytes junk = {'T', 'V', 'T', 'B', 1, 2, 3, 4, 5, 6, 7, 8, 9};
         WriteFileAtomically(f, EncryptStream(junk, s.Password(MachineKey)));
       }},
      {"truncated",
       [](const std::string& f, const TTableSchema& s) {
         TMemTable t;
         s.Build(t);
         fillOneRow(t);
         SaveTableFile(t, f, s.Password(MachineKey));
         // Halving the size cuts the encrypted stream off partway through.
         std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
       }},
      {"a field of the schema missing",
       [](const std::string& f, const TTableSchema& s) {
         TMemTable t;
         // Starting at 1 leaves out the schema's first field, so the file decrypts and reads but
         // lacks a field the schema requires.
         for (size_t i = 1; i < s.Fields.size(); ++i)
           t.CreateField(s.Fields[i].Type, s.Fields[i].Name, s.Fields[i].Size, s.Fields[i].Kind);
         // Opened with no rows, so the field set is the only way this file differs from a valid
         // one.
         t.Open();
         SaveTableFile(t, f, s.Password(MachineKey));
       }},
  };
  for (const Case& c : cases) {
    for (const TTableSchema& schema : TTableSchema::All()) {
      SCOPED_TRACE(std::string(c.name) + " / " + std::string(schema.Member));
      // Every case starts without a file, so it sees only what its own make writes.
      std::filesystem::remove(file(schema));
      c.make(file(schema), schema);
      TMemTable table;
      // A fresh table each time; the open must report failure and still leave the schema's empty
      // table.
      EXPECT_FALSE(OpenTableFile(table, schema, file(schema), schema.Password(MachineKey), TGridLayout::glNone));
      expectSchema(table, schema);
    }
  }
}

// The table is built from the schema before loading, so the field objects taken beforehand must be
// the ones used afterwards.
TEST_F(TableFileTest, GoodFileLoadsWithItsRowsAndStaysTheSameObject) {
  for (const TTableSchema& schema : TTableSchema::All()) {
    SCOPED_TRACE(schema.Member);
    {
      TMemTable t;
      schema.Build(t);
      fillOneRow(t);
      SaveTableFile(t, file(schema), schema.Password(MachineKey));
    }
    TMemTable table;
    schema.Build(table);
    // The first field's address is kept to check that loading does not recreate field objects.
    TField& first = table.Fields(0);
    ASSERT_TRUE(OpenTableFile(table, schema, file(schema), schema.Password(MachineKey), TGridLayout::glNone));
    EXPECT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(&table.Fields(0), &first);  // field objects handed out stay valid
    EXPECT_EQ(table.IndexFieldNames(), schema.DefaultIndex);
    // The single row from fillOneRow must be current after loading.
    EXPECT_TRUE(table.HasCurrentRecord());
    // Only strings are checked by value, since every string field holds the same character.
    for (const TSchemaField& f : schema.Fields)
      if (f.Type == ftString) {
        EXPECT_EQ(table.FieldByName(f.Name).AsString(), "ř") << f.Name;
      }
  }
}

// A table that held another structure (a previous good load) falls back to
// the schema in place when its next file is unusable.
TEST_F(TableFileTest, FallbackReplacesAnEarlierStructureInPlace) {
  // No Supplier file was written in this test's folder, so the open must fall back.
  const TTableSchema& schema = TTableSchema::Get("Supplier");
  TMemTable table;
  // An earlier structure: one field the schema lacks and one, CDo, that it has, with one row.
  table.CreateField(ftInteger, "Other");
  table.CreateField(ftInteger, "CDo");
  table.Open();
  table.Append();
  table.FieldByName("CDo").SetAsInteger(5);
  table.Post();
  // Taken before the fallback; CDo must stay the same object while Other disappears.
  TField& cdo = table.FieldByName("CDo");
  EXPECT_FALSE(OpenTableFile(table, schema, file(schema), schema.Password(), TGridLayout::glNone));
  expectSchema(table, schema);
  EXPECT_EQ(&table.FieldByName("CDo"), &cdo);
  EXPECT_EQ(table.FindField("Other"), nullptr);
}

// Find ignores case and accepts the member name with its vt prefix; Get throws invalid_argument
// where Find returns null.
TEST_F(TableFileTest, SchemaLookupAndPasswords) {
  EXPECT_EQ(&TTableSchema::Get("Product"), TTableSchema::Find("vtProduct"));
  EXPECT_EQ(TTableSchema::Find("product"), TTableSchema::Find("Product"));
  EXPECT_EQ(TTableSchema::Find("Nothing"), nullptr);
  EXPECT_THROW(TTableSchema::Get("Nothing"), std::invalid_argument);
  // User and Rabat use the machine key itself. OrderHistory derives its password from a named
  // table key even when given the machine key. The sale and free-goods item tables are called
  // without one.
  EXPECT_EQ(TTableSchema::Get("User").Password(MachineKey), MachineKey);
  EXPECT_EQ(TTableSchema::Get("Rabat").Password(MachineKey), MachineKey);
  EXPECT_EQ(TTableSchema::Get("OrderHistory").Password(MachineKey), tableKey("LocalOrderKey"));
  EXPECT_EQ(TTableSchema::Get("ProdSaleItem").Password(), tableKey("ProdSaleKey"));
  EXPECT_EQ(TTableSchema::Get("GoodsFreeItem").Password(), tableKey("GoodsFreeKey"));
  const TTableSchema& product = TTableSchema::Get("Product");
  // Field positions are fixed by the schema; these checks pin its length, a calculated field in
  // the middle and the last field.
  ASSERT_EQ(product.Fields.size(), 64u);
  EXPECT_EQ(product.Fields[14].Name, "Mnoz");
  EXPECT_EQ(product.Fields[14].Kind, fkInternalCalc);
  EXPECT_EQ(product.Fields[63].Name, "SKL_SBB");
  EXPECT_EQ(TTableSchema::Get("Barcode").SchemaIndex, "Cis;UnitID");
  EXPECT_EQ(TTableSchema::Get("Barcode").DefaultIndex, "EAN");
}

// The grid shows exactly the layout's fields, in its order, with captions,
// widths, formats and hints; everything else is hidden.
TEST_F(TableFileTest, GridLayoutShowsOnlyItsColumnsInOrder) {
  const TTableSchema& schema = TTableSchema::Get("Product");
  TMemTable t;
  // The result is not checked; no file exists, so this also shows that the layout is applied to
  // the fallback table.
  OpenTableFile(t, schema, file(schema), schema.Password(), TGridLayout::glProduct);
  std::vector<std::string> visible;
  for (int i = 0; i < t.FieldCount(); ++i)
    if (t.Fields(i).Visible()) visible.push_back(t.Fields(i).FieldName());
  const std::vector<std::string> want = {"Zkr",  "Naz",   "Dod",   "EAN", "Mnoz", "Disp",   "Baleni",
                                         "Paleta", "Body", "Cena1", "Cena2", "DPH", "Cena", "CenaDPH"};
  EXPECT_EQ(visible, want);
  const TField& cena = t.FieldByName("Cena");
  EXPECT_EQ(cena.DisplayLabel(), "Cena");
  EXPECT_EQ(cena.DisplayWidth(), 10);
  EXPECT_EQ(cena.DisplayFormat(), "0.00");
  // The extension is found by the lower-case name cena, while the field is named Cena.
  const TFieldExtension* ext = t.FieldsExtension().Find("cena");
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->FColumnHint, "Prodejní cena včetně vašich slev a aktuálních akcí (konečná cena)");
  EXPECT_EQ(ext->FMinWidth, 8);
  EXPECT_EQ(t.FieldByName("Naz").DisplayLabel(), "Název zboží");
  // Cis is in the schema but not in the layout, so it is hidden.
  EXPECT_FALSE(t.FieldByName("Cis").Visible());
}

TEST_F(TableFileTest, InitMemTableArrangesOnlyKnownDocTypes) {
  TMemTable t;
  for (const char* name : {"StatusText", "Doklad", "FAP", "ZpP", "Netto", "Brutto", "Doplatit", "DVyst", "DSpla",
                           "Prodleni", "Extra"})
    t.CreateField(std::string_view(name) == "Netto" ? ftCurrency : ftString, name, 20, fkData, true);
  t.Open();
  InitMemTable(t, 3);
  for (int i = 0; i < t.FieldCount(); ++i) EXPECT_TRUE(t.Fields(i).Visible()) << "type 3 changes nothing";

  // Type 1 keeps five fields in order and hides FAP, Brutto, Doplatit, DSpla, Prodleni and Extra.
  InitMemTable(t, 1);
  std::vector<std::string> visible;
  for (int i = 0; i < t.FieldCount(); ++i)
    if (t.Fields(i).Visible()) visible.push_back(t.Fields(i).FieldName());
  EXPECT_EQ(visible, (std::vector<std::string>{"StatusText", "Doklad", "ZpP", "Netto", "DVyst"}));
  EXPECT_EQ(t.FieldByName("Netto").DisplayFormat(), "0.00");

  // Applied after type 1, type 2 must show the fields type 1 hid again: ten of the eleven, all but
  // Extra.
  InitMemTable(t, 2);
  int shown = 0;
  for (int i = 0; i < t.FieldCount(); ++i) shown += t.Fields(i).Visible();
  EXPECT_EQ(shown, 10);
  EXPECT_FALSE(t.FieldByName("Extra").Visible());
  EXPECT_EQ(t.FieldByName("FAP").DisplayLabel(), "Var. symbol");
}

TEST_F(TableFileTest, SaveIsAtomicAndLoadGivesRowsBack) {
  const TTableSchema& schema = TTableSchema::Get("Rabat");
  TMemTable t;
  schema.Build(t);
  fillOneRow(t);
  // Rabat's password is the machine key, as the schema test shows.
  SaveTableFile(t, file(schema), MachineKey);
  EXPECT_THROW(SaveTableFile(t, dir_.dir() + "no/such/folder/Rabat", MachineKey), std::runtime_error);
  TMemTable back;
  // back starts with no fields, so the fields read after loading come from the file itself.
  LoadTableFile(back, file(schema), MachineKey);
  ASSERT_EQ(back.RecordCount(), 1);
  back.First();
  EXPECT_EQ(back.FieldByName("Rabat").AsCurrency(), Currency::parse("1.2345"));
  // A wrong password throws StreamDecryptionError rather than falling back as OpenTableFile does.
  EXPECT_THROW(LoadTableFile(back, file(schema), "other"), StreamDecryptionError);
  EXPECT_EQ(back.RecordCount(), 1);  // a failed load keeps what the table had
}

TEST_F(TableFileTest, FileModificationTimeOfMissingFileIsZero) {
  // A missing file gives a zero time rather than an error.
  EXPECT_TRUE(FileModificationTime(dir_.dir() + "none").isZero());
  std::ofstream(dir_.dir() + "x") << "x";
  // The difference is measured in days, so the new file's time must lie within 1/24 day, one hour,
  // of now in either direction.
  const double age = DateTime::now().days() - FileModificationTime(dir_.dir() + "x").days();
  EXPECT_LT(std::abs(age), 1.0 / 24);
}

} // namespace
} // namespace tonvel
