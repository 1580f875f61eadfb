#pragma once
// The complete list of the wire types of the three services. Referencing it
// keeps every contract structure linked and registered by name, so that a
// structure read from a message is created as its own class; tests walk it
// to check each type.

#include "remote/codec/EnumType.h"
#include "remote/codec/StructType.h"

#include <span>

namespace tonvel {

std::span<const StructType* const> contractStructTypes();
std::span<const EnumType* const> contractEnumTypes();

} // namespace tonvel
