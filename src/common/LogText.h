#pragma once
// Text from outside (server messages, names read from the wire) made fit for
// one log line: valid UTF-8 with every control character shown as an escape,
// so it can neither start a forged entry nor make the file unreadable.
//
//   "\r" "\n" "\t"   for carriage return, line feed and tab
//   "\xHH"           for other control characters (C0, DEL, C1) and for
//                    each byte that is not part of valid UTF-8
//   "\u2028" "\u2029" for the Unicode line and paragraph separators
//
// Throws: nothing but std::bad_alloc.

#include <string>
#include <string_view>

namespace tonvel {

std::string LogSafeText(std::string_view text);

} // namespace tonvel
