#pragma once
// Text files written by other programs: UTF-8 with or without a byte-order
// mark, or UTF-16 in either byte order with one. The program works in UTF-8.
//
// Throws: nothing but std::bad_alloc.

#include <string>
#include <string_view>

namespace tonvel {

// The text as UTF-8 without a byte-order mark. UTF-16 is recognised only by
// its mark; an unpaired surrogate or a dangling odd byte becomes U+FFFD.
std::string DecodeUnicodeText(std::string_view bytes);

} // namespace tonvel
