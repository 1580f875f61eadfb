// Rows kept column by column: values of growing width, Nulls at every row
// position, columns first written after rows exist, texts rewritten many
// times, deleted rows and clones, checked against a plain model of the
// table and through a save and load; old row-layout files of every type;
// column-layout blocks with damaged structure.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>
#include <variant>

#include "store/TMemTable.h"
#include "store/TableFormat.h"

namespace tonvel {
namespace {

// --- a model of the table: per row, per field, Null or the value's text
using Model = std::vector<std::vector<std::string>>;

// Gives the model's text for one field of the current row: "<null>" for a Null, otherwise the
// value's debug text, so models built from two tables compare with a plain ==.
std::string Cell(TField& f) { return f.IsNull() ? "<null>" : f.Value().debugString(); }

// Builds one model row per record, walking from First while DoNext is true, with every field in
// field order, including calculated ones. This moves the table's cursor, so callers that need a
// given row set it again with SetRecNo afterwards.
Model Read(TCustomMemTable& t) {
  Model m;
  t.First();
  while (t.DoNext()) {
    m.emplace_back();
    for (int i = 0; i < t.FieldCount(); ++i) m.back().push_back(Cell(t.Fields(i)));
  }
  return m;
}

// The field order matters, because tests index model rows by position: column 6 is "Flag" and
// column 9 is "Naz". "Calc" is an fkInternalCalc integer, so the random test also writes values
// into it.
void BuildMixed(TCustomMemTable& t) {
  t.CreateField(ftInteger, "Cis");
  t.CreateField(ftLargeint, "Large");
  t.CreateField(ftCurrency, "Cena");
  t.CreateField(ftSmallint, "Small");
  t.CreateField(ftByte, "Byte");
  t.CreateField(ftWord, "Word");
  t.CreateField(ftBoolean, "Flag");
  t.CreateField(ftFloat, "Ratio");
  t.CreateField(ftDate, "Datum");
  t.CreateField(ftString, "Naz", 0);
  t.CreateField(ftMemo, "Memo");
  t.CreateField(ftBlob, "Data");
  t.CreateField(ftInteger, "Calc", 0, fkInternalCalc);
  t.Open();
}

// A value of the field's type from a random number: small and large
// integers at every width boundary, texts up to past 64 KiB.
Variant RandomValue(TFieldType type, std::mt19937& rng) {
  // The list pairs each edge with its neighbour past it, such as 127 and 128, or -32768 and
  // -32769. A column that has held only the smaller value must then take the larger one.
  static const int64_t edges[] = {0, 1, -1, 127, 128, -128, -129, 255, 256, 32767, 32768, -32768, -32769, 65535,
                                  INT32_MAX, INT32_MIN, int64_t{INT32_MAX} + 1, INT64_MAX, INT64_MIN};
  // Picks one edge by remainder, so each run draws the same sequence for the same seed.
  const int64_t e = edges[rng() % std::size(edges)];
  switch (type) {
  // Clamped to the 32-bit range: int64_t{INT32_MAX} + 1 becomes INT32_MAX, and INT64_MIN becomes
  // INT32_MIN.
  case ftInteger: return Variant(static_cast<long long>(std::clamp<int64_t>(e, INT32_MIN, INT32_MAX)));
  case ftLargeint: return Variant(static_cast<long long>(e));
  // A raw INT64_MIN is replaced by INT64_MIN + 1, so no currency written here ever holds it.
  case ftCurrency: return Variant(Currency::fromRaw(e == INT64_MIN ? e + 1 : e));
  case ftSmallint: return Variant(static_cast<long long>(std::clamp<int64_t>(e, INT16_MIN, INT16_MAX)));
  // Clamped to 0..255, so -1 gives 0 and 256 gives 255. Words are clamped the same way to
  // 0..65535.
  case ftByte: return Variant(static_cast<long long>(std::clamp<int64_t>(e, 0, 255)));
  case ftWord: return Variant(static_cast<long long>(std::clamp<int64_t>(e, 0, 65535)));
  case ftBoolean: return Variant(rng() % 2 == 0);
  // Dividing by 3 gives both whole values (255 gives 85) and fractions (1 gives 0.333...), so a
  // float column can hold either kind.
  case ftFloat: return Variant(static_cast<double>(e) / 3.0);
  // Whole days only, within 1000 days of the start of 2026.
  case ftDate: return Variant(DateTime::encode(2026, 1, 1).addDays(static_cast<int>(rng() % 1000)));
  default: {
    // The lengths include adjacent pairs (127 and 128, 16383 and 16384), the empty text, and
    // 70000, which is past 64 KiB.
    static const size_t lengths[] = {0, 1, 12, 127, 128, 300, 16383, 16384, 70000};
    std::string s(lengths[rng() % std::size(lengths)], static_cast<char>('a' + rng() % 26));
    // Replacing the first two bytes with a two-byte non-ASCII pair keeps the byte length, but
    // makes it differ from the character count.
    if (s.size() > 2) s.replace(0, 2, "\xC5\xBD");
    return Variant(s);
  }
  }
}

// Random edits, inserts, Nulls and deletes through one cursor, checked on
// a clone sharing the rows after every step, then saved and loaded.
TEST(ColumnStorage, RandomChangesReadBackThroughCloneAndReload) {
  // The whole run is repeated with change logging off and then on. Each pass has its own fixed
  // seed, so a failure can be reproduced.
  for (bool logChanges : {false, true}) {
    SCOPED_TRACE(logChanges ? "changes logged" : "changes not logged");
    std::mt19937 rng(logChanges ? 11 : 12);
    TMemTable t;
    BuildMixed(t);
    t.SetLogChanges(logChanges);
    TMemTable clone;
    // The clone is only read, through Read, at checkpoints. It must see every change made through
    // t.
    clone.CloneCursor(t);
    Model model;
    for (int step = 0; step < 1500; ++step) {
      const unsigned op = rng() % 10;
      // Operations 0–2 append, 3 deletes and 4–9 edit. An append is forced while the model is
      // empty, because delete and edit both need a row to pick.
      if (op < 3 || model.empty()) {
        t.Append();
        // An appended row starts with every field Null, which is what the model records for it.
        model.emplace_back(static_cast<size_t>(t.FieldCount()), "<null>");
      } else if (op == 3) {
        const int at = static_cast<int>(rng() % model.size());
        // RecNo is 1-based, so model index at maps to record at + 1.
        t.SetRecNo(at + 1);
        t.Delete();
        model.erase(model.begin() + at);
        // A delete needs no field writes and no Post, so the step ends here.
        continue;
      } else {
        const int at = static_cast<int>(rng() % model.size());
        t.SetRecNo(at + 1);
        t.Edit();
      }
      // While inserting, the new row is the model's last one. While editing, it is RecNo - 1.
      const size_t row = t.State() == TDataSetState::dsInsert ? model.size() - 1 : static_cast<size_t>(t.RecNo() - 1);
      // A few fields per step, so some columns stay unwritten for long.
      for (int k = 0; k < 3; ++k) {
        const int col = static_cast<int>(rng() % static_cast<unsigned>(t.FieldCount()));
        TField& f = t.Fields(col);
        // One write in four clears the field to Null. The others store a random value of the
        // field's own type.
        if (rng() % 4 == 0) f.Clear();
        else f.SetValue(RandomValue(f.DataType(), rng));
        // The model takes the text read back from the field, not the Variant passed in. It
        // therefore records whatever the field holds after the write.
        model[row][static_cast<size_t>(col)] = Cell(f);
      }
      t.Post();
      // Checks the clone at steps 0, 97, 194 and so on, and once more after the loop.
      if (step % 97 == 0) {
        ASSERT_EQ(Read(clone), model) << "step " << step;
      }
    }
    ASSERT_EQ(Read(clone), model);
    TMemTable loaded;
    // A save and load round trip must reproduce the same model.
    loaded.LoadFromBytes(t.SaveToBytes());
    EXPECT_EQ(Read(loaded), model);
    // Written again, a loaded table gives the same bytes.
    EXPECT_EQ(loaded.SaveToBytes(), t.SaveToBytes());
  }
}

// A column no row had a value in gets one on a late row; the earlier rows
// stay Null, also after cancelling and after a reload.
TEST(ColumnStorage, AColumnFirstWrittenAfterRowsExist) {
  TMemTable t;
  BuildMixed(t);
  // Only "Cis" is written, so no other column holds a value in any of the 200 rows.
  for (int i = 0; i < 200; ++i) {
    t.Append();
    t.FieldByName("Cis").SetAsInteger(i);
    t.Post();
  }
  // Logging starts after the rows exist, so CancelUpdates below affects only the edit at record
  // 151.
  t.SetLogChanges(true);
  // Record 151 is model index 150.
  t.SetRecNo(151);
  t.Edit();
  t.FieldByName("Naz").SetAsString("pozdě");
  t.FieldByName("Flag").SetAsBoolean(false);
  t.FieldByName("Large").SetAsLargeInt(INT64_MIN);
  // Each of these columns gets its first value here, on a late row.
  t.FieldByName("Datum").SetAsDateTime(DateTime::encode(2026, 12, 13));
  t.Post();
  const Model edited = Read(t);
  // Checks the rows next to the edited one and the two ends. Column 9 is "Naz" and column 6 is
  // "Flag".
  for (int i : {0, 149, 151, 199}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(edited[static_cast<size_t>(i)][9], "<null>");
    EXPECT_EQ(edited[static_cast<size_t>(i)][6], "<null>");
  }
  EXPECT_EQ(edited[150][9], "'pozdě'");
  // False is stored as a value, not as a Null, so it reads back as "False".
  EXPECT_EQ(edited[150][6], "False");
  TMemTable loaded;
  loaded.LoadFromBytes(t.SaveToBytes());
  EXPECT_EQ(Read(loaded), edited);
  // After cancelling, record 151 loses the logged values but keeps "Cis" 150, which was written
  // before logging began.
  t.CancelUpdates();
  t.SetRecNo(151);
  EXPECT_TRUE(t.FieldByName("Naz").IsNull());
  EXPECT_TRUE(t.FieldByName("Large").IsNull());
  EXPECT_EQ(t.FieldByName("Cis").AsInteger(), 150);
}

// Values at each width boundary, written small first so the column widens
// under rows that exist; an index over the column orders them by value.
TEST(ColumnStorage, IntegersWidenUnderExistingRowsAndSortByValue) {
  // Ordered so that each wider value arrives after narrower ones are already stored. For example,
  // 128 follows 127 and -128.
  const std::vector<int64_t> values = {0, -1, 127, -128, 128, -129, 32767, 32768, -32769, INT32_MIN,
                                       int64_t{INT32_MAX} + 1, INT64_MIN, INT64_MAX};
  TMemTable t;
  t.CreateField(ftLargeint, "V");
  t.CreateField(ftCurrency, "C");
  t.Open();
  for (int64_t v : values) {
    t.Append();
    t.FieldByName("V").SetAsLargeInt(v);
    // "C" holds the same raw value as "V" on every row except INT64_MIN, where it holds -1. The
    // check on 32768 below relies on this.
    t.FieldByName("C").SetAsCurrency(Currency::fromRaw(v == INT64_MIN ? -1 : v));
    t.Post();
  }
  auto column = [](TCustomMemTable& u) {
    std::vector<int64_t> out;
    u.First();
    while (u.DoNext()) out.push_back(u.FieldByName("V").AsLargeInt());
    return out;
  };
  EXPECT_EQ(column(t), values);
  TMemTable loaded;
  loaded.LoadFromBytes(t.SaveToBytes());
  EXPECT_EQ(column(loaded), values);
  // The index reorders the cursor by "V". Expected is the signed ascending sort, so INT64_MIN
  // comes first.
  loaded.SetIndexFieldNames("V");
  std::vector<int64_t> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(column(loaded), sorted);
  // FindKey moves to the row with "V" 32768, whose "C" was written with the same raw value.
  EXPECT_TRUE(loaded.FindKey({Variant(static_cast<long long>(32768))}));
  EXPECT_EQ(loaded.FieldByName("C").AsCurrency().raw(), 32768);
}

// Floats and dates are kept as integers while every value is a whole
// number; the first that is not (or -0, or out of the integer range) turns
// the column into doubles under the rows that exist.
TEST(ColumnStorage, WholeNumberFloatsTurnIntoDoublesWhenAFractionArrives) {
  // The first five values are whole numbers within 32 bits. After them come 0.5 (a fraction),
  // -0.0, and 1e10 (whole, but beyond 32 bits).
  const std::vector<double> values = {0, 1, -1, 40000, -2147483648.0, 0.5, -0.0, 1e10, 3, 1e300};
  // Indices 5 up to switchAt - 1 are skipped, so the first value that is not a plain whole number
  // is 0.5 when switchAt is 5, -0.0 when it is 6, and 1e10 when it is 7.
  for (size_t switchAt : {size_t{5}, size_t{6}, size_t{7}}) {
    SCOPED_TRACE(switchAt);
    TMemTable t;
    t.CreateField(ftFloat, "F");
    t.CreateField(ftDateTime, "Kdy");
    t.Open();
    std::vector<double> written;
    for (size_t i = 0; i < values.size(); ++i) {
      if (i >= 5 && i < switchAt) continue;  // each of the non-whole values may come first
      t.Append();
      t.FieldByName("F").SetAsFloat(values[i]);
      t.FieldByName("Kdy").SetAsDateTime(DateTime::encode(2026, 1, 1).addDays(static_cast<int>(i)));
      t.Post();
      written.push_back(values[i]);
    }
    // Runs twice. The first pass reads the live table. The second gets a null pointer, which
    // stands for a copy loaded from saved bytes; that copy is declared inside the loop body, so it
    // lives until the end of that pass.
    for (TMemTable* u : {&t, static_cast<TMemTable*>(nullptr)}) {
      TMemTable loaded;
      if (!u) {
        loaded.LoadFromBytes(t.SaveToBytes());
        u = &loaded;
      }
      std::vector<uint64_t> bits;
      u->First();
      while (u->DoNext()) bits.push_back(std::bit_cast<uint64_t>(u->FieldByName("F").AsFloat()));
      std::vector<uint64_t> expected;
      for (double v : written) expected.push_back(std::bit_cast<uint64_t>(v));
      EXPECT_EQ(bits, expected);
      u->Last();
      // The last row is always index 9, since only indices 5 and 6 are ever skipped. Its date is
      // therefore January 1 plus 9 days.
      EXPECT_EQ(u->FieldByName("Kdy").AsDateTime().days(), DateTime::encode(2026, 1, 10).days());
    }
  }
}

// One row's long text rewritten over and over next to rows that keep
// theirs: every row reads its own value throughout.
TEST(ColumnStorage, TextsRewrittenManyTimesKeepEveryRowsValue) {
  TMemTable t;
  t.CreateField(ftMemo, "Memo");
  t.Open();
  std::vector<std::string> model;
  for (int i = 0; i < 50; ++i) {
    t.Append();
    // Row i holds i * 100 copies of one letter, so row 0 gets an empty text.
    model.push_back(std::string(static_cast<size_t>(i) * 100, static_cast<char>('a' + i % 26)));
    t.FieldByName("Memo").SetAsString(model.back());
    t.Post();
  }
  for (int round = 0; round < 400; ++round) {
    // Only rows 0–6 are rewritten, each about 57 times, while rows 7–49 keep their first text.
    const int row = round % 7;
    t.SetRecNo(row + 1);
    t.Edit();
    // The length grows by one each round and stays past 64 KiB, so no two rewrites are the same.
    model[static_cast<size_t>(row)] = std::string(70000 + static_cast<size_t>(round), static_cast<char>('A' + round % 26));
    t.FieldByName("Memo").SetAsString(model[static_cast<size_t>(row)]);
    t.Post();
  }
  std::vector<std::string> read;
  t.First();
  while (t.DoNext()) read.push_back(t.FieldByName("Memo").AsString());
  EXPECT_EQ(read, model);
}

// --- the older row-by-row layout, written here as the earlier program did

std::vector<uint8_t> RowLayoutBlock(TCustomMemTable& t) {
  // Writes the block by hand, so loading it exercises the reader of this layout directly.
  std::vector<uint8_t> b = {'T', 'V', 'T', 'B', 1, 0, 0, 0};
  // Appends the n lowest bytes of v, lowest first.
  auto le = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  le(static_cast<uint64_t>(t.FieldCount()), 4);
  le(static_cast<uint64_t>(t.RecordCount()), 4);
  le(1, 8);
  std::vector<TField*> stored;
  for (int i = 0; i < t.FieldCount(); ++i) {
    TField& f = t.Fields(i);
    // The name length is a single byte.
    b.push_back(static_cast<uint8_t>(f.FieldName().size()));
    b.insert(b.end(), f.FieldName().begin(), f.FieldName().end());
    b.push_back(f.DataType());
    b.push_back(f.FieldKind());
    le(static_cast<uint64_t>(f.Size()), 4);
    b.push_back(0);
    // Calculated fields are described in the header but get no row data. fkInternalCalc and other
    // kinds are stored.
    if (f.FieldKind() != fkCalculated) stored.push_back(&f);
  }
  t.First();
  while (t.DoNext()) {
    const size_t bits = b.size();
    // Each row starts with a Null bitmap of (stored + 7) / 8 bytes. The 16 stored fields of the
    // test below need 2 bytes.
    b.resize(b.size() + (stored.size() + 7) / 8, 0);
    for (size_t i = 0; i < stored.size(); ++i) {
      TField& f = *stored[i];
      if (f.IsNull()) {
        // For a Null, only bit i % 8 of byte i / 8 is set, and no value bytes follow for that
        // field.
        b[bits + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
        continue;
      }
      switch (f.DataType()) {
      // Texts and blobs are written as a 4-byte length followed by their bytes.
      case ftString: case ftWideString: case ftMemo: case ftBlob: {
        const std::string_view s = f.AsStringView();
        le(s.size(), 4);
        b.insert(b.end(), s.begin(), s.end());
        break;
      }
      case ftBoolean: case ftByte: le(static_cast<uint64_t>(f.AsInteger()), 1); break;
      case ftSmallint: case ftWord: le(static_cast<uint64_t>(f.AsInteger()), 2); break;
      case ftInteger: case ftAutoInc: le(static_cast<uint64_t>(f.AsInteger()), 4); break;
      case ftFloat: le(std::bit_cast<uint64_t>(f.AsFloat()), 8); break;
      // Date and time fields are written as the bit pattern of their day count.
      case ftDate: case ftTime: case ftDateTime: le(std::bit_cast<uint64_t>(f.AsDateTime().days()), 8); break;
      case ftCurrency: le(static_cast<uint64_t>(f.AsCurrency().raw()), 8); break;
      // ftLargeint and any other remaining type are written as 8 bytes.
      default: le(static_cast<uint64_t>(f.AsLargeInt()), 8); break;
      }
    }
  }
  // The checksum covers every byte before it.
  le(Internal::blockChecksum(b), 4);
  return b;
}

TEST(ColumnStorage, OldRowLayoutOfEveryTypeLoadsTheSameValues) {
  std::mt19937 rng(5);
  TMemTable t;
  t.CreateField(ftAutoInc, "ID");
  t.CreateField(ftWideString, "Wide", 20);
  t.CreateField(ftTime, "Cas");
  t.CreateField(ftDateTime, "Kdy");
  t.CreateField(ftCurrency, "Temp", 0, fkCalculated);
  for (TFieldType type : {ftInteger, ftLargeint, ftCurrency, ftSmallint, ftByte, ftWord, ftBoolean, ftFloat, ftDate,
                          ftString, ftMemo, ftBlob})
    t.CreateField(type, "F" + std::to_string(type));
  t.Open();
  for (int row = 0; row < 130; ++row) {  // past two words of row bits
    t.Append();
    for (int i = 0; i < t.FieldCount(); ++i) {
      TField& f = t.Fields(i);
      // Calculated and autoinc fields are never written. Every other field is skipped one time in
      // three, which leaves Nulls scattered across rows.
      if (f.FieldKind() == fkCalculated || f.DataType() == ftAutoInc || rng() % 3 == 0) continue;
      if (f.DataType() == ftWideString) f.SetAsString("ĽŠČŤŽ");
      else if (f.DataType() == ftTime) f.SetAsDateTime(DateTime::fromDays(0.25));
      else if (f.DataType() == ftDateTime) f.SetAsDateTime(DateTime::encode(1899, 12, 29, 23, 59, 59, 999));
      else f.SetValue(RandomValue(f.DataType(), rng));
    }
    t.Post();
  }
  TMemTable loaded;
  loaded.LoadFromBytes(RowLayoutBlock(t));
  EXPECT_EQ(Read(loaded), Read(t));
  // A row appended after loading gets ID 131, so numbering continues after the 130 rows that were
  // loaded.
  loaded.Append();
  loaded.Post();
  EXPECT_EQ(loaded.FieldByName("ID").AsInteger(), 131);
}

// --- damaged column-layout blocks (with a valid checksum)

// A block of one stored field of `type` over `rows` rows whose column part is `column`.
std::vector<uint8_t> OneColumnBlock(TFieldType type, uint32_t rows, std::vector<uint8_t> column) {
  std::vector<uint8_t> b = {'T', 'V', 'T', 'B', 2, 0, 0, 0};
  auto le = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  le(1, 4);
  le(rows, 4);
  le(1, 8);
  // Laid out like a field entry of RowLayoutBlock, with the name "X", kind 0, size 0 and a
  // trailing zero byte.
  b.insert(b.end(), {1, 'X', static_cast<uint8_t>(type), 0, 0, 0, 0, 0, 0});
  b.insert(b.end(), column.begin(), column.end());
  // A valid checksum lets the load get past the block check and reach the column checks.
  le(Internal::blockChecksum(b), 4);
  return b;
}

TEST(ColumnStorage, DamagedColumnsAreRefusedWithAClearMessage) {
  const std::vector<uint8_t> tenBytes(8, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    const char* error;  // "" = loads
  };
  // Sound blocks must load and read back. Each damaged one must throw ETableFormatError with a
  // message containing the listed text.
  const Case cases[] = {
      {"a sound integer column", OneColumnBlock(ftInteger, 3, {1, 1, 5, 6, 7}), ""},
      {"a sound text column with a Null row", OneColumnBlock(ftString, 3, {2, 0b101, 4, 0, 0, 0, 0, 0, 0, 0, 1, 'a', 1, 'b'}), ""},
      {"unknown encoding", OneColumnBlock(ftInteger, 1, {3, 1, 5}), "unknown encoding 3"},
      {"width of 3 bytes", OneColumnBlock(ftInteger, 1, {1, 3, 5, 0, 0}), "values of 3 bytes"},
      {"small integers of 4 bytes", OneColumnBlock(ftSmallint, 1, {1, 4, 5, 0, 0, 0}), "values of 4 bytes"},
      {"a byte holding 300", OneColumnBlock(ftByte, 1, {1, 2, 0x2C, 0x01}), "out of its range"},
      {"a byte holding -1", OneColumnBlock(ftByte, 1, {1, 1, 0xFF}), "out of its range"},
      {"a word holding -1", OneColumnBlock(ftWord, 1, {1, 2, 0xFF, 0xFF}), "out of its range"},
      {"null bits past the rows", OneColumnBlock(ftInteger, 3, {2, 0b1001, 1, 1, 2, 3}), "unused null bits"},
      {"boolean bits past the rows", OneColumnBlock(ftBoolean, 3, {1, 0b1111}), "unused boolean bits"},
      {"a sound date of whole days", OneColumnBlock(ftDate, 2, {1, 4, 0x2D, 0xB6, 0, 0, 0, 0, 0, 0}), ""},
      {"a date out of range", OneColumnBlock(ftDate, 1, {1, 8, 0, 0, 0, 0, 0, 0, 0xF0, 0x7F}), "out of range"},
      {"whole days out of range", OneColumnBlock(ftDate, 1, {1, 4, 0, 0, 0, 0x80}), "out of range"},
      {"floats of 3 bytes", OneColumnBlock(ftFloat, 1, {1, 3, 0, 0, 0}), "values of 3 bytes"},
      {"texts shorter than their rows", OneColumnBlock(ftString, 2, {1, 2, 0, 0, 0, 0, 0, 0, 0, 1, 'a'}),
       "do not match their rows"},
      {"texts longer than their rows", OneColumnBlock(ftString, 1, {1, 3, 0, 0, 0, 0, 0, 0, 0, 1, 'a', 0}),
       "do not match their rows"},
      {"a text running past the texts", OneColumnBlock(ftString, 1, {1, 2, 0, 0, 0, 0, 0, 0, 0, 5, 'a'}),
       "do not match their rows"},
      {"a length that never ends", OneColumnBlock(ftString, 1, {1, 3, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80}),
       "do not match their rows"},
      {"texts claiming more bytes than there are", OneColumnBlock(ftString, 1, {1, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 1, 'a'}),
       "truncated"},
      {"values cut short", OneColumnBlock(ftLargeint, 2, {1, 8, 1, 0, 0, 0}), "truncated"},
      {"bytes after the columns", OneColumnBlock(ftInteger, 1, {1, 1, 5, 9}), "after the last row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemTable u;
    std::string error;
    try {
      u.LoadFromBytes(c.block);
      // The rows are read as well, so an error raised while reading is caught like one raised
      // while loading. Any other exception type escapes and fails the test.
      Read(u);
    } catch (const ETableFormatError& e) {
      error = e.what();
    }
    // An empty expected text means no error may occur.
    if (*c.error == 0) EXPECT_EQ(error, "");
    else EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

} // namespace
} // namespace tonvel
