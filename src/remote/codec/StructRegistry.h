#pragma once
// Structure types by name, so that a structure read from a message is created
// as the type its name says (which may derive from the declared type).
// Every type declared with TONVEL_REMOTE_STRUCT registers itself before main.
//
// Throws: std::logic_error from add() when another type already has the name.

#include <string_view>

namespace tonvel {

class StructType;

class StructRegistry {
public:
  // Returns true, so it can initialize a static flag.
  static bool add(const StructType& type);
  // Case-blind lookup; nullptr when unknown.
  static const StructType* find(std::string_view name);
};

} // namespace tonvel
