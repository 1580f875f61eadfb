#pragma once
// The owning list of warehouses and the process-wide GlobalStockList.
// Throws nothing but std::bad_alloc.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/TStock.h"

namespace tonvel {

class TStockList {
public:
  TStock& AddItem(int32_t cis, std::string_view name, std::string_view shortName, std::string_view fieldName,
                  std::string_view docRada, std::string_view docStr, std::vector<int32_t> childList = {});
  // The first warehouse with that number, or nullptr.
  TStock* FindItem(int32_t cis) const;
  // The first warehouse whose FieldName occurs anywhere in `fieldName`,
  // ignoring case ("VyprSKL_SBB" finds "SKL_SBB"), or nullptr.
  TStock* FindItem(std::string_view fieldName) const;
  TStock* FindItem(const char* fieldName) const { return FindItem(std::string_view(fieldName)); }
  int Count() const { return static_cast<int>(items_.size()); }
  TStock& Items(int i) const { return *items_.at(static_cast<size_t>(i)); }
  void Clear() { items_.clear(); }

private:
  std::vector<std::unique_ptr<TStock>> items_;
};

// The program's one warehouse list, made on first use with the single
// warehouse of this edition: 10 "Banská Bystrica" ("Bystrica", field
// "SKL_SBB", series "BE", document string "BB").
TStockList& GlobalStockList();

} // namespace tonvel
