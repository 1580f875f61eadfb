#pragma once
// File names that come from a server (document copies, update installers)
// are reduced to a plain base name, so they can only ever land inside the
// folder the program chose.

#include <string>
#include <string_view>

namespace tonvel {

// The last component after any '/' or '\', without control characters and
// leading dots or blanks; `fallback` when nothing usable is left.
std::string SafeBaseName(std::string_view serverName, std::string_view fallback);

} // namespace tonvel
