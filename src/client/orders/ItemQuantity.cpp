/*
 * Validates one cart quantity and builds the user texts for each refusal. Each limit is
 * MaxItemQty, taken as a Currency, so checks and messages always agree.
 */
#include "client/orders/ItemQuantity.h"

#include "common/LocaleText.h"

namespace tonvel {

std::string MaxItemQtyText() { return FormatNumber(Currency::fromInt(MaxItemQty), 0); }

// The comparison is <=, so a sum of exactly 9999999 still fits.
bool ItemQtySumFits(Currency inCart, Currency added) { return inCart + added <= Currency::fromInt(MaxItemQty); }

TQtyProblem CheckItemQty(Currency qty) {
  // The order of checks decides the reported problem: -1.5 is Negative, not Fraction.
  if (qty < Currency()) return TQtyProblem::Negative;
  // A quantity differs from its truncation only when it has a fraction, as 2.5 does against 2.
  if (qty != Currency::fromInt(qty.trunc())) return TQtyProblem::Fraction;
  if (qty > Currency::fromInt(MaxItemQty)) return TQtyProblem::TooLarge;
  return TQtyProblem::None;
}

std::string ItemQtyProblemText(TQtyProblem problem) {
  switch (problem) {
  case TQtyProblem::None: return {};
  case TQtyProblem::Fraction: return "Množství položky není celé číslo";
  case TQtyProblem::Negative: return "Množství položky je záporné";
  case TQtyProblem::TooLarge: return "Množství položky je větší než " + MaxItemQtyText();
  }
  return {};
}

std::string ItemQtySumTooLargeText() {
  return "Množství položky by v košíku přesáhlo " + MaxItemQtyText();
}

} // namespace tonvel
