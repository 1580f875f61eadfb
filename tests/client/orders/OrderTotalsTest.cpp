// The order totals worked out by hand: available quantities, wholeness,
// the surcharge steps and the discount budget.
#include "client/orders/TOrderTotals.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonvel {
namespace {

Currency C(const char* text) { return Currency::parse(text); }

// Builds a cart line from ordered quantity Mnoz, stock Disp, prices Cena1 and Cena and package
// size Baleni (default 1); the cases below show Cena1 feeding the base totals and Cena the final
// ones.
TCartLine line(int32_t mnoz, int32_t disp, const char* cena1, const char* cena, int32_t baleni = 1) {
  TCartLine l;
  l.Mnoz = mnoz;
  l.Disp = disp;
  l.Cena1 = C(cena1);
  l.Cena = C(cena);
  l.Baleni = baleni;
  return l;
}

TEST(OrderTotalsTest, OrderedAndAvailableQuantitiesAddUpSeparately) {
  struct Case {
    const char* name;
    TCartLine l;
    const char* base;
    const char* baseAvail;
    const char* finalAvail;
  };
  // The available quantity is Disp capped at Mnoz: 4 × 2.5 = 10 and 4 × 2 = 8; 3 of 50 gives 3 ×
  // 2.5 = 7.5 and 3 × 2 = 6; negative stock is counted as it is, −2 × 10 = −20 and −2 × 9 = −18.
  // In every case BaseTotal uses the ordered quantity.
  const Case cases[] = {
      {"10 ordered, 4 available", line(10, 4, "2.5", "2"), "25", "10", "8"},
      {"more available than ordered", line(3, 50, "2.5", "2"), "7.5", "7.5", "6"},
      {"negative stock counts negative", line(5, -2, "10", "9"), "50", "-20", "-18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOrderTotals t;
    t.AddLine(c.l, Currency());
    EXPECT_EQ(t.BaseTotal, C(c.base));
    EXPECT_EQ(t.BaseTotalAvail, C(c.baseAvail));
    EXPECT_EQ(t.FinalTotalAvail, C(c.finalAvail));
  }
}

TEST(OrderTotalsTest, VatWeightAndPointsAreSummedPerLineRoundedOnce) {
  TCartLine a = line(3, 3, "1", "0.3333");
  a.DPH = C("21");
  a.Hmotnost = C("1.25");
  a.Body = C("0.5");
  TCartLine b = line(7, 2, "1", "1.1111");
  b.DPH = C("20");
  b.Hmotnost = C("0.75");
  b.Body = C("1.25");
  // VAT is rounded to four places per line before the lines are added, so the totals are sums of
  // already rounded line values, not a rounding of the exact sum.
  TOrderTotals t;
  t.AddLine(a, Currency());
  t.AddLine(b, Currency());
  // 3 x 0.3333 x 1.21 = 1.209879 -> 1.2099; 7 x 1.1111 x 1.2 = 9.33324 -> 9.3332
  EXPECT_EQ(t.VatTotal, C("10.5431"));
  // 2 x 1.1111 x 1.2 = 2.66664 -> 2.6666
  EXPECT_EQ(t.VatTotalAvail, C("3.8765"));
  // Weight is multiplied by quantity: 3 × 1.25 + 7 × 0.75 = 9 ordered, and 3 × 1.25 + 2 × 0.75 =
  // 5.25 available.
  EXPECT_EQ(t.WeightTotal, C("9"));
  EXPECT_EQ(t.WeightTotalAvail, C("5.25"));
  // Points are not multiplied by quantity; the expected total is the two Body values added, 0.5 +
  // 1.25.
  EXPECT_EQ(t.PointsTotal, C("1.75"));
}

TEST(OrderTotalsTest, WholenessCountsPiecesInWholePackages) {
  TOrderTotals t;
  t.AddLine(line(6, 6, "1", "1", 6), Currency());
  t.AddLine(line(8, 8, "1", "1", 6), Currency());
  // Only full packages count as whole: 6 of size 6 is one package, 8 is one package and two loose
  // pieces, so 12 of 14 are whole and 12 / 14 = 85.714285… rounds to 85.7143.
  EXPECT_EQ(t.ItemsQtySum, 14);
  EXPECT_EQ(t.ItemsQtyWhole, 12);
  EXPECT_EQ(t.WholenessFactor, C("85.7143"));

  TOrderTotals noPackage;
  // With package size 0 the factor is 100, the same as a cart made only of whole packages.
  noPackage.AddLine(line(5, 5, "1", "1", 0), Currency());
  EXPECT_EQ(noPackage.WholenessFactor, C("100")) << "a product without package size is sold by the piece";
}

TEST(OrderTotalsTest, TheSurchargeRateIsThatOfTheHighestLevelReached) {
  // Each step pairs a wholeness threshold with a rate. The applied rate belongs to the highest
  // threshold not above the factor: 85.7143 takes 3, 49.9999 stays on 5, and 50 itself already
  // reaches the 50 step.
  const std::vector<TPackagingStep> steps = {{0, C("5")}, {50, C("3")}, {90, C("0")}};
  struct Case {
    const char* wholeness;
    const char* rate;
  };
  for (const Case& c : {Case{"85.7143", "3"}, Case{"90", "0"}, Case{"100", "0"}, Case{"49.9999", "5"},
                        Case{"50", "3"}, Case{"0", "5"}}) {
    SCOPED_TRACE(c.wholeness);
    TOrderTotals t;
    // A nonzero piece count is set by hand because an empty cart gets no rate at all.
    t.ItemsQtySum = 100;
    t.WholenessFactor = C(c.wholeness);
    t.ApplyPackagingSteps(steps);
    EXPECT_EQ(t.PackagingRate, C(c.rate));
  }
  TOrderTotals none;
  none.ItemsQtySum = 100;
  none.WholenessFactor = C("80");
  none.ApplyPackagingSteps(std::vector<TPackagingStep>{{90, C("2")}});
  EXPECT_EQ(none.PackagingRate, Currency()) << "no level reached";
}

TEST(OrderTotalsTest, BudgetEarnedOnAvailablePiecesAndUsedOnOrderedOnes) {
  // AddLine's second argument, 10 %, is the budget share: the plain line earns it on its 4
  // available pieces at its price 8, the budget line on OrigFinalPrice 18, and a line without
  // BudgetPriceAllowed earns nothing.
  TCartLine plain = line(10, 4, "10", "8");
  plain.BudgetPriceAllowed = true;
  TCartLine budget = line(5, 5, "20", "15");
  budget.BudgetPriceAllowed = true;
  budget.BudgetPriceApplied = true;
  budget.OrigFinalPrice = C("18");
  TCartLine notAllowed = line(3, 3, "10", "10");
  TOrderTotals t;
  for (const TCartLine& l : {plain, budget, notAllowed}) t.AddLine(l, C("10"));
  // 4 x 8 x 10 % = 3.2; 5 x 18 x 10 % = 9
  EXPECT_EQ(t.BudgetAllowed, C("12.2"));
  // 5 x (18 - 15)
  EXPECT_EQ(t.BudgetApplied, C("15"));
  // The remainder is allowed minus applied and can go below zero: 12.2 − 15 = −2.8.
  EXPECT_EQ(t.BudgetRemaining(), C("-2.8"));
}

TEST(OrderTotalsTest, AnEmptyCartHasNothingAndNoSurchargeRate) {
  TOrderTotals t;
  // Even a step at threshold 0 gives no rate with no pieces, and the wholeness factor stays zero
  // rather than the 100 of a package-less line.
  t.ApplyPackagingSteps(std::vector<TPackagingStep>{{0, C("5")}});
  EXPECT_EQ(t.ItemsQtySum, 0);
  EXPECT_EQ(t.WholenessFactor, Currency());
  EXPECT_EQ(t.PackagingRate, Currency());
  EXPECT_EQ(t.BaseTotal, Currency());
}

} // namespace
} // namespace tonvel
