// The storage format: round trips of every field type, plain and encrypted,
// and refusal of foreign, truncated and damaged data.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <tuple>

#include "crypto/EncryptedStream.h"
#include "crypto/TableKeys.h"
#include "store/RowStore.h"
#include "store/TMemTable.h"
#include "store/TableFormat.h"

namespace tonvel {
namespace {

void BuildAllTypes(TMemTable& t) {
  t.CreateField(ftAutoInc, "ID");
  t.CreateField(ftString, "Naz", 300);
  t.CreateField(ftWideString, "Wide", 20);
  t.CreateField(ftSmallint, "Small");
  t.CreateField(ftInteger, "Int");
  t.CreateField(ftLargeint, "Large");
  t.CreateField(ftByte, "Byte", 0, fkInternalCalc);
  t.CreateField(ftWord, "Word");
  t.CreateField(ftBoolean, "Flag", 0, fkInternalCalc);
  t.CreateField(ftFloat, "Ratio");
  t.CreateField(ftCurrency, "Cena");
  t.CreateField(ftDate, "Datum");
  t.CreateField(ftTime, "Cas");
  t.CreateField(ftDateTime, "Kdy");
  t.CreateField(ftBlob, "Data");
  t.CreateField(ftMemo, "Memo");
  t.CreateField(ftCurrency, "Temp", 0, fkCalculated);
  t.Open();
}

void FillAllTypes(TMemTable& t) {
  t.Append();
  t.FieldByName("Naz").SetAsString("Barva \"Žluťoučký kůň\" it's; ĽŠČŤŽÝÁÍÉ ô ä");
  t.FieldByName("Wide").SetAsString("");
  t.FieldByName("Small").SetAsInteger(-32768);
  t.FieldByName("Int").SetAsInteger(INT32_MIN);
  t.FieldByName("Large").SetAsLargeInt(INT64_MAX);
  t.FieldByName("Byte").SetAsInteger(255);
  t.FieldByName("Word").SetAsInteger(65535);
  t.FieldByName("Flag").SetAsBoolean(true);
  t.FieldByName("Ratio").SetAsFloat(-0.1);
  t.FieldByName("Cena").SetAsCurrency(Currency::parse("-1234567.8901"));
  t.FieldByName("Datum").SetAsDateTime(DateTime::encode(2026, 3, 5));
  t.FieldByName("Cas").SetAsDateTime(DateTime::fromDays(0.5));
  t.FieldByName("Kdy").SetAsDateTime(DateTime::encode(1899, 12, 29, 23, 59, 59, 999));
  t.FieldByName("Data").SetAsBytes({0, 1, 2, 255, 0});
  t.FieldByName("Memo").SetAsString(std::string(70000, 'x'));
  t.FieldByName("Temp").SetAsCurrency(Currency::fromInt(5));
  t.Post();
  t.Append();  // every value Null
  t.Post();
  t.Append();
  t.FieldByName("Naz").SetAsString("second");
  t.FieldByName("Flag").SetAsBoolean(false);
  t.FieldByName("Cena").SetAsCurrency(Currency::parse("0.0001"));
  t.Post();
}

// Every value of every row, as text, for comparing two tables.
std::vector<std::string> Dump(TCustomMemTable& t) {
  std::vector<std::string> out;
  t.First();
  while (t.DoNext())
    for (int i = 0; i < t.FieldCount(); ++i) {
      TField& f = t.Fields(i);
      out.push_back(f.FieldName() + "=" + (f.IsNull() ? "<null>" : f.Value().debugString()));
    }
  return out;
}

class Storage : public ::testing::Test {
protected:
  void SetUp() override {
    BuildTableKeys(TONVEL_KEYS_FILE);
    BuildAllTypes(t);
    FillAllTypes(t);
  }
  TMemTable t;
};

TEST_F(Storage, EveryTypeRoundTripsPlain) {
  const std::vector<uint8_t> bytes = t.SaveToBytes();
  TMemTable u;
  u.LoadFromBytes(bytes);
  std::vector<std::string> expected = Dump(t);
  // Calculated (not internal) values are not stored.
  for (auto& s : expected)
    if (s.rfind("Temp=", 0) == 0) s = "Temp=<null>";
  EXPECT_EQ(Dump(u), expected);
  ASSERT_EQ(u.FieldCount(), t.FieldCount());
  for (int i = 0; i < t.FieldCount(); ++i) {
    EXPECT_EQ(u.Fields(i).FieldName(), t.Fields(i).FieldName());
    EXPECT_EQ(u.Fields(i).DataType(), t.Fields(i).DataType());
    EXPECT_EQ(u.Fields(i).FieldKind(), t.Fields(i).FieldKind());
    EXPECT_EQ(u.Fields(i).Size(), t.Fields(i).Size());
  }
  // Auto-increment continues after the loaded rows.
  u.Append();
  u.Post();
  EXPECT_EQ(u.FieldByName("ID").AsInteger(), 4);
  // Written again, the loaded table gives the same bytes.
  TMemTable again;
  again.LoadFromBytes(bytes);
  EXPECT_EQ(again.SaveToBytes(), bytes);
}

// Files already on customers' disks: these exact bytes (Cis, Naz, Cena; one
// full row, one with Naz and Cena Null) must keep loading, in the older
// row-by-row layout and in the column-by-column one written now; the table
// is written in the current layout, to the same bytes every time.
TEST(StorageFormat, KnownFilesOfBothLayoutsLoadAndAreWrittenInTheCurrentOne) {
  const std::vector<uint8_t> rowLayout = {
      0x54, 0x56, 0x54, 0x42, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x43, 0x69, 0x73, 0x04, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x03, 0x4E, 0x61, 0x7A, 0x01, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x04, 0x43,
      0x65, 0x6E, 0x61, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05,
      0x00, 0x00, 0x00, 0x42, 0x61, 0x72, 0x76, 0x61, 0x48, 0xE8, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x06, 0x02, 0x00, 0x00, 0x00, 0xDF, 0xD4, 0x55, 0x19};
  // Cis: every row, 1 byte each; Naz: rows 0b01, 6 bytes of texts; Cena:
  // rows 0b01, 4 bytes each.
  const std::vector<uint8_t> columnLayout = {
      0x54, 0x56, 0x54, 0x42, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x43, 0x69, 0x73, 0x04, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x03, 0x4E, 0x61, 0x7A, 0x01, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x04, 0x43,
      0x65, 0x6E, 0x61, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x02, 0x02, 0x01,
      0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x42, 0x61, 0x72, 0x76, 0x61, 0x02, 0x01,
      0x04, 0x48, 0xE8, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x89, 0xD7, 0x65, 0x5E};
  for (const auto* known : {&rowLayout, &columnLayout}) {
    SCOPED_TRACE(known == &rowLayout ? "row layout" : "column layout");
    TMemTable u;
    u.LoadFromBytes(*known);
    EXPECT_EQ(Dump(u), (std::vector<std::string>{"Cis=1", "Naz='Barva'", "Cena=12.5", "Cis=2", "Naz=<null>",
                                                 "Cena=<null>"}));
    EXPECT_EQ(u.FieldByName("Naz").Size(), 30);
    EXPECT_EQ(u.SaveToBytes(), columnLayout);
  }
}

// The checksums against the standard check value of each, on both ways of
// computing CRC-32C, and the block's layout choosing which one it ends with.
TEST(StorageFormat, ChecksumsGiveTheStandardCheckValues) {
  const std::string_view check = "123456789";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(check.data()), check.size());
  EXPECT_EQ(Internal::crc32(bytes), 0xCBF43926u);
  EXPECT_EQ(Internal::crc32c(bytes), 0xE3069283u);
  EXPECT_EQ(Internal::crc32c(bytes, false), 0xE3069283u);
  std::mt19937 rng(3);
  std::vector<uint8_t> random(100003);
  for (auto& b : random) b = static_cast<uint8_t>(rng());
  for (size_t n : {0, 1, 7, 8, 9, 63, 767, 768, 769, 1000, 4101, 100003}) {
    SCOPED_TRACE(n);
    const auto part = std::span<const uint8_t>(random).first(n);
    EXPECT_EQ(Internal::crc32c(part), Internal::crc32c(part, false));
  }
  std::vector<uint8_t> rowLayout = {'T', 'V', 'T', 'B', 1, 0}, columnLayout = {'T', 'V', 'T', 'B', 2, 0};
  EXPECT_EQ(Internal::blockChecksum(rowLayout), Internal::crc32(rowLayout));
  EXPECT_EQ(Internal::blockChecksum(columnLayout), Internal::crc32c(columnLayout));
}

// Tables without rows, and rows whose every value is Null, survive a round trip.
TEST(StorageFormat, EmptyTablesAndAllNullRowsRoundTrip) {
  for (int rows : {0, 1, 1000}) {
    SCOPED_TRACE(rows);
    TMemTable t;
    t.CreateField(ftInteger, "Cis");
    t.CreateField(ftString, "Naz", 300);
    t.CreateField(ftMemo, "Memo");
    t.Open();
    for (int i = 0; i < rows; ++i) {
      t.Append();
      t.Post();
    }
    TMemTable u;
    u.LoadFromBytes(t.SaveToBytes());
    EXPECT_EQ(u.FieldCount(), 3);
    EXPECT_EQ(u.RecordCount(), rows);
    EXPECT_EQ(Dump(u), Dump(t));
  }
}

// Texts of every length around the size rows keep inline (short) or apart
// (long), including empty and Null, replaced by each other, cancelled back,
// saved and loaded.
TEST(StorageFormat, TextsOfEveryLengthSurviveEditsCancelAndReload) {
  const std::vector<size_t> lengths = {0, 1, 11, 12, 13, 15, 16, 40, 300, 100000};
  auto text = [](size_t n, char c) {
    std::string s(n, c);
    if (n > 2) s.replace(0, 2, "\xC5\xBD");  // a Czech letter keeps the bytes UTF-8
    return s;
  };
  TMemTable t;
  t.CreateField(ftInteger, "Cis");
  t.CreateField(ftMemo, "Memo");
  t.CreateField(ftBlob, "Data");
  t.Open();
  t.SetLogChanges(true);
  for (size_t i = 0; i < lengths.size(); ++i) {
    t.Append();
    t.FieldByName("Cis").SetAsInteger(static_cast<int>(i));
    t.FieldByName("Memo").SetAsString(text(lengths[i], 'a'));
    if (i % 3 != 0) t.FieldByName("Data").SetAsString(text(lengths[lengths.size() - 1 - i], 'b'));
    t.Post();
  }
  t.MergeChangeLog();
  const std::vector<std::string> original = Dump(t);
  // Every row gets the text of another length, then the change is cancelled.
  t.First();
  for (size_t i = 0; t.DoNext(); ++i) {
    t.Edit();
    t.FieldByName("Memo").SetAsString(text(lengths[(i + 3) % lengths.size()], 'c'));
    if (i % 2 == 0) t.FieldByName("Data").Clear();
    t.Post();
    EXPECT_EQ(t.FieldByName("Memo").AsString(), text(lengths[(i + 3) % lengths.size()], 'c'));
  }
  const std::vector<std::string> edited = Dump(t);
  TMemTable saved;
  saved.LoadFromBytes(t.SaveToBytes());
  EXPECT_EQ(Dump(saved), edited);
  t.CancelUpdates();
  EXPECT_EQ(Dump(t), original);
  TMemTable loaded;
  loaded.LoadFromBytes(t.SaveToBytes());
  EXPECT_EQ(Dump(loaded), original);
}

TEST_F(Storage, RoundTripsEncryptedAndRefusesAWrongPassword) {
  const std::string key = tableKey("ProductKey");
  const std::vector<uint8_t> enc = t.SaveToStreamEncrypted(key);
  TMemTable u;
  u.LoadFromStreamEncrypted(enc, key);
  EXPECT_EQ(Dump(u).size(), Dump(t).size());
  u.First();
  EXPECT_EQ(u.FieldByName("Cena").AsCurrency(), Currency::parse("-1234567.8901"));

  TMemTable w;
  BuildAllTypes(w);
  EXPECT_THROW(w.LoadFromStreamEncrypted(enc, tableKey("BarcodeKey")), StreamDecryptionError);
  EXPECT_EQ(w.FieldCount(), 17);  // the table keeps what it had
  EXPECT_TRUE(w.Active());
}

TEST_F(Storage, FilesAreWrittenAndReadEncrypted) {
  const auto dir = std::filesystem::temp_directory_path() / ("tonvel-store-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "Product").string();
  t.SaveToFileEncrypted(file, "{GUID-LIKE-PASSWORD}");
  TMemTable u;
  u.LoadFromFileEncrypted(file, "{GUID-LIKE-PASSWORD}");
  EXPECT_EQ(u.RecordCount(), 3);
  EXPECT_THROW(u.LoadFromFileEncrypted((dir / "missing").string(), "x"), std::runtime_error);
  t.SaveToFile(file);
  TMemTable plain;
  plain.LoadFromFile(file);
  EXPECT_EQ(plain.RecordCount(), 3);
  std::filesystem::remove_all(dir);
}

TEST_F(Storage, FieldsOfTheBuiltSchemaStayValidAcrossALoad) {
  TMemTable u;
  u.CreateField(ftString, "Naz", 300);
  u.CreateField(ftInteger, "Missing");
  u.Open();
  TField& naz = u.FieldByName("Naz");
  TField& missing = u.FieldByName("Missing");
  u.LoadFromBytes(t.SaveToBytes());
  EXPECT_EQ(&u.FieldByName("Naz"), &naz);
  EXPECT_EQ(naz.AsString().substr(0, 5), "Barva");
  EXPECT_FALSE(missing.IsBound());
  EXPECT_THROW(missing.AsInteger(), EMemTableError);
  EXPECT_EQ(u.FindField("Missing"), nullptr);
}

TEST_F(Storage, ChangeNumberKeepsGrowingAcrossALoad) {
  const int64_t before = t.ChangeNumber();
  t.LoadFromBytes(t.SaveToBytes());
  EXPECT_GT(t.ChangeNumber(), before);
}

TEST_F(Storage, DeletedRowsAndStatusesAreNotStored) {
  t.SetLogChanges(true);
  t.Last();
  t.Delete();
  t.First();
  t.Edit();
  t.FieldByName("Int").SetAsInteger(1);
  t.Post();
  TMemTable u;
  u.LoadFromBytes(t.SaveToBytes());
  EXPECT_EQ(u.RecordCount(), 2);
  u.First();
  EXPECT_EQ(u.UpdateStatus(), usUnmodified);
  EXPECT_EQ(u.FieldByName("Int").AsInteger(), 1);
}

// Saved in index order, the rows come back in the view's order, and a view
// with that index keeps the order equal keys had; a plain save keeps the
// insertion order; deleted rows are left out either way.
TEST(StorageFormat, RowsSavedInIndexOrderReloadInTheViewsOrder) {
  const struct {
    const char* grp;
    const char* naz;
  } rows[] = {{"2", "b"}, {"1", "c"}, {"", "x"}, {"2", "a"}, {"1", "a"}, {"2", "a"}, {"3", "gone"}, {"1", "c"}, {"", "y"}};
  TMemTable t;
  t.CreateField(ftAutoInc, "ID");
  t.CreateField(ftInteger, "Grp");
  t.CreateField(ftString, "Naz", 10);
  t.Open();
  for (const auto& r : rows) {
    t.Append();
    if (*r.grp) t.FieldByName("Grp").SetAsInteger(std::stoi(r.grp));
    t.FieldByName("Naz").SetAsString(r.naz);
    t.Post();
  }
  t.SetLogChanges(true);
  ASSERT_TRUE(t.Locate("Naz", {Variant("gone")}));
  t.Delete();
  auto ids = [](TMemTable& u) {
    std::vector<int> out;
    for (u.First(); !u.Eof(); u.Next()) out.push_back(u.FieldByName("ID").AsInteger());
    return out;
  };
  const std::vector<int> inserted = {1, 2, 3, 4, 5, 6, 8, 9};
  for (const char* index : {"Grp:D;Naz", "Naz", "Grp"}) {
    t.SetIndexFieldNames(index);
    const std::vector<int> viewed = ids(t);
    TMemTable sorted, plain;
    sorted.LoadFromBytes(t.SaveToBytesInIndexOrder());
    plain.LoadFromBytes(t.SaveToBytes());
    EXPECT_EQ(ids(sorted), viewed) << index;
    EXPECT_EQ(ids(plain), inserted) << index;
    sorted.SetIndexFieldNames(index);
    plain.SetIndexFieldNames(index);
    EXPECT_EQ(ids(sorted), viewed) << index;
    EXPECT_EQ(ids(plain), viewed) << index;
  }
  t.SetIndexFieldNames("");
  TMemTable unsorted;
  unsorted.LoadFromBytes(t.SaveToBytesInIndexOrder());
  EXPECT_EQ(ids(unsorted), inserted);
}

// --- refusals

void ExpectRefused(std::span<const uint8_t> bytes) {
  TMemTable u;
  u.CreateField(ftInteger, "Keep");
  u.Open();
  try {
    u.LoadFromBytes(bytes);
    ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
  } catch (const ETableFormatError& e) {
    EXPECT_FALSE(std::string(e.what()).empty());
  }
  EXPECT_NE(u.FindField("Keep"), nullptr);
}

TEST_F(Storage, ForeignAndEmptyDataIsRefusedWithAClearMessage) {
  TMemTable u;
  const std::vector<uint8_t> foreign = {'P', 'K', 3, 4, 0, 0, 0, 0};
  try {
    u.LoadFromBytes(foreign);
    FAIL();
  } catch (const ETableFormatError& e) {
    EXPECT_STREQ(e.what(), "Not a table file (unknown signature)");
  }
  ExpectRefused({});
  std::vector<uint8_t> v = t.SaveToBytes();
  v[4] = 3;
  try {
    u.LoadFromBytes(v);
    FAIL();
  } catch (const ETableFormatError& e) {
    EXPECT_STREQ(e.what(), "Unsupported table format version 3");
  }
}

TEST_F(Storage, EveryTruncationIsRefused) {
  const std::vector<uint8_t> bytes = t.SaveToBytes();
  // The big memo dominates the size; a smaller table checks every length.
  TMemTable small;
  BuildAllTypes(small);
  FillAllTypes(small);
  small.Last();
  small.Prior();
  small.Prior();
  small.Edit();
  small.FieldByName("Memo").SetAsString("short memo");
  small.Post();
  const std::vector<uint8_t> s = small.SaveToBytes();
  for (size_t n = 0; n < s.size(); ++n) ExpectRefused(std::span<const uint8_t>(s.data(), n));
  for (size_t n = 0; n < bytes.size(); n += 997) ExpectRefused(std::span<const uint8_t>(bytes.data(), n));
}

TEST_F(Storage, RandomByteFlipsAreRefused) {
  TMemTable small;
  BuildAllTypes(small);
  FillAllTypes(small);
  small.First();
  small.Edit();
  small.FieldByName("Memo").SetAsString("m");
  small.Post();
  const std::vector<uint8_t> good = small.SaveToBytes();
  std::mt19937 rng(12345);
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> bad = good;
    const int flips = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < flips; ++k) bad[rng() % bad.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    ExpectRefused(bad);
  }
}

// Damage that keeps a valid checksum (a forged or buggy writer) is still
// caught by the structure checks, and never read out of bounds.
TEST_F(Storage, StructurallyDamagedDataWithAValidChecksumNeverCrashes) {
  TMemTable small;
  BuildAllTypes(small);
  FillAllTypes(small);
  small.First();
  small.Edit();
  small.FieldByName("Memo").SetAsString("m");
  small.Post();
  const std::vector<uint8_t> good = small.SaveToBytes();
  std::mt19937 rng(777);
  int accepted = 0;
  for (int i = 0; i < 5000; ++i) {
    std::vector<uint8_t> bad(good.begin(), good.end() - 4);
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < flips; ++k) bad[rng() % bad.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    if (rng() % 4 == 0) bad.resize(rng() % bad.size());
    const uint32_t crc = Internal::blockChecksum(bad);
    for (int b = 0; b < 4; ++b) bad.push_back(static_cast<uint8_t>(crc >> (8 * b)));
    TMemTable u;
    try {
      u.LoadFromBytes(bad);
      ++accepted;  // a flip inside a value gives a different but well-formed table
      Dump(u);
    } catch (const ETableFormatError&) {
    }
  }
  EXPECT_LT(accepted, 5000);
}

// A block in the storage format made by hand: `fields` as (name, type,
// kind), then `rows` rows of Nulls only: in the row layout (version 1) each
// row just its null bitmap, in the column layout (version 2) one "no
// values" byte per stored field.
std::vector<uint8_t> NullRowsBlock(const std::vector<std::tuple<std::string, TFieldType, TFieldKind>>& fields,
                                   uint32_t rows, uint8_t version = 1) {
  std::vector<uint8_t> b = {'T', 'V', 'T', 'B', version, 0, 0, 0};
  auto le = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  le(fields.size(), 4);
  le(rows, 4);
  le(1, 8);
  size_t stored = 0;
  for (const auto& [name, type, kind] : fields) {
    b.push_back(static_cast<uint8_t>(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(type);
    b.push_back(kind);
    le(0, 4);
    b.push_back(0);
    stored += kind != fkCalculated;
  }
  if (version == 2) b.insert(b.end(), stored, 0);
  const size_t nullBytes = (stored + 7) / 8;
  for (uint32_t r = 0; r < rows && version == 1; ++r)
    for (size_t i = 0; i < nullBytes; ++i) {
      const size_t bitsHere = std::min<size_t>(8, stored - 8 * i);
      b.push_back(static_cast<uint8_t>((1u << bitsHere) - 1));
    }
  le(Internal::blockChecksum(b), 4);
  return b;
}

std::string LoadError(std::span<const uint8_t> bytes, TDataSource source) {
  TMemTable u;
  try {
    u.LoadFromBytes(bytes, source);
  } catch (const ETableFormatError& e) {
    return e.what();
  }
  return "loaded";
}

// Null values take no memory, but every row takes a little while the data
// may hold nothing of it: a small block must not make the reader claim
// gigabytes.
TEST_F(Storage, RowsClaimingFarMoreMemoryThanTheDataJustifiesAreRefused) {
  std::vector<std::tuple<std::string, TFieldType, TFieldKind>> calculated = {{"Cis", ftInteger, fkData}};
  for (int i = 0; i < 2000; ++i) calculated.emplace_back("Calc" + std::to_string(i), ftString, fkCalculated);
  std::vector<std::tuple<std::string, TFieldType, TFieldKind>> strings;
  for (int i = 0; i < 1024; ++i) strings.emplace_back("Text" + std::to_string(i), ftString, fkData);
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    TDataSource source;
    const char* error;
  };
  const Case cases[] = {
      {"calculated strings, own data", NullRowsBlock(calculated, 30000), TDataSource::dsOwn, "loaded"},
      {"calculated strings from outside", NullRowsBlock(calculated, 30000), TDataSource::dsOutside,
       "'Calc0' is a calculated field"},
      {"stored strings all Null", NullRowsBlock(strings, 4000), TDataSource::dsOwn, "loaded"},
      {"column layout, 2^28 rows in a few bytes", NullRowsBlock(strings, 1u << 28, 2), TDataSource::dsOwn,
       "need more memory"},
      {"column layout, calculated rows", NullRowsBlock(calculated, 30000, 2), TDataSource::dsOwn, "loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = LoadError(c.block, c.source);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The tables the server sends carry internal calculated fields; only plain
// calculated ones are refused from outside.
TEST_F(Storage, DataFromOutsideLoadsWithInternalCalculatedFields) {
  TMemTable schemaLike;
  schemaLike.CreateField(ftInteger, "Cis");
  schemaLike.CreateField(ftCurrency, "CenaV1", 0, fkInternalCalc);
  schemaLike.CreateField(ftString, "Naz", 60, fkInternalCalc);
  schemaLike.Open();
  schemaLike.Append();
  schemaLike.FieldByName("Cis").SetAsInteger(1);
  schemaLike.FieldByName("CenaV1").SetAsCurrency(Currency::fromInt(2));
  schemaLike.FieldByName("Naz").SetAsString("x");
  schemaLike.Post();
  TMemTable u;
  u.LoadFromBytes(schemaLike.SaveToBytes(), TDataSource::dsOutside);
  EXPECT_EQ(u.RecordCount(), 1);
  EXPECT_NE(LoadError(t.SaveToBytes(), TDataSource::dsOutside).find("'Temp' is a calculated field"), std::string::npos);
  EXPECT_EQ(LoadError(t.SaveToBytes(), TDataSource::dsOwn), "loaded");
}

} // namespace
} // namespace tonvel
