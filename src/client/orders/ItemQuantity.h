#pragma once
// The quantity a cart line can hold, the same at every entry (the quantity
// dialog, an import file, a saved order, the scanner, merging duplicates):
// whole pieces from 0 up to the largest number the quantity dialog takes.
// Sums over the cart are 64-bit; the wire's piece counts of an order are
// 32-bit and checked before sending.
//
// Throws: nothing but std::bad_alloc.

#include "common/Currency.h"

#include <cstdint>
#include <string>

namespace tonvel {

inline constexpr int32_t MaxItemQty = 9999999;

enum class TQtyProblem {
  None,
  Fraction,    // not whole pieces
  Negative,
  TooLarge,    // beyond MaxItemQty
};

TQtyProblem CheckItemQty(Currency qty);
// Whether a line holding `inCart` can take `added` more.
bool ItemQtySumFits(Currency inCart, Currency added);
// MaxItemQty as the user reads it ("9 999 999").
std::string MaxItemQtyText();
// Why a line's quantity is refused, as the user reads it; empty for None.
std::string ItemQtyProblemText(TQtyProblem problem);
// Why adding to a line already in the cart is refused: the sum would pass MaxItemQty.
std::string ItemQtySumTooLargeText();

} // namespace tonvel
