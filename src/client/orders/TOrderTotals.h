#pragma once
// The order totals of the cart: what the customer asked for, what the
// current warehouse can deliver, the discount budget earned and used, and
// how much of the order comes in whole packages (which decides the
// surcharge for broken packages).
//
// Each line's product is rounded to a ten-thousandth as it is added, so the
// totals are the sums the customer can check line by line.
//
// Throws: std::overflow_error when a sum leaves the Currency range.

#include "common/Currency.h"

#include <cstdint>
#include <span>

namespace tonvel {

// The values of one cart line the totals read.
struct TCartLine {
  int32_t Mnoz = 0;
  int32_t Disp = 0;
  int32_t Baleni = 0;
  Currency DPH;
  Currency Body;
  Currency Hmotnost;
  Currency PackagingFee;
  Currency Cena1;
  Currency OrigFinalPrice;
  Currency Cena;
  bool BudgetPriceAllowed = false;
  bool BudgetPriceApplied = false;

  // The pieces the warehouse can deliver: the stock, at most the quantity
  // (negative when the stock is).
  int32_t Available() const { return Disp < Mnoz ? Disp : Mnoz; }
};

// One step of the surcharge table: from `Level` per cent of pieces in whole
// packages up, `Rate` per cent is charged on broken packages.
struct TPackagingStep {
  int32_t Level = 0;
  Currency Rate;
};

struct TOrderTotals {
  Currency BaseTotal;
  Currency BaseTotalAvail;
  Currency FinalTotal;
  Currency FinalTotalAvail;
  Currency VatTotal;
  Currency VatTotalAvail;
  Currency WeightTotal;
  Currency WeightTotalAvail;
  Currency PointsTotal;
  Currency BudgetAllowed;
  Currency BudgetApplied;
  int64_t ItemsQtySum = 0;
  int64_t ItemsQtyWhole = 0;
  Currency WholenessFactor;
  Currency PackagingRate;
  Currency PackagingFee;
  Currency ShippingFee;

  // Adds one line; `budgetPercent` is the share of a line's price the
  // customer earns into the discount budget.
  void AddLine(const TCartLine& line, Currency budgetPercent);
  // The rate of the highest level the wholeness reaches; `steps` in
  // ascending level. No step reached, or an empty cart, leaves 0.
  void ApplyPackagingSteps(std::span<const TPackagingStep> steps);
  // The budget still to spend (negative when overdrawn).
  Currency BudgetRemaining() const { return BudgetAllowed - BudgetApplied; }
};

} // namespace tonvel
