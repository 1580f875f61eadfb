#pragma once
// Walking UTF-8 text one character at a time. Malformed input (stray
// continuation bytes, truncated or overlong sequences, surrogates, values
// above U+10FFFF) is reported byte by byte, never skipped silently.
//
// Throws: nothing but std::bad_alloc.

#include <cstddef>
#include <string>
#include <string_view>

namespace tonvel {

struct Utf8Char {
  char32_t code = 0;   // the character; the raw byte value when !valid
  size_t length = 1;   // bytes taken from the text (1 when !valid)
  bool valid = false;
};

// The character starting at byte `pos` (pos < text.size()).
Utf8Char DecodeUtf8At(std::string_view text, size_t pos) noexcept;
void AppendUtf8(std::string& out, char32_t code);
// Number of characters, each malformed byte counting as one.
size_t Utf8Length(std::string_view text) noexcept;
// The first `count` characters (whole characters only).
std::string_view Utf8Prefix(std::string_view text, size_t count) noexcept;

} // namespace tonvel
