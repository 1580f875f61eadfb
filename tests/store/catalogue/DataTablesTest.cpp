/*
 * Tests TDataTables against table files written into a temporary home directory. SetUp points the
 * global paths there, and the helpers write schema-built product, barcode and sale-item files.
 * Each test then opens local tables with a machine key or data tables with OpenDataTables, and
 * checks rows, indexes, visible fields and derived views. OpenDataTables is called again after
 * files are rewritten or cut short, to show that missing or damaged files open empty with their
 * schema. Cart views follow changed product rows that have a quantity, and calculated-field
 * handlers see lookup tables that already hold the freshly loaded rows.
 */
#include "client/core/DataTables.h"

#include "common/AppPaths.h"
#include "common/TestTempDir.h"
#include "crypto/TableKeys.h"
#include "store/catalogue/TableFile.h"
#include "store/catalogue/TTableSchema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace tonvel {
namespace {

// Two different keys for OpenLocalTables and SaveTables; a user file saved under one must open
// empty under the other.
constexpr std::string_view KeyA = "{AAAAAAAA-0000-0000-0000-000000000001}";
constexpr std::string_view KeyB = "{BBBBBBBB-0000-0000-0000-000000000002}";

class DataTablesTest : public ::testing::Test {
protected:
  // Keys are built first, then the global paths are pointed at the temporary home and both
  // database directories are created, so the helpers and TDataTables read and write in the same
  // place.
  void SetUp() override {
    BuildTableKeys(TONVEL_KEYS_FILE);
    Paths() = AppPaths::under(home_.dir());
    std::filesystem::create_directories(Paths().LocalDBDir);
    std::filesystem::create_directories(Paths().DBDir);
  }
  // Resets the global paths so no later test keeps pointing at this test's temporary directory.
  void TearDown() override { Paths() = AppPaths(); }

  // A product file with products 1..count; product i has stock i.
  static void writeProducts(int count, int firstCis = 1) {
    TMemTable t;
    const TTableSchema& schema = TTableSchema::Get("Product");
    schema.Build(t);
    for (int i = 0; i < count; ++i) {
      t.Append();
      t.FieldByName("Cis").SetAsInteger(firstCis + i);
      t.FieldByName("Naz").SetAsString("Barva " + std::to_string(firstCis + i));
      // Stock counts from 1 whatever the first Cis is: writeProducts(2, 50) gives Cis 50 and 51
      // with stock 1 and 2.
      t.FieldByName("SKL_SBB").SetAsInteger(i + 1);
      t.Post();
    }
    // Written under the name TDataTables reads, with the schema's password, replacing any earlier
    // product file.
    SaveTableFile(t, TDataTables::TableFileName("Product"), schema.Password());
  }

  // A server-fed file of rows `fill` appends.
  static void writeTable(std::string_view fileName, const std::function<void(TMemTable&)>& fill) {
    TMemTable t;
    const TTableSchema& schema = TTableSchema::Get(fileName);
    schema.Build(t);
    fill(t);
    SaveTableFile(t, TDataTables::TableFileName(fileName), schema.Password());
  }

  // Bar codes "<prefix><cis>" of the base unit of products 1..count.
  static void writeBarcodes(int count, const std::string& prefix) {
    writeTable("Barcode", [&](TMemTable& t) {
      // Rows are appended from the highest Cis down, so finding one by key depends on the table's
      // index and not on insertion order.
      for (int cis = count; cis >= 1; --cis) {
        t.Append();
        t.FieldByName("Cis").SetAsInteger(cis);
        // Unit 0 is the key the tests look up with FindKey({cis, 0}).
        t.FieldByName("UnitID").SetAsInteger(0);
        // For example, prefix "400" and Cis 5 give "4005", which the damaged-file test expects.
        t.FieldByName("EAN").SetAsString(prefix + std::to_string(cis));
        t.Post();
      }
    });
  }

  // One sale item per product 1..count, with RID equal to Cis and action type 1.
  static void writeSaleItems(int count) {
    writeTable("ProdSaleItem", [&](TMemTable& t) {
      for (int cis = 1; cis <= count; ++cis) {
        t.Append();
        t.FieldByName("RID").SetAsLargeInt(cis);
        t.FieldByName("Cis").SetAsInteger(cis);
        t.FieldByName("TypAkce").SetAsInteger(1);
        t.Post();
      }
    });
  }

  // Walks the view from its first row and collects each Cis, leaving the view's cursor moved.
  static std::set<int> cisOf(TMemTable& view) {
    std::set<int> out;
    view.First();
    while (view.DoNext()) out.insert(view.FieldByName("Cis").AsInteger());
    return out;
  }

  // ASSERT_TRUE in a void helper only returns from the helper, so a missing Cis fails the test
  // without stopping it here.
  static void setMnoz(TMemTable& t, int cis, const char* qty) {
    ASSERT_TRUE(t.Locate("Cis", {cis}));
    t.Edit();
    t.FieldByName("Mnoz").SetAsCurrency(Currency::parse(qty));
    t.Post();
  }

  // Names of the files in the local database directory, compared before and after SaveTables.
  static std::set<std::string> localFiles() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Paths().LocalDBDir)) names.insert(e.path().filename());
    return names;
  }

  // Temporary home directory whose path SetUp hands to AppPaths.
  test::TempDir home_;
};

// With no files on disk, every schema's table must open active and empty, with the schema's field
// count and default index.
TEST_F(DataTablesTest, MissingFilesGiveEveryTableEmptyWithItsSchema) {
  TDataTables dt;
  dt.CreateResultTables();
  dt.OpenLocalTables(KeyA);
  dt.OpenDataTables();
  for (const TTableSchema& schema : TTableSchema::All()) {
    SCOPED_TRACE(schema.Member);
    TMemTable* t = nullptr;
    // Finds the table object whose member name matches the schema; a schema with no match leaves t
    // null and fails the assertion below.
    for (auto [name, table] : {std::pair<std::string_view, TMemTable*>{"vtUser", &dt.vtUser},
                               {"vtRabat", &dt.vtRabat}, {"vtBackup", &dt.vtBackup}, {"vtHistory", &dt.vtHistory},
                               {"vtAltUnit", &dt.vtAltUnit}, {"vtBarcode", &dt.vtBarcode},
                               {"vtProduct", &dt.vtProduct}, {"vtProdSale", &dt.vtProdSale},
                               {"vtProdSaleItem", &dt.vtProdSaleItem}, {"vtProdText", &dt.vtProdText},
                               {"vtSupplier", &dt.vtSupplier}, {"vtActionSet", &dt.vtActionSet},
                               {"vtActionSetSale", &dt.vtActionSetSale}, {"vtActionSetItem", &dt.vtActionSetItem},
                               {"vtGoodsFree", &dt.vtGoodsFree}, {"vtGoodsFreeGift", &dt.vtGoodsFreeGift},
                               {"vtGoodsFreeItem", &dt.vtGoodsFreeItem}})
      if (name == schema.Member) t = table;
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_EQ(t->FieldCount(), static_cast<int>(schema.Fields.size()));
    EXPECT_EQ(t->IndexFieldNames(), schema.DefaultIndex);
  }
  // ProductFileTime stays zero when no product file was read.
  EXPECT_TRUE(dt.ProductFileTime.isZero());
  EXPECT_EQ(dt.vtUserGrid.IndexFieldNames(), "Company;CDo");
  EXPECT_TRUE(dt.vtUserGrid.FieldByName("Username").Visible());
  EXPECT_EQ(dt.vtBarcodeLink.IndexFieldNames(), "Cis;UnitID");
  EXPECT_EQ(dt.vtProductLink.IndexFieldNames(), "Cis");
  EXPECT_TRUE(dt.vtProductOrder.FieldByName("Naz").Visible());
  EXPECT_FALSE(dt.vtProductTotal.FieldByName("Naz").Visible());
  EXPECT_FALSE(dt.vtSaldo.Active());
  // vtProduct logs its changes, which is what the cart views select from.
  EXPECT_TRUE(dt.vtProduct.LogChanges());
}

TEST_F(DataTablesTest, UserFileOfAnotherMachineOpensEmpty) {
  {
    // The inner scope destroys dt before the file is opened again.
    TDataTables dt;
    dt.OpenLocalTables(KeyA);
    dt.vtUser.Append();
    dt.vtUser.FieldByName("CDo").SetAsInteger(42);
    dt.vtUser.FieldByName("Username").SetAsString("novák");
    dt.vtUser.Post();
    // Only the user table is written, under KeyA.
    dt.SaveTables({dbUser}, KeyA);
  }
  TDataTables other;
  other.OpenLocalTables(KeyB);
  // Opened with KeyB the file gives no rows, yet the table still has the full User schema.
  EXPECT_EQ(other.vtUser.RecordCount(), 0);
  EXPECT_EQ(other.vtUser.FieldCount(), static_cast<int>(TTableSchema::Get("User").Fields.size()));

  TDataTables same;
  same.OpenLocalTables(KeyA);
  ASSERT_EQ(same.vtUser.RecordCount(), 1);
  EXPECT_EQ(same.vtUser.FieldByName("Username").AsString(), "novák");
  // The grid view shows the same single row.
  EXPECT_EQ(same.vtUserGrid.RecordCount(), 1);
}

TEST_F(DataTablesTest, SaveTablesWritesOnlyTheChosenTables) {
  TDataTables dt;
  dt.OpenLocalTables(KeyA);
  const auto before = localFiles();
  // An empty list writes no file, so the directory listing is unchanged.
  dt.SaveTables({}, KeyA);
  EXPECT_EQ(localFiles(), before);

  dt.vtBackup.Append();
  dt.vtBackup.FieldByName("OrderType").SetAsInteger(1);
  dt.vtBackup.FieldByName("Description").SetAsString("Šablona \"jaro\"");
  dt.vtBackup.Post();
  dt.vtRabat.Append();
  dt.vtRabat.FieldByName("CDo").SetAsInteger(7);
  dt.vtRabat.FieldByName("Rabat").SetAsCurrency(Currency::parse("12.5"));
  dt.vtRabat.Post();
  dt.SaveTables({dbBackup, dbRabat}, KeyA);
  auto expected = before;
  // The two tables land in files named "OrderBackup" and "Rabat".
  expected.insert("OrderBackup");
  expected.insert("Rabat");
  EXPECT_EQ(localFiles(), expected);

  TDataTables back;
  back.OpenLocalTables(KeyA);
  ASSERT_EQ(back.vtBackup.RecordCount(), 1);
  EXPECT_EQ(back.vtBackup.FieldByName("Description").AsString(), "Šablona \"jaro\"");
  // ID is 1 on the first backup row although the test never set it.
  EXPECT_EQ(back.vtBackup.FieldByName("ID").AsInteger(), 1);
  EXPECT_EQ(back.vtRabat.FieldByName("Rabat").AsCurrency(), Currency::parse("12.5"));
  // History was not in the saved list, so it opens empty.
  EXPECT_EQ(back.vtHistory.RecordCount(), 0);
}

TEST_F(DataTablesTest, BackupTypeColumnNamesDraftsAndTemplatesOnly) {
  TDataTables dt;
  dt.OpenLocalTables(KeyA);
  for (int type : {0, 1, 2}) {
    dt.vtBackup.Append();
    dt.vtBackup.FieldByName("OrderType").SetAsInteger(type);
    dt.vtBackup.Post();
  }
  std::vector<std::string> texts;
  dt.vtBackup.First();
  while (dt.vtBackup.DoNext()) texts.push_back(dt.vtBackup.FieldByName("OrderTypeText").AsString());
  // OrderType 0 and 1 map to the two texts; 2 gives an empty string.
  EXPECT_EQ(texts, (std::vector<std::string>{"Rozpracovaná objednávka", "Opakovaná objednávka - šablona", ""}));
}

// The cart is the set of changed product rows with a positive quantity.
TEST_F(DataTablesTest, CartViewsShowChangedRowsWithQuantityAndEmptyOnReset) {
  writeProducts(6);
  TDataTables dt;
  dt.OpenLocalTables(KeyA);
  dt.OpenDataTables();
  ASSERT_EQ(dt.vtProduct.RecordCount(), 6);
  EXPECT_FALSE(dt.ProductFileTime.isZero());
  EXPECT_TRUE(dt.vtProductOrder.IsEmpty());

  setMnoz(dt.vtProduct, 2, "3");
  setMnoz(dt.vtProduct, 4, "1.5");
  setMnoz(dt.vtProduct, 5, "2");
  setMnoz(dt.vtProduct, 5, "0");  // taken out again: modified but no quantity
  // A row changed in another column only is not in the cart.
  ASSERT_TRUE(dt.vtProduct.Locate("Cis", {6}));
  dt.vtProduct.Edit();
  dt.vtProduct.FieldByName("Naz").SetAsString("Jiný název");
  dt.vtProduct.Post();
  // An inserted row with a quantity is.
  dt.vtProduct.Append();
  dt.vtProduct.FieldByName("Cis").SetAsInteger(100);
  dt.vtProduct.FieldByName("Mnoz").SetAsCurrency(Currency::fromInt(1));
  dt.vtProduct.Post();

  // Cis 2 and 4 have positive quantities and 100 was inserted with one; 5 is back to zero and 6
  // changed only its name, so both are left out.
  EXPECT_EQ(cisOf(dt.vtProductOrder), (std::set<int>{2, 4, 100}));
  EXPECT_EQ(cisOf(dt.vtProductTotal), (std::set<int>{2, 4, 100}));
  // Edits through the cart view are the same rows.
  setMnoz(dt.vtProductOrder, 4, "0");
  EXPECT_EQ(cisOf(dt.vtProductTotal), (std::set<int>{2, 100}));

  // Discards the changes: the six file rows remain, the change count is zero, the edited name
  // reverts, controls are enabled and the document list is closed.
  dt.ResetOrderData();
  EXPECT_TRUE(dt.vtProductOrder.IsEmpty());
  EXPECT_TRUE(dt.vtProductTotal.IsEmpty());
  EXPECT_EQ(dt.vtProduct.RecordCount(), 6);
  EXPECT_EQ(dt.vtProduct.ChangeCount(), 0);
  ASSERT_TRUE(dt.vtProduct.Locate("Cis", {6}));
  EXPECT_EQ(dt.vtProduct.FieldByName("Naz").AsString(), "Barva 6");
  EXPECT_FALSE(dt.vtProduct.ControlsDisabled());
  EXPECT_FALSE(dt.vtProductOrder.ControlsDisabled());
  EXPECT_FALSE(dt.vtDocList.Active());
}

// A database download replaces the file; reopening keeps the table objects
// and the views follow the new rows.
TEST_F(DataTablesTest, ReopeningKeepsObjectsAndViewsFollowNewData) {
  writeProducts(3);
  TDataTables dt;
  dt.OpenDataTables();
  // Kept to show that reopening reuses the same field object rather than rebuilding the table.
  TField& naz = dt.vtProduct.FieldByName("Naz");
  int calcCalls = 0;
  // Installed after the first open, so it counts only the calls made while reopening.
  dt.Handlers.CalcFields = [&](TCustomMemTable&) { ++calcCalls; };

  // The new file holds Cis 50 and 51 only.
  writeProducts(2, 50);
  dt.OpenDataTables();
  EXPECT_EQ(&dt.vtProduct.FieldByName("Naz"), &naz);
  EXPECT_EQ(cisOf(dt.vtProductLink), (std::set<int>{50, 51}));
  setMnoz(dt.vtProduct, 51, "2");
  EXPECT_EQ(cisOf(dt.vtProductOrder), (std::set<int>{51}));
  EXPECT_GT(calcCalls, 0);

  // A damaged download leaves an empty product table, not an error.
  std::filesystem::resize_file(TDataTables::TableFileName("Product"), 10);
  dt.OpenDataTables();
  EXPECT_TRUE(dt.vtProduct.IsEmpty());
  EXPECT_TRUE(dt.vtProductOrder.IsEmpty());
  EXPECT_TRUE(dt.ProductFileTime.isZero());
}

TEST_F(DataTablesTest, CalcHandlerMovesBetweenProductAndLink) {
  writeProducts(2);
  TDataTables dt;
  dt.OpenDataTables();
  EXPECT_TRUE(dt.vtProduct.OnCalcFields());
  EXPECT_FALSE(dt.vtProductLink.OnCalcFields());
  // With true the handler moves from vtProduct to vtProductLink; with false both are left without
  // one.
  dt.UseProductLinkCalc(true);
  EXPECT_FALSE(dt.vtProduct.OnCalcFields());
  EXPECT_TRUE(dt.vtProductLink.OnCalcFields());
  dt.vtProductLink.SetIndexFieldNames("Naz");
  // Also puts vtProductLink's index back to "Cis".
  dt.UseProductCalc();
  EXPECT_TRUE(dt.vtProduct.OnCalcFields());
  EXPECT_FALSE(dt.vtProductLink.OnCalcFields());
  EXPECT_EQ(dt.vtProductLink.IndexFieldNames(), "Cis");
  dt.UseProductLinkCalc(false);
  EXPECT_FALSE(dt.vtProduct.OnCalcFields());
  EXPECT_FALSE(dt.vtProductLink.OnCalcFields());
}

// The files are read ahead in parallel: a damaged one among them opens
// empty with its schema, as when opened alone, and the tables before and
// after it get their rows; a damaged download keeps no rows of the old file.
TEST_F(DataTablesTest, ADamagedFileAmongTheOthersOpensEmptyAndTheRestLoad) {
  writeProducts(4);
  writeBarcodes(4, "859");
  writeSaleItems(4);
  TDataTables dt;
  dt.OpenDataTables();
  ASSERT_EQ(dt.vtProdSaleItem.RecordCount(), 4);

  // All three files are rewritten for six products with new barcodes, then the sale-item file is
  // cut to 100 bytes.
  writeProducts(6);
  writeBarcodes(6, "400");
  writeSaleItems(6);
  std::filesystem::resize_file(TDataTables::TableFileName("ProdSaleItem"), 100);
  dt.OpenDataTables();
  EXPECT_TRUE(dt.vtProdSaleItem.IsEmpty());
  EXPECT_EQ(dt.vtProdSaleItem.FieldCount(), static_cast<int>(TTableSchema::Get("ProdSaleItem").Fields.size()));
  // The empty sale-item table still gets its default index.
  EXPECT_EQ(dt.vtProdSaleItem.IndexFieldNames(), "Cis;TypAkce;DatumDo;RID;Qty");
  EXPECT_EQ(cisOf(dt.vtProduct), (std::set<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(dt.vtBarcode.RecordCount(), 6);
  // Cis 5, unit 0 now maps to "4005" from the new file, not "8595" from the old one.
  ASSERT_TRUE(dt.vtBarcodeLink.FindKey({Variant(5), Variant(0)}));
  EXPECT_EQ(dt.vtBarcodeLink.FieldByName("EAN").AsString(), "4005");
  EXPECT_FALSE(dt.ProductFileTime.isZero());
}

// On a reopen the product table's calculated fields are computed while it
// opens; the tables they look up are opened before it, so they already hold
// the new rows, however the files were read.
TEST_F(DataTablesTest, OnReopenTheProductCalculationSeesTheNewTablesItLooksUp) {
  writeProducts(3);
  writeBarcodes(3, "859");
  TDataTables dt;
  dt.OpenDataTables();
  std::vector<std::string> seen;
  // Records, for each product row, the EAN vtBarcodeLink finds at calculation time, or "none";
  // other tables are ignored.
  dt.Handlers.CalcFields = [&](TCustomMemTable& t) {
    if (&t != &dt.vtProduct) return;
    const int cis = t.FieldByName("Cis").AsInteger();
    seen.push_back(dt.vtBarcodeLink.FindKey({Variant(cis), Variant(0)}) ? dt.vtBarcodeLink.FieldByName("EAN").AsString()
                                                                        : "none");
  };
  // Five rounds, since the order the files are read in may differ between runs.
  for (int round = 0; round < 5; ++round) {
    // Prefixes "400" to "404", a new one each round.
    const std::string prefix = "40" + std::to_string(round);
    // Cis 2 to 4, each of which has a barcode among 1..4 in the new file.
    writeProducts(3, 2);  // products 2, 3, 4
    writeBarcodes(4, prefix);
    writeSaleItems(4);
    seen.clear();
    dt.OpenDataTables();
    ASSERT_FALSE(seen.empty());
    // Every lookup must hit the new barcode rows; an old prefix or "none" would mean products were
    // calculated before the barcode table reopened.
    for (const std::string& ean : seen) EXPECT_EQ(ean.substr(0, 3), prefix);
  }
}

} // namespace
} // namespace tonvel
