#pragma once
// Grid layouts of the catalogue tables: which fields a grid shows, in which
// order, with which caption, width, minimum width, display format and hint.
// A layout is applied after ResetFields (every field hidden); fields it does
// not name stay hidden.
//
// Throws: nothing of its own; a layout naming a field the table lacks skips
// that field (RestoreField does nothing for it).

#include <cstdint>
#include <span>
#include <string_view>

namespace tonvel {

class TMemTable;

struct TColumnLayout {
  std::string_view FieldName;
  std::string_view Label;
  int Width;       // characters, 0 = not set
  int MinWidth;    // characters, 0 = not set
  std::string_view Format;  // taken only by numeric and date fields
  std::string_view Hint;
};

enum class TGridLayout : uint8_t {
  glNone,           // no columns
  glUserGrid,       // vtUserGrid
  glBackup,         // vtBackup
  glHistory,        // vtHistory
  glProduct,        // vtProduct
  glProductOrder,   // vtProductOrder
  glProdSale,       // vtProdSale
  glAction,         // vtActionSet, vtGoodsFree
  glActionSetSale,  // vtActionSetSale
  glActionSetItem,  // vtActionSetItem
  glGoodsFreeGift,  // vtGoodsFreeGift
  glGoodsFreeItem,  // vtGoodsFreeItem
  glDocument1,      // document type 1 (vtDocList)
  glDocument2,      // document type 2 (vtSaldo, vtDocList)
  glCustomer,       // document type 201 (vtCustomer)
};

// The columns of `layout`, in grid order.
std::span<const TColumnLayout> GridColumns(TGridLayout layout);

// RestoreField for every column of `layout` (visible, writable, tag 1).
void ApplyGridLayout(TMemTable& table, TGridLayout layout);

// The layout a result table takes for a document type: 1, 2 and 201 have
// one; any other type gives glNone.
TGridLayout DocTypeLayout(int docType);

// The arrangement of a result table for `docType`: ResetFields and the
// layout of that type; a type without a layout leaves the table unchanged.
void InitMemTable(TMemTable& table, int docType);

} // namespace tonvel
