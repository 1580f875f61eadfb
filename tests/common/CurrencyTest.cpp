/*
 * Tests Currency, a fixed-point amount with four decimal places kept as a raw integer count of
 * 0.0001 units. Parsing accepts a comma, a leading plus and surrounding blanks, and rounds extra
 * digits half to even; printing gives the shortest form or a fixed number of places. Exact holds
 * an unrounded expression and rounds once at the end.
 */
#include "common/Currency.h"

#include <gtest/gtest.h>

#include <stdexcept>

using tonvel::Currency;
using tonvel::Exact;

TEST(Currency, ParseAndPrintRoundTrip) {
  struct Case { const char* in; const char* shortest; const char* fixed2; };
  // The fixed2 column rounds half to even: 10.075 becomes 10.08 and 10.065 becomes 10.06, and
  // -0.0001 prints without a sign.
  const Case cases[] = {
      {"0", "0", "0.00"},          {"12.5", "12.5", "12.50"},     {"-0.0001", "-0.0001", "0.00"},
      {"1,2345", "1.2345", "1.23"}, {"10.075", "10.075", "10.08"}, {"10.065", "10.065", "10.06"},
      {"+3", "3", "3.00"},          {" 7.10 ", "7.1", "7.10"},     {"-2.005", "-2.005", "-2.00"},
  };
  for (const auto& c : cases) {
    Currency v = Currency::parse(c.in);
    EXPECT_EQ(v.toString(), c.shortest) << c.in;
    EXPECT_EQ(v.toFixed(2), c.fixed2) << c.in;
    // The shortest form must read back to the same value.
    EXPECT_EQ(Currency::parse(v.toString()), v) << c.in;
  }
}

TEST(Currency, ParseRoundsExtraDigitsHalfToEven) {
  // 0.00005 is half a raw unit, a tie, so it goes to the even 0; 0.00015 is 1.5 units and goes to
  // 2.
  EXPECT_EQ(Currency::parse("0.00005").raw(), 0);
  EXPECT_EQ(Currency::parse("0.00015").raw(), 2);
  EXPECT_EQ(Currency::parse("0.000151").raw(), 2);
  EXPECT_EQ(Currency::parse("-0.00025").raw(), -2);
}

TEST(Currency, ParseRejectsGarbage) {
  for (const char* bad : {"", "-", "1.2.3", "1e5", "abc", "1 000"})
    EXPECT_THROW(Currency::parse(bad), std::invalid_argument) << bad;
}

TEST(Currency, ProductAndQuotientRoundOnceHalfToEven) {
  // 0.0005 x 0.5 = 0.00025 -> 0.0002 (tie to even)
  EXPECT_EQ((Currency::parse("0.0005") * Currency::parse("0.5")).raw(), 2);
  // 0.00035 is 3.5 units, a tie rounded to the even 4.
  EXPECT_EQ((Currency::parse("0.0007") * Currency::parse("0.5")).raw(), 4);
  // 10 / 3 = 3.33333..., kept as 33333 raw units.
  EXPECT_EQ((Currency::parse("10") / Currency::parse("3")).raw(), 33333);
  EXPECT_EQ((Currency::parse("-10") / Currency::parse("3")).raw(), -33333);
  // Division by a default-constructed Currency throws domain_error.
  EXPECT_THROW(Currency::parse("1") / Currency(), std::domain_error);
  EXPECT_THROW(Currency::fromRaw(INT64_MAX) + Currency::fromRaw(1), std::overflow_error);
}

TEST(Currency, ExactExpressionRoundsOnceAtTheEnd) {
  // 10.0123 x 3 / 100 x 2 = 0.600738 -> 0.6007; step-wise rounding would give 0.6008
  Currency fee = (Exact(Currency::parse("10.0123")) * 3 / 100 * 2).round();
  EXPECT_EQ(fee, Currency::parse("0.6007"));
  // Rounding 1 / 3 first would give 0.3333 and then 0.9999; the exact expression gives back 1.
  EXPECT_EQ((Exact(Currency::parse("1")) / 3 * 3).round(), Currency::parse("1"));
  EXPECT_EQ(Exact::ratio(1, 20000).round().raw(), 0);   // 0.00005 -> 0
  EXPECT_EQ(Exact::ratio(3, 20000).round().raw(), 2);   // 0.00015 -> 0.0002
  EXPECT_EQ(Exact::ratio(-3, 20000).round().raw(), -2);
  EXPECT_TRUE(Exact(Currency::parse("0.5")) < Exact(1));
}

TEST(Currency, RoundToAndFromDouble) {
  EXPECT_EQ(Currency::parse("10.075").roundTo(2), Currency::parse("10.08"));
  // 10.085 is a tie and goes down to the even 10.08.
  EXPECT_EQ(Currency::parse("10.085").roundTo(2), Currency::parse("10.08"));
  EXPECT_EQ(Currency::parse("2.5").roundTo(0), Currency::parse("2"));
  EXPECT_EQ(Currency::fromDouble(1.23456), Currency::parse("1.2346"));
  EXPECT_EQ(Currency::fromDouble(-0.5), Currency::parse("-0.5"));
}
