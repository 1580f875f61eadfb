/*
 * Checks the shared text helpers: unit, price-type, login-type, yes/no and version texts,
 * case-insensitive replacement and lookup, name=value splitting, joining and quoting, bit tests
 * and the currency comparison. Bad input either throws TonvelError with a fixed message or yields
 * an empty text, depending on the helper.
 */
#include "common/ProgramTexts.h"
#include "common/SharedHelpers.h"
#include "common/TonvelError.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonvel {
namespace {

using List = std::vector<std::string>;

TEST(ProgramTexts, SaleUnits) {
  EXPECT_EQ(GetSaleUnitText(1, false), "KUS");
  EXPECT_EQ(GetSaleUnitText(1, true), "KUSŮ");
  EXPECT_EQ(GetSaleUnitText(2, true), "BALENÍ");
  EXPECT_EQ(GetSaleUnitText(3, false), "PALETA");
  EXPECT_EQ(GetSaleUnitText(3, true), "PALET");
  // Only ids 1 to 3 are known; 0, 4 and -1 each throw the same message.
  for (int bad : {0, 4, -1}) {
    try {
      GetSaleUnitText(bad, false);
      ADD_FAILURE() << bad;
    } catch (const TonvelError& e) {
      EXPECT_STREQ(e.what(), "[GetSaleUnitText] Invalid SaleUnitID!");
    }
  }
}

TEST(ProgramTexts, PriceTypeTheActionTypeWinsWhenPositive) {
  struct Case {
    int action, price;
    const char* text;
  } cases[] = {
      {1, 201, "Farebný Zorel"},      {30, 0, "Výpredaj skladu"},  {60, 0, "Predobjednávky"},
      {200, 0, "Individuálna cena"},  {300, 0, "Individuálna cena"}, {301, 0, "Individuálna akcia"},
      {7, 201, ""},                   {0, 201, "Základná VO cena"}, {-1, 213, "Akciová MO cena"},
      {0, 212, "Základná MO cena"},   {0, 203, "Akciová VO cena"},  {0, 202, ""},
  };
  // A positive action type picks the text by itself, so an unknown one such as 7 gives empty text.
  // Zero or negative falls back to the price type, where an unknown 202 gives empty text.
  for (const Case& c : cases) EXPECT_EQ(PriceTypeText(c.action, c.price), c.text) << c.action << "/" << c.price;
}

TEST(ProgramTexts, LoginTypesYesNoAndVersion) {
  EXPECT_EQ(LoginTypeText(1), "koncový zákazník");
  EXPECT_EQ(LoginTypeText(2), "obchodní zástupce");
  EXPECT_EQ(LoginTypeText(3), "obchodní referent");
  EXPECT_EQ(LoginTypeText(0), "");
  EXPECT_EQ(YesNoText(true), "ANO");
  EXPECT_EQ(YesNoText(false), "NE");
  EXPECT_EQ(VersionText(ClientVersion), "Verze 1.9.2 - TARVO");
  // Six digits are read in pairs as major.minor.patch: 121314 gives 12.13.14 and 0 gives 0.0.0.
  EXPECT_EQ(VersionText(121314), "Verze 12.13.14 - TARVO");
  EXPECT_EQ(VersionText(0), "Verze 0.0.0 - TARVO");
}

TEST(SharedHelpers, AnsiReplaceArrayIgnoresCaseInListOrder) {
  // Patterns pair with replacements by position and match regardless of case, Czech letters
  // included.
  EXPECT_EQ(AnsiReplaceArray("Produkt %p% má %M1% ks, %m2%.", List{"%P%", "%M1%", "%M2%"},
                             List{"Barva", "5", "OK"}),
            "Produkt Barva má 5 ks, OK.");
  EXPECT_EQ(AnsiReplaceArray("Čaj a ČAJ a čaj", List{"čaj"}, List{"káva"}), "káva a káva a káva");
  // Later patterns see the result of earlier ones.
  EXPECT_EQ(AnsiReplaceArray("a", List{"A", "B"}, List{"b", "c"}), "c");
  EXPECT_EQ(AnsiReplaceArray("text", List{}, List{}), "text");
  try {
    // Lists of different lengths throw instead of being paired in part.
    AnsiReplaceArray("x", List{"a", "b"}, List{"c"});
    ADD_FAILURE();
  } catch (const TonvelError& e) {
    EXPECT_STREQ(e.what(), "AnsiReplaceArray Parameter Mismatch!");
  }
}

TEST(SharedHelpers, CollapseSpaces) {
  EXPECT_EQ(CollapseSpaces("Barva\t  bílá"), "Barva bílá");
  // Control characters below the space count as blanks. Each run becomes one space and the ends
  // are trimmed.
  EXPECT_EQ(CollapseSpaces(" \r\n a \x01\x1F b\n"), "a b");
  EXPECT_EQ(CollapseSpaces("   "), "");
  EXPECT_EQ(CollapseSpaces("žluť"), "žluť");
}

TEST(SharedHelpers, ListLookupIgnoresCase) {
  List brands{"Primalex", "Dulux", "Žlutá"};
  // Positions start at 1 and 0 means not found, and only whole entries match, so "Dulu" does not
  // find "Dulux".
  EXPECT_EQ(IndexOfText("DULUX", brands), 2);
  EXPECT_EQ(IndexOfText("žLUTÁ", brands), 3);
  EXPECT_EQ(IndexOfText("Dulu", brands), 0);
  EXPECT_TRUE(TextInList("primalex", brands));
  // Empty text matches no entry.
  EXPECT_FALSE(TextInList("", brands));
  // With duplicates that differ only in case, the first one wins: "a" finds "A" at 2.
  EXPECT_EQ(IndexOfText("a", List{"x", "A", "a"}), 2);
}

TEST(SharedHelpers, NameAndValueParts) {
  // The name ends at the first '=' and the value is all that follows; without '=', both parts are
  // the whole entry.
  EXPECT_EQ(NamePart("Kod=123=4"), "Kod");
  EXPECT_EQ(ValuePart("Kod=123=4"), "123=4");
  EXPECT_EQ(NamePart("bare"), "bare");
  EXPECT_EQ(ValuePart("bare"), "bare");
  EXPECT_EQ(NamePart("=v"), "");
  EXPECT_EQ(ValuePart("n="), "");

  std::string value300(300, 'x');
  EXPECT_EQ(ValuePart("n=" + value300), std::string(255, 'x'));
  // The limit counts characters, and never cuts one in half.
  std::string czech;
  // Each "ř" takes two bytes, so 300 of them are 600 bytes; the cut keeps 255 characters, that is
  // 510 bytes.
  for (int i = 0; i < 300; ++i) czech += "ř";
  std::string expected;
  for (int i = 0; i < 255; ++i) expected += "ř";
  EXPECT_EQ(ValuePart("n=" + czech), expected);
  // Without '=', the whole entry, however long.
  EXPECT_EQ(ValuePart(value300), value300);
}

TEST(SharedHelpers, JoinAndQuote) {
  List entries{"Cis=Číslo", "Naz=Název", "Plain"};
  // Each entry gives its name or value in double quotes, and an entry without '=' gives itself for
  // both.
  EXPECT_EQ(JoinNames(entries, ";"), "\"Cis\";\"Naz\";\"Plain\"");
  EXPECT_EQ(JoinValues(entries, ", "), "\"Číslo\", \"Název\", \"Plain\"");
  EXPECT_EQ(JoinNames(List{}, ";"), "");
  EXPECT_EQ(QuoteTrimmed("  a b \t"), "\"a b\"");
  EXPECT_EQ(DoubleQuotes("say \"hi\""), "say \"\"hi\"\"");
  EXPECT_EQ(AppendWithComma("", "A"), "A");
  EXPECT_EQ(AppendWithComma("A", "B"), "A, B");
  // The comma is added whenever the first text is non-empty, even if the second is empty.
  EXPECT_EQ(AppendWithComma("A", ""), "A, ");
}

TEST(SharedHelpers, IsBitSet) {
  EXPECT_TRUE(IsBitSet(0x80000000u, 31));
  EXPECT_FALSE(IsBitSet(0x80000000u, 30));
  EXPECT_TRUE(IsBitSet(5, 0));
  EXPECT_TRUE(IsBitSet(5, 2));
  EXPECT_FALSE(IsBitSet(5, 1));
  // Bit numbers outside 0 to 31 give false.
  EXPECT_FALSE(IsBitSet(0xFFFFFFFFu, 32));
  EXPECT_FALSE(IsBitSet(0xFFFFFFFFu, -1));
}

TEST(SharedHelpers, CurrencyLessNeedsMoreThanACent) {
  auto c = [](const char* t) { return Currency::parse(t); };
  // The difference must exceed 0.01: 10.01 is not more than 10.00 by that much, while 10.0101 is.
  // The raw extremes still order correctly.
  EXPECT_FALSE(CurrencyLess(c("10.00"), c("10.01")));
  EXPECT_TRUE(CurrencyLess(c("10.00"), c("10.0101")));
  EXPECT_FALSE(CurrencyLess(c("10.02"), c("10.00")));
  EXPECT_TRUE(CurrencyLess(c("-0.02"), c("0")));
  EXPECT_TRUE(CurrencyLess(Currency::fromRaw(INT64_MIN), Currency::fromRaw(INT64_MAX)));
  EXPECT_FALSE(CurrencyLess(Currency::fromRaw(INT64_MAX), Currency::fromRaw(INT64_MIN)));
}

} // namespace
} // namespace tonvel
