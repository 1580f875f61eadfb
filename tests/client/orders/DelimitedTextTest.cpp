/*
 * Tests the helpers that write delimited text. Settings fills a TFormatSettings by name, and
 * AddValueToLine appends one quoted value to a line, putting the column separator first once the
 * line is no longer empty. FormatName turns format numbers into names. LineFormat gives the
 * columns of a line type, from which HeaderLine builds the header and LineDescription the readable
 * column names.
 */
#include "client/orders/DelimitedText.h"

#include "common/TonvelError.h"

#include <gtest/gtest.h>

#include <string>

namespace tonvel {
namespace {

// Starts from default settings. A name that is not supported throws before the settings are
// filled.
TFormatSettings Settings(std::string_view name) {
  TFormatSettings s;
  SetGlobalFormatSettings(name, s);
  return s;
}

struct ValueCase {
  const char* format;
  TFieldType type;
  Variant value;
  std::string expected;  // the quoted value as written
};

TEST(AddValueToLine, EncodesEachTypeAsTheFormatSays) {
  // The date and date-time cases below follow each locale: d.m.yyyy for CZ, day, month and year
  // separated by ". " for SK, and MM/dd/yyyy for US. Hours are not padded. A null date-time prints
  // the zero date, 30.12.1899.
  const DateTime day = DateTime::encode(2026, 3, 5);
  const DateTime moment = DateTime::encode(2026, 3, 5, 14, 7, 9);
  // Currency values drop trailing zeros and keep the sign, as in -0,0001. Floats round to four
  // decimals, so 1.23456 gives 1,2346 and -0.00001 gives "0" with no sign. 1.5e15 is written in
  // full digits. Strings turn every run of blanks or control characters into one space, trim the
  // ends and double their quotes. A null number or boolean gives "0", and a null string gives "".
  const ValueCase cases[] = {
      {"CZ", ftInteger, 12, "\"12\""},
      {"CZ", ftSmallint, -3, "\"-3\""},
      {"US", ftLargeint, 9007199254740993LL, "\"9007199254740993\""},
      {"CZ", ftWord, 65535, "\"65535\""},
      {"CZ", ftCurrency, Currency::parse("4.5"), "\"4,5\""},
      {"US", ftCurrency, Currency::parse("4.5"), "\"4.5\""},
      {"SK", ftCurrency, Currency::parse("12"), "\"12\""},
      {"CZ", ftCurrency, Currency::parse("1234567.8900"), "\"1234567,89\""},
      {"CZ", ftCurrency, Currency::parse("-0.0001"), "\"-0,0001\""},
      {"US", ftCurrency, Currency::parse("0"), "\"0\""},
      {"CZ", ftFloat, 1.23456, "\"1,2346\""},
      {"US", ftFloat, 2.0, "\"2\""},
      {"US", ftFloat, 0.1, "\"0.1\""},
      {"US", ftFloat, -0.00001, "\"0\""},
      {"US", ftFloat, 1.5e15, "\"1500000000000000\""},
      {"CZ", ftBoolean, true, "\"1\""},
      {"CZ", ftBoolean, false, "\"0\""},
      {"CZ", ftString, "Farba \"Biela\"", "\"Farba \"\"Biela\"\"\""},
      {"CZ", ftString, "  a\t\t b\r\nc \x01 d  ", "\"a b c d\""},
      {"CZ", ftWideString, "Lazúra ľahká", "\"Lazúra ľahká\""},
      {"CZ", ftMemo, "x;y", "\"x;y\""},
      {"CZ", ftDate, day, "\"5.3.2026\""},
      {"SK", ftDate, day, "\"5. 3. 2026\""},
      {"US", ftDate, day, "\"03/05/2026\""},
      {"CZ", ftDateTime, moment, "\"5.3.2026 14:07:09\""},
      {"US", ftDateTime, moment, "\"03/05/2026 14:07:09\""},
      {"CZ", ftDateTime, DateTime::encode(2026, 3, 5, 0, 0, 1), "\"5.3.2026 0:00:01\""},
      {"CZ", ftString, Variant::null(), "\"\""},
      {"CZ", ftInteger, Variant::null(), "\"0\""},
      {"CZ", ftCurrency, Variant::null(), "\"0\""},
      {"US", ftFloat, Variant::null(), "\"0\""},
      {"CZ", ftBoolean, Variant::null(), "\"0\""},
      {"CZ", ftDateTime, Variant::null(), "\"30.12.1899\""},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + FieldTypeName(c.type) + " " + c.value.debugString());
    std::string line;
    AddValueToLine(line, c.type, c.value, Settings(c.format));
    EXPECT_EQ(line, c.expected);
  }
}

// The first value goes in with no separator in front. Each later one is preceded by ';' for CZ and
// SK, or ',' for US. A string of only blanks trims down to "".
TEST(AddValueToLine, JoinsValuesWithTheColumnSeparator) {
  for (const auto& [format, expected] : {std::pair{"CZ", "\"12\";\"4,5\";\"\""}, std::pair{"SK", "\"12\";\"4,5\";\"\""},
                                         std::pair{"US", "\"12\",\"4.5\",\"\""}}) {
    SCOPED_TRACE(format);
    const TFormatSettings s = Settings(format);
    std::string line;
    AddValueToLine(line, ftCurrency, Currency::parse("12"), s);
    AddValueToLine(line, ftCurrency, Currency::parse("4.5"), s);
    AddValueToLine(line, ftString, "   ", s);
    EXPECT_EQ(line, expected);
  }
}

// Blob and unknown types throw a TonvelError that names the type. The line keeps its earlier
// content, so the type is checked before anything is appended.
TEST(AddValueToLine, RefusesBinaryValues) {
  for (TFieldType type : {ftBlob, ftUnknown}) {
    std::string line = "\"1\"";
    try {
      AddValueToLine(line, type, Variant::bytes({1, 2}), Settings("CZ"));
      ADD_FAILURE() << "no error for " << FieldTypeName(type);
    } catch (const TonvelError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("AddValueToLine - Unsupported variant of type ") + FieldTypeName(type));
    }
    EXPECT_EQ(line, "\"1\"") << "the line is left as it was";
  }
}

// Format numbers 1, 2 and 3 map to US, CZ and SK. Each gives its list separator, decimal separator
// and description. Any other number gives an empty name.
TEST(FormatSettings, NumbersNamesAndSeparators) {
  struct Case {
    int32_t number;
    std::string_view name;
    char list, decimal;
    std::string_view description;
  };
  const Case cases[] = {
      {1, "US", ',', '.', "US-formát [čárka pro sloupce, tečka pro desetinná místa]"},
      {2, "CZ", ';', ',', "CZ-formát [středník pro sloupce, čárka pro desetinná místa]"},
      {3, "SK", ';', ',', "SK-formát [středník pro sloupce, čárka pro desetinná místa]"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(FormatName(c.number), c.name);
    const TFormatSettings s = Settings(c.name);
    EXPECT_EQ(s.ListSeparator, c.list);
    EXPECT_EQ(s.DecimalSeparator, c.decimal);
    EXPECT_EQ(s.Description, c.description);
  }
  for (int32_t n : {0, 4, -1}) EXPECT_TRUE(FormatName(n).empty()) << n;

  // After the unsupported name throws, s must still hold the US settings.
  TFormatSettings s = Settings("US");
  try {
    SetGlobalFormatSettings("DE", s);
    ADD_FAILURE() << "DE accepted";
  } catch (const TonvelError& e) {
    EXPECT_STREQ(e.what(), "SetGlobalFormatSettings - Unsupported locale DE");
  }
  EXPECT_EQ(s.Name, "US") << "a refused name leaves the settings as they were";
}

// Headers use the field names joined by the format's separator. Descriptions use the readable
// names and always join them with ','.
TEST(LineFormats, HeadersAndDescriptions) {
  struct Case {
    int32_t lineType;
    const char* format;
    std::string header;
    std::string description;
  };
  const Case cases[] = {
      {11, "CZ", "\"EAN\";\"Mnoz\"", "\"EAN\",\"Množství\""},
      {12, "CZ", "\"Zkr2\";\"Mnoz\"", "\"Zkratka 2\",\"Množství\""},
      {21, "US", "\"EAN\",\"Mnoz\"", "\"EAN\",\"Množství\""},
      {22, "SK", "\"Zkr2\";\"Mnoz\"", "\"Zkratka 2\",\"Množství\""},
      {23, "CZ", "\"Zkr2\";\"Mnoz\";\"EAN\";\"Naz\";\"Cena\";\"DPH\"",
       "\"Zkratka 2\",\"Množství\",\"EAN\",\"Název\",\"Cena\",\"DPH\""},
      {31, "US", "\"EAN\",\"Zkr2\",\"Naz\",\"Disp\",\"Paleta\",\"Baleni\",\"Cena1\",\"Cena2\",\"Cena\",\"DPH\"",
       "\"EAN\",\"Zkratka 2\",\"Název\",\"Skladem\",\"Paleta\",\"Balení\",\"Cena1\",\"Cena2\",\"Cena\",\"DPH\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineType);
    EXPECT_EQ(HeaderLine(LineFormat(c.lineType), Settings(c.format)), c.header);
    EXPECT_EQ(LineDescription(LineFormat(c.lineType)), c.description);
  }
  // Only line types 11, 12, 21, 22, 23 and 31 have columns. Their neighbours and 0 give an empty
  // format.
  for (int32_t n : {0, 10, 13, 20, 30, 32}) EXPECT_TRUE(LineFormat(n).empty()) << n;
}

} // namespace
} // namespace tonvel
