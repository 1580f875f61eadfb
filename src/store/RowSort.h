#pragma once
// Private to the table engine: putting rows in the order of an index.

#include <cstdint>
#include <span>
#include <vector>

#include "store/RowStore.h"

namespace tonvel::Internal {

struct KeyColumn {
  const ColumnDef* col;
  bool desc;
  bool ci;  // texts compared ignoring case
};

// True when `rows` (ascending row ids of the store) are already in the
// order of `key`, rows of equal keys in id order. Reads each key column
// once from end to end instead of row by row, so a file written in its
// index's order is recognised at about the cost of reading its key columns.
bool RowsInKeyOrder(const RowStore& store, std::span<const KeyColumn> key, const std::vector<uint32_t>& rows);

// Sorts `rows` (ascending row ids of the store) by `key`; rows of equal
// keys keep their order. Texts compared ignoring case are folded once per
// row; folded UTF-8 compares bytewise in the same order as CompareText.
// Rows already in order are only checked.
void SortRows(const RowStore& store, std::span<const KeyColumn> key, std::vector<uint32_t>& rows);

} // namespace tonvel::Internal
