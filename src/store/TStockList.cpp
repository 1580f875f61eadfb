/*
 * Keeps warehouses in a list and finds them by number or by a field-name fragment. It also builds
 * the process-wide list on first use. Each TStock is heap-allocated through unique_ptr, so the
 * reference from AddItem and the pointers from FindItem survive later appends and last until
 * Clear. Both lookups scan in insertion order and return the first match.
 */
#include "store/TStockList.h"

#include "common/TextCase.h"

namespace tonvel {

void TStock::Assign(const TStock& source) {
  Cis = source.Cis;
  Name = source.Name;
  DocStr = source.DocStr;
  DocRada = source.DocRada;
  FieldName = source.FieldName;
  ChildList = source.ChildList;
}

TStock& TStockList::AddItem(int32_t cis, std::string_view name, std::string_view shortName, std::string_view fieldName,
                            std::string_view docRada, std::string_view docStr, std::vector<int32_t> childList) {
  auto s = std::make_unique<TStock>();
  s->Cis = cis;
  s->Name = name;
  s->ShortName = shortName;
  s->FieldName = fieldName;
  s->DocRada = docRada;
  s->DocStr = docStr;
  s->ChildList = std::move(childList);
  items_.push_back(std::move(s));
  // The reference points at the heap object, not the vector slot, so it stays valid when the
  // vector reallocates.
  return *items_.back();
}

TStock* TStockList::FindItem(int32_t cis) const {
  for (const auto& s : items_)
    if (s->Cis == cis) return s.get();
  return nullptr;
}

TStock* TStockList::FindItem(std::string_view fieldName) const {
  // ContainsText is given the searched name first, so a stored FieldName that is a substring of
  // another can match before the longer one.
  for (const auto& s : items_)
    if (ContainsText(fieldName, s->FieldName)) return s.get();
  return nullptr;
}

TStockList& GlobalStockList() {
  // A function-local static is built once, and C++ makes its first-use initialization thread-safe.
  static TStockList list = [] {
    TStockList l;
    l.AddItem(10, "Banská Bystrica", "Bystrica", "SKL_SBB", "BE", "BB");
    return l;
  }();
  return list;
}

} // namespace tonvel
