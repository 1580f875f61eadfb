/*
 * Decodes and encodes UTF-8 one character at a time. Utf8Length and Utf8Prefix walk the text with
 * DecodeUtf8At. A malformed byte advances them by exactly one, and every step takes at least one
 * byte, so their loops always end.
 */
#include "common/Utf8.h"

namespace tonvel {

Utf8Char DecodeUtf8At(std::string_view text, size_t pos) noexcept {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  // Every rejection below returns this value: the lead byte alone, so callers step one byte past
  // it.
  Utf8Char invalid{lead, 1, false};
  if (lead < 0x80) return {lead, 1, true};
  size_t length;
  char32_t code, minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return invalid;
  }
  // A sequence cut off by the end of the text is rejected rather than read past the end.
  if (text.size() - pos < length) return invalid;
  for (size_t i = 1; i < length; ++i) {
    unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return invalid;
    code = (code << 6) | (b & 0x3F);
  }
  // Overlong forms fail the minimum check, e.g. C0 80 decodes to 0, which is below 0x80.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return invalid;
  return {code, length, true};
}

// Chooses the form by range: one byte below 0x80, two below 0x800, three below 0x10000, else four.
// E.g. 0xE9 gives C3 A9.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

size_t Utf8Length(std::string_view text) noexcept {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); pos += DecodeUtf8At(text, pos).length) ++count;
  return count;
}

std::string_view Utf8Prefix(std::string_view text, size_t count) noexcept {
  // No more bytes than characters allowed: nothing to cut.
  if (text.size() <= count) return text;
  size_t pos = 0;
  // Stops after `count` characters or at the end, never inside a character. E.g. "aé" (3 bytes)
  // with count 1 gives one byte.
  while (count > 0 && pos < text.size()) {
    pos += DecodeUtf8At(text, pos).length;
    --count;
  }
  return text.substr(0, pos);
}

} // namespace tonvel
