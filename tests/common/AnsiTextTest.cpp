/*
 * Tests conversion between UTF-8 and a process-wide single-byte code page, CP1250 by default,
 * selected by name or number through SetAnsiCodePage. Text the page cannot hold becomes '?', and a
 * fast path for plain ASCII applies only when the page keeps ASCII bytes unchanged. The fixture
 * restores the default page after every test, so a test that switches pages cannot affect the next
 * one.
 */
#include "common/AnsiText.h"
#include "common/TonvelError.h"

#include <gtest/gtest.h>

#include <thread>

namespace tonvel {
namespace {

class AnsiTextTest : public ::testing::Test {
protected:
  // Runs even when a test fails partway, so the page change never outlives its test.
  void TearDown() override { SetAnsiCodePage(std::string(DefaultAnsiCodePage)); }
};

const std::string Pangram = "Příliš žluťoučký kůň úpěl ďábelské ódy";
const std::string PangramCp1250 =
    "P\xF8\xEDli\x9A \x9Elu\x9Do\x75\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1\x62\x65lsk\xE9 \xF3\x64y";

TEST_F(AnsiTextTest, Windows1250RoundTrip) {
  EXPECT_EQ(AnsiCodePage(), "CP1250");
  EXPECT_EQ(ToAnsi(Pangram), PangramCp1250);
  EXPECT_EQ(FromAnsi(PangramCp1250), Pangram);
  // Covers characters that this page places among its higher byte values rather than in the Latin
  // range.
  EXPECT_EQ(ToAnsi("€ „uvozovky“ – ĽŔ"), "\x80 \x84uvozovky\x93 \x96 \xBC\xC0");
  EXPECT_EQ(ToAnsi(""), "");
  EXPECT_EQ(FromAnsi(""), "");
}

TEST_F(AnsiTextTest, WhatCannotBeConvertedBecomesQuestionMarks) {
  struct Case {
    std::string in, out;
  } toAnsi[] = {
      {"a€b", "a\x80" "b"},
      {"日本 ok", "?? ok"},       // no mapping, one '?' per character
      {"x😀y", "x?y"},
      {"a\xC3", "a?"},            // cut-off sequence at the end
      {"a\xFF\xFE" "b", "a??b"},  // bytes that are never UTF-8
      {"\xED\xA0\x80", "???"},    // an encoded surrogate
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  // Each case reports its input so a failing one can be identified.
  for (const Case& c : toAnsi) EXPECT_EQ(ToAnsi(c.in), c.out) << c.in;
  // 0x98 is unassigned in Windows-1250.
  EXPECT_EQ(FromAnsi("a\x98" "b"), "a?b");
}

TEST_F(AnsiTextTest, LongTextGrowsTheBuffer) {
  std::string big;
  // Each repetition is 21 UTF-8 bytes (nine two-byte letters and the three-byte euro sign) and 10
  // ANSI bytes, so the text is 105,000 bytes going out and 50,000 coming back.
  for (int i = 0; i < 5000; ++i) big += "ěščřžýáíé€";
  EXPECT_EQ(FromAnsi(ToAnsi(big)), big);
}

TEST_F(AnsiTextTest, AnotherCodePageCanBeSetByNameOrNumber) {
  SetAnsiCodePage("CP1252");
  // CP1252 has no ř, so that one character becomes '?'.
  EXPECT_EQ(ToAnsi("äé ř"), "\xE4\xE9 ?");
  EXPECT_EQ(FromAnsi("\xE4\xE9"), "äé");
  // A bare number is accepted and reported back under the CP name.
  SetAnsiCodePage("1250");
  EXPECT_EQ(AnsiCodePage(), "CP1250");
  EXPECT_EQ(ToAnsi("ř"), "\xF8");
}

TEST_F(AnsiTextTest, AnUnknownCodePageThrowsAndKeepsTheCurrentOne) {
  EXPECT_THROW(SetAnsiCodePage("CP99999"), TonvelError);
  EXPECT_THROW(SetAnsiCodePage(""), TonvelError);
  // After two failed switches the previously set page is still in force.
  EXPECT_EQ(AnsiCodePage(), "CP1250");
  EXPECT_EQ(ToAnsi("ř"), "\xF8");
}

TEST_F(AnsiTextTest, OtherThreadsSeeTheCodePageChange) {
  std::string seen;
  // A new thread sees the current page, so the setting is not thread-local.
  std::thread([&] { seen = ToAnsi("ř"); }).join();
  EXPECT_EQ(seen, "\xF8");
  SetAnsiCodePage("CP1252");
  std::thread([&] { seen = ToAnsi("ä"); }).join();
  EXPECT_EQ(seen, "\xE4");
}

// Plain ASCII skips the converter only where the code page keeps it; a code
// page that changes ASCII still converts it, and switching back restores the
// short way.
TEST_F(AnsiTextTest, AsciiIsConvertedOnlyWhereTheCodePageChangesIt) {
  EXPECT_TRUE(AnsiKeepsAscii());
  EXPECT_EQ(ToAnsi("ABC-12;x"), "ABC-12;x");
  EXPECT_EQ(FromAnsi("ABC-12;x"), "ABC-12;x");
  SetAnsiCodePage("IBM037");  // EBCDIC
  EXPECT_FALSE(AnsiKeepsAscii());
  EXPECT_EQ(ToAnsi("A1"), "\xC1\xF1");
  EXPECT_EQ(FromAnsi("\xC1\xF1"), "A1");
  std::string seen;
  // The switch to a page that changes ASCII is also seen by a thread started afterwards.
  std::thread([&] { seen = ToAnsi("A"); }).join();
  EXPECT_EQ(seen, "\xC1");
  SetAnsiCodePage("CP1250");
  EXPECT_TRUE(AnsiKeepsAscii());
  EXPECT_EQ(ToAnsi("A1"), "A1");
  EXPECT_EQ(ToAnsi("Ař"), "A\xF8");
}

} // namespace
} // namespace tonvel
