#pragma once
// Trimming as the program has always done it: every character with a code
// of 32 or below (spaces, tabs, line breaks, control characters) counts as
// blank at either end. Bytes of multi-byte UTF-8 characters are never blank.
//
// Throws: nothing.

#include <string>
#include <string_view>

namespace tonvel {

std::string_view TrimView(std::string_view text) noexcept;
inline std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

} // namespace tonvel
