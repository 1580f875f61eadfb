#pragma once
// A field of a table looked up by name on its first use and kept: code that
// reads the same few fields for every product row should not search the
// names each time. Field objects live as long as their table; one that a
// load left unbound (its column gone or of another type) is looked up again.
//
// Throws: what TCustomMemTable::FieldByName throws for an unknown name.

#include <string_view>

#include "store/TCustomMemTable.h"
#include "store/TField.h"

namespace tonvel {

class TFieldRef {
public:
  TFieldRef(TCustomMemTable& table, std::string_view name) : table_(&table), name_(name) {}

  TField& operator*() const {
    if (!field_ || !field_->IsBound()) field_ = &table_->FieldByName(name_);
    return *field_;
  }
  TField* operator->() const { return &**this; }

private:
  TCustomMemTable* table_;
  std::string_view name_;  // a literal: it outlives the reference
  mutable TField* field_ = nullptr;
};

} // namespace tonvel
