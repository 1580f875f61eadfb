#pragma once
// What merging a file into the cart would do, line by line, before any line
// enters the cart: the product each line names (or why none), the
// quantities before and after, today's price beside the stored one, stock
// and whole-package rounding. Applying it merges exactly what it showed.
//
// Throws: nothing.

#include "common/Currency.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tonvel {

enum class TMergeLineStatus {
  mlsMerge,        // the product was found; the line merges
  mlsUnknownKey,   // no product has this bar code or short code
  mlsEmptyKey,     // the line names no product
  mlsBadQuantity,  // the quantity is not a number
  mlsProductGone,  // a saved order's product is no longer offered
  mlsFractionQty,  // the quantity is not whole pieces
  mlsNegativeQty,
  mlsQtyTooLarge,  // the quantity is beyond what a cart line holds
  mlsSumTooLarge,  // added to the cart's quantity it would be beyond that
};

struct TMergePreviewLine {
  int32_t LineNo = 0;        // 1-based line of the file, or item of the order
  std::string Raw;           // the line as it stands in the file
  std::string Key;           // bar code, short code or product number
  TMergeLineStatus Status = TMergeLineStatus::mlsMerge;
  int32_t Cis = 0;
  std::string Zkr;
  std::string Naz;
  Currency Qty;              // the line's quantity
  Currency InCart;           // the cart's quantity before this line
  bool Duplicate = false;    // the product is in the cart already (or an earlier line put it there)
  Currency AfterAdd;         // the cart's quantity after this line when duplicates add up
  Currency AfterKeep;        // the same when duplicates keep the cart's quantity
  Currency Rounded;          // AfterAdd rounded up to whole packages as sending would (same when no rule)
  Currency Price;            // today's price of the product for this customer
  std::optional<Currency> StoredPrice;  // the price the saved order recorded
  bool BudgetPrice = false;  // the saved order's price is a budget price
  int32_t Available = 0;     // in stock in the current warehouse

  bool Merges() const { return Status == TMergeLineStatus::mlsMerge; }
};

struct TMergePreview {
  std::string Source;   // the file's name
  std::vector<TMergePreviewLine> Lines;

  int Skipped() const;
  int Duplicates() const;
  // The reason of a skipped line as the user reads it; empty for a line that merges.
  static std::string ReasonText(const TMergePreviewLine& line);
  // mlsMerge for a quantity a cart line can hold, else why not.
  static TMergeLineStatus QtyStatus(Currency qty);
};

} // namespace tonvel
