/*
 * Keeps grid-column metadata entries in insertion order and finds them by name, ignoring case.
 */
#include "store/TFieldsExtension.h"

#include "common/TextCase.h"

namespace tonvel {

TFieldExtension& TFieldsExtension::Add(std::string_view fieldName, std::string_view columnHint, int baseWidth, int minWidth,
                                       int maxWidth) {
  // Each entry lives on the heap, so the returned reference survives later Adds until Clear.
  auto e = std::make_unique<TFieldExtension>();
  e->FFieldName = fieldName;
  e->FColumnHint = columnHint;
  e->FBaseWidth = baseWidth;
  e->FMinWidth = minWidth;
  e->FMaxWidth = maxWidth;
  FItems.push_back(std::move(e));
  return *FItems.back();
}

const TFieldExtension* TFieldsExtension::Find(std::string_view fieldName) const {
  // A linear scan in which the first matching entry wins.
  for (const auto& e : FItems)
    if (SameText(e->FFieldName, fieldName)) return e.get();
  return nullptr;
}

} // namespace tonvel
