#pragma once
// Text conversions of the codec (private to it) that the program's common
// text helpers lack: UTF-8 to and from the UTF-16 code units of WideString
// values. (AnsiString values go through common/AnsiText.h.)
//
// Nothing here throws on bad input: malformed UTF-8 and lone surrogates
// become U+FFFD.

#include <string>
#include <string_view>

namespace tonvel::Internal {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

bool isValidUtf8(std::string_view text);
// The text with every malformed byte replaced by U+FFFD.
std::string repairUtf8(std::string_view text);

} // namespace tonvel::Internal
