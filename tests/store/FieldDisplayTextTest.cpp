/*
 * These tests check how values become display text. FormatNumberPattern is tested on currency and
 * float values with number patterns: decimals after a comma, thousands grouped by a no-break
 * space, half-to-even rounding, and separate sections for negatives and zero. FieldDisplayText is
 * tested on every field type of an open table, with and without a display pattern. A Null field,
 * or a table with no current record, must give empty text.
 */
#include "store/FieldDisplayText.h"

#include "store/TCustomMemTable.h"

#include <gtest/gtest.h>

namespace tonvel {
namespace {

// The group separator expected between thousands in every grouped result.
const std::string Nbsp = "\xC2\xA0";

struct PatternCase {
  const char* value;
  const char* pattern;
  std::string expected;
};

TEST(FieldDisplayText, CurrencyThroughPatterns) {
  // The cases cover rounding 12.5 to 12 and 13.5 to 14, and "#.##" dropping the leading zero and
  // showing 0 as empty. They also cover ";" sections for positive, negative and zero, quoted
  // literals, "%" that does not scale the value, and an empty pattern giving the plain value.
  const PatternCase cases[] = {
      {"1234.5", "#,##0.00", "1" + Nbsp + "234,50"},
      {"1234567.891", "#,##0.00", "1" + Nbsp + "234" + Nbsp + "567,89"},
      {"-1234.5", "#,##0.00", "-1" + Nbsp + "234,50"},
      {"12.5", "0", "12"},          // half to even
      {"13.5", "0", "14"},
      {"0.125", "0.00", "0,12"},
      {"2.5", "0.000", "2,500"},
      {"10", "#,##0.00%", "10,00%"},  // a percentage is already in per cent
      {"1234", "#,##0 kg", "1" + Nbsp + "234 kg"},
      {"0.5", "#.##", ",5"},
      {"0", "#.##", ""},
      {"1.5", "0.0#", "1,5"},
      {"1.257", "0.0#", "1,26"},
      {"7", "000", "007"},
      {"-5", "0;(0)", "(5)"},
      {"0", "0.00;-0.00;\"nula\"", "nula"},
      {"-0.001", "0.00", "0,00"},  // no minus on a value shown as zero
      {"3", "\"Kč \"0", "Kč 3"},
      {"12.5", "", "12,5"},
  };
  for (const PatternCase& c : cases)
    EXPECT_EQ(FormatNumberPattern(Currency::parse(c.value), c.pattern), c.expected)
        << c.value << " with " << c.pattern;
}

TEST(FieldDisplayText, FloatThroughPatterns) {
  // 1234.5678 is rounded to two decimals, giving 57.
  EXPECT_EQ(FormatNumberPattern(1234.5678, "#,##0.00"), "1" + Nbsp + "234,57");
  EXPECT_EQ(FormatNumberPattern(0.1, ""), "0,1");
  EXPECT_EQ(FormatNumberPattern(2.0, "0.0000000"), "2,0000000");
}

// The eighth CreateField argument is the display pattern. "Plain" and "Bare" have none, so they
// show the defaults: an ungrouped integer, and a grouped currency with two decimals.
class FieldDisplayTextTable : public ::testing::Test {
protected:
  void SetUp() override {
    t.CreateField(ftInteger, "I", 0, fkData, true, false, {}, "#,##0");
    t.CreateField(ftInteger, "Plain");
    t.CreateField(ftCurrency, "Cena", 0, fkData, true, false, {}, "0.00");
    t.CreateField(ftCurrency, "Bare");
    t.CreateField(ftBoolean, "B");
    t.CreateField(ftDate, "D");
    t.CreateField(ftDateTime, "DT");
    t.CreateField(ftDateTime, "DF", 0, fkData, true, false, {}, "dd.mm.yyyy");
    t.CreateField(ftString, "S", 20);
    t.CreateField(ftBlob, "Blob");
    t.Open();
  }
  // Reads the display text of the named field on the current record.
  std::string Text(const char* field) { return FieldDisplayText(t.FieldByName(field)); }
  TCustomMemTable t;
};

TEST_F(FieldDisplayTextTable, EachTypeAsTheGridShowsIt) {
  t.Append();
  t.FieldByName("I").SetAsInteger(1234567);
  t.FieldByName("Plain").SetAsInteger(1234567);
  t.FieldByName("Cena").SetAsCurrency(Currency::parse("199.9"));
  t.FieldByName("Bare").SetAsCurrency(Currency::parse("1234.5"));
  t.FieldByName("B").SetAsBoolean(true);
  t.FieldByName("D").SetAsDateTime(DateTime::encode(2026, 3, 5));
  t.FieldByName("DT").SetAsDateTime(DateTime::encode(2026, 3, 5, 14, 7, 9));
  t.FieldByName("DF").SetAsDateTime(DateTime::encode(2026, 3, 5, 14, 7, 9));
  t.FieldByName("S").SetAsString("Lazura Dub");
  t.FieldByName("Blob").SetAsBytes({1, 2, 3});
  t.Post();

  EXPECT_EQ(Text("I"), "1" + Nbsp + "234" + Nbsp + "567");
  EXPECT_EQ(Text("Plain"), "1234567");
  EXPECT_EQ(Text("Cena"), "199,90");
  EXPECT_EQ(Text("Bare"), "1" + Nbsp + "234,50");
  // A true boolean shows as "ANO". A plain date has no leading zeros, while the "dd.mm.yyyy"
  // pattern of "DF" pads to "05.03.2026".
  EXPECT_EQ(Text("B"), "ANO");
  EXPECT_EQ(Text("D"), "5.3.2026");
  EXPECT_EQ(Text("DT"), "5.3.2026 14:07:09");
  EXPECT_EQ(Text("DF"), "05.03.2026");
  EXPECT_EQ(Text("S"), "Lazura Dub");
  EXPECT_EQ(Text("Blob"), "(BLOB)");
}

TEST_F(FieldDisplayTextTable, NullsAndMissingRecordsAreEmpty) {
  // Right after Open the table has no rows, so there is no current record.
  EXPECT_EQ(Text("Cena"), "");  // no current record
  t.Append();
  t.FieldByName("S").SetAsString("x");
  t.Post();
  // Only "S" was written, so every listed field is Null and must show as empty.
  for (const char* f : {"I", "Cena", "B", "D", "DT", "Blob"}) EXPECT_EQ(Text(f), "") << f;
}

TEST_F(FieldDisplayTextTable, MidnightDateTimeShowsTheDateOnly) {
  t.Append();
  t.FieldByName("DT").SetAsDateTime(DateTime::encode(2026, 12, 24));
  t.Post();
  // A date-time with a zero time part shows only its date.
  EXPECT_EQ(Text("DT"), "24.12.2026");
}

} // namespace
} // namespace tonvel
