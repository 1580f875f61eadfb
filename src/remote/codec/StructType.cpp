/*
 * Compares names case-blind and builds each StructType's field lists once, at construction.
 * declared_ copies the base's list, then appends the type's own fields, rejecting a name already
 * present ignoring case. byName_ is a copy sorted with fieldNameLess, and wireFields() returns one
 * list or the other by WireFormat::StructFieldOrder.
 */
#include "remote/codec/StructType.h"

#include "remote/codec/WireFormat.h"

#include <algorithm>
#include <stdexcept>

namespace tonvel {

namespace {
// ASCII only: bytes outside a-z, non-ASCII ones included, compare by their raw value.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
} // namespace

bool fieldNameLess(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(upper(a[i]));
    const auto y = static_cast<unsigned char>(upper(b[i]));
    if (x != y) return x < y;
  }
  // A prefix sorts first: "Param" before "ParamID".
  return a.size() < b.size();
}

bool namesEqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

StructType::StructType(std::string name, const StructType* base, std::vector<Field> ownFields,
                       Factory create, Cloner clone)
    : name_(std::move(name)), base_(base), ownFields_(std::move(ownFields)), create_(create),
      clone_(clone) {
  // Inherited fields come first, so the duplicate check and findField() also cover the bases.
  if (base_) declared_ = base_->declared_;
  for (const Field& f : ownFields_) {
    for (const Field* seen : declared_)
      if (namesEqualIgnoringCase(seen->name(), f.name()))
        throw std::logic_error("structure " + name_ + " has the field " + f.name() + " twice");
    declared_.push_back(&f);
  }
  byName_ = declared_;
  // Example: ParamID, ParamName, ParamValue compare 'I' < 'N' < 'V' at their sixth letter and keep
  // that order.
  std::stable_sort(byName_.begin(), byName_.end(),
                   [](const Field* a, const Field* b) { return fieldNameLess(a->name(), b->name()); });
}

const std::vector<const Field*>& StructType::wireFields() const {
  return WireFormat::StructFieldOrder == WireFormat::FieldOrder::Name ? byName_ : declared_;
}

const Field* StructType::findField(std::string_view name) const {
  for (const Field* f : declared_)
    if (namesEqualIgnoringCase(f->name(), name)) return f;
  return nullptr;
}

bool StructType::isA(const StructType& other) const {
  // Walks up the base chain to the root, whose base_ is null.
  for (const StructType* t = this; t; t = t->base_)
    if (t == &other) return true;
  return false;
}

} // namespace tonvel
