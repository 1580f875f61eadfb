#include "common/TextCase.h"

#include <gtest/gtest.h>

namespace tonvel {
namespace {

TEST(TextCase, UpperAndLowerCoverCzechAndSlovak) {
  const std::string lower = "příliš žluťoučký kůň úpěl ďábelské ódy ĺľŕäô öüß";
  const std::string upper = "PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY ĹĽŔÄÔ ÖÜß";
  EXPECT_EQ(UpperText(lower), upper);
  EXPECT_EQ(LowerText(upper), lower);
}

TEST(TextCase, CharactersWithoutCaseAndOtherScriptsAreKept) {
  // × and ÷ sit between the Latin-1 letters; ĸ and ŉ have no case;
  // Greek and digits are outside the table.
  EXPECT_EQ(UpperText("×÷ĸŉ 123 αβ €"), "×÷ĸŉ 123 αβ €");
  EXPECT_EQ(LowerText("×÷ĸŉ 123 ΑΒ €"), "×÷ĸŉ 123 ΑΒ €");
  EXPECT_EQ(UpperText("ÿ"), "Ÿ");
  EXPECT_EQ(LowerText("Ÿ"), "ÿ");
}

TEST(TextCase, MalformedBytesSurviveAndCompareByValue) {
  const std::string bad = "a\xC3(\xFF\x80z";
  EXPECT_EQ(UpperText(bad), "A\xC3(\xFF\x80Z");
  EXPECT_TRUE(SameText(bad, "A\xC3(\xFF\x80Z"));
  EXPECT_FALSE(SameText("\xFF", "\xFE"));
  // A malformed byte never equals the character of the same number.
  EXPECT_FALSE(SameText("\xE9", "é"));
}

TEST(TextCase, CompareIgnoresCaseAndOrdersByCharacter) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Žluťoučký", "žLUŤOUČKÝ", 0}, {"abc", "ABD", -1}, {"ab", "AB ", -1},
      {"", "", 0},                   {"č", "c", 1},      {"Straße", "STRASSE", 1},
  };
  for (const Case& c : cases) {
    int r = CompareText(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(SameText(c.a, c.b), c.sign == 0);
  }
}

TEST(TextCase, FindAndReplaceIgnoreCaseWithDifferentByteLengths) {
  // "ſ" (2 bytes) folds to "s" (1 byte): the match length is the text's.
  auto [at, len] = FindText("xxſtop", "ST");
  EXPECT_EQ(at, 2u);
  EXPECT_EQ(len, 3u);  // "ſt"
  EXPECT_EQ(FindText("abc", "").first, std::string_view::npos);
  EXPECT_EQ(FindText("ÁbČ", "bč").first, 2u);
  EXPECT_EQ(FindText("aaa", "a", 1).first, 1u);
  EXPECT_EQ(ReplaceText("Čaj čAJ čaj", "ČAJ", "káva"), "káva káva káva");
  EXPECT_EQ(ReplaceText("aaaa", "aa", "a"), "aa");  // non-overlapping, no rescan
  EXPECT_EQ(ReplaceText("abc", "", "x"), "abc");
  EXPECT_TRUE(ContainsText("Kůň", "ŮŇ"));
}

} // namespace
} // namespace tonvel
