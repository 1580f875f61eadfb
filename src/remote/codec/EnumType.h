#pragma once
// The description of a remote enumeration: its name and its value names in
// order (the wire carries the ordinal). Declared with TONVEL_REMOTE_ENUM,
// see RemoteTypes.h.
//
// Throws: std::out_of_range from valueName() for an ordinal out of range.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

class EnumType {
public:
  // valueList: the names separated by commas, as the macro stringizes them.
  EnumType(std::string name, std::string_view valueList);

  const std::string& name() const { return name_; }
  std::size_t size() const { return values_.size(); }
  const std::string& valueName(std::size_t ordinal) const { return values_.at(ordinal); }
  // Ordinal of a value name, or -1.
  int ordinalOf(std::string_view valueName) const;

private:
  std::string name_;
  std::vector<std::string> values_;
};

} // namespace tonvel
