/*
 * Sums cart lines one at a time through AddLine, keeping each total twice: for the quantity asked
 * and for the pieces the warehouse can deliver. ApplyPackagingSteps reads the wholeness share the
 * added lines reached, so it belongs after the last AddLine.
 */
#include "client/orders/TOrderTotals.h"

namespace tonvel {

namespace {

Currency withVat(int64_t qty, Currency price, Currency vat) {
  // Computed exactly and rounded once: 3 pieces at 10 with 21 per cent VAT give 10 × 3 × 121 / 100
  // = 36.3.
  return (Exact(price) * Exact(qty) * (Exact(100) + Exact(vat)) / Exact(100)).round();
}

} // namespace

void TOrderTotals::AddLine(const TCartLine& line, Currency budgetPercent) {
  const int64_t qty = line.Mnoz;
  const int64_t avail = line.Available();
  BaseTotal += line.Cena1 * qty;
  BaseTotalAvail += line.Cena1 * avail;
  FinalTotal += line.Cena * qty;
  FinalTotalAvail += line.Cena * avail;
  VatTotal += withVat(qty, line.Cena, line.DPH);
  VatTotalAvail += withVat(avail, line.Cena, line.DPH);
  WeightTotal += line.Hmotnost * qty;
  WeightTotalAvail += line.Hmotnost * avail;
  PointsTotal += line.Body;
  PackagingFee += line.PackagingFee;
  if (line.BudgetPriceAllowed) {
    const Currency p = line.BudgetPriceApplied ? line.OrigFinalPrice : line.Cena;
    // Budget is earned only on deliverable pieces, at the price before the budget price when one
    // was applied.
    BudgetAllowed += (Exact(p) * Exact(avail) * Exact(budgetPercent) / Exact(100)).round();
  }
  if (line.BudgetPriceApplied) BudgetApplied += (line.OrigFinalPrice - line.Cena) * qty;
  ItemsQtySum += qty;
  // A product without a package size counts as sold by the piece: every
  // piece is a whole package.
  const int64_t baleni = line.Baleni > 0 ? line.Baleni : 1;
  // Only full packages count: 14 pieces in packages of 6 add 12.
  ItemsQtyWhole += baleni * (qty / baleni);
  // Recomputed from the running sums after every line: 12 whole of 14 pieces give 1200 / 14 =
  // 85.7143 per cent.
  WholenessFactor =
      ItemsQtySum != 0 ? Exact::ratio(static_cast<int128>(ItemsQtyWhole) * 100, ItemsQtySum).round()
                       : Currency();
}

void TOrderTotals::ApplyPackagingSteps(std::span<const TPackagingStep> steps) {
  // An empty cart has no broken packages to charge for.
  if (ItemsQtySum == 0) return;
  const int64_t level = WholenessFactor.trunc();
  for (const TPackagingStep& s : steps) {
    // Relies on ascending levels. The last step at or below the truncated factor sets the rate,
    // and when none is reached PackagingRate keeps the value it had.
    if (s.Level > level) break;
    PackagingRate = s.Rate;
  }
}

} // namespace tonvel
