#pragma once
// Text conversions of the codec (private to it): the program's UTF-8 to and
// from the 8-bit ANSI code page of AnsiString values, and to and from the
// UTF-16 code units of WideString values.
//
// None of these throws on bad input: characters the code page lacks become
// '?', undefined ANSI bytes become the code point of the same number (as
// Windows does), malformed UTF-8 or lone surrogates become U+FFFD.
// Throws: std::runtime_error when the code page is not known to iconv.

#include <string>
#include <string_view>

namespace tonvel::Internal {

// The ANSI code page of the distributor's machines.
inline constexpr const char* AnsiCodePage = "WINDOWS-1250";

std::string utf8ToAnsi(std::string_view utf8, const char* codePage = AnsiCodePage);
std::string ansiToUtf8(std::string_view ansi, const char* codePage = AnsiCodePage);

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

bool isValidUtf8(std::string_view text);

} // namespace tonvel::Internal
