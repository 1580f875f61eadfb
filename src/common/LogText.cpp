/*
 * Walks the text one UTF-8 character at a time, rewriting each control character, line or
 * paragraph separator and undecodable byte as a printable escape and copying every other
 * character's bytes unchanged.
 */
#include "common/LogText.h"

#include "common/Utf8.h"

namespace tonvel {

namespace {

void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  out += prefix;
  // Digits are emitted high nibble first: 0x1B with 2 digits gives "1B", 0x2028 with 4 gives
  // "2028".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += Hex[(value >> shift) & 0xF];
}

} // namespace

std::string LogSafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8At(text, i);
    if (!c.valid) appendHex(out, "\\x", static_cast<unsigned char>(text[i]), 2);
    else if (c.code == U'\r') out += "\\r";
    else if (c.code == U'\n') out += "\\n";
    else if (c.code == U'\t') out += "\\t";
    else if (c.code < 0x20 || (c.code >= 0x7F && c.code <= 0x9F)) appendHex(out, "\\x", static_cast<unsigned>(c.code), 2);
    else if (c.code == 0x2028 || c.code == 0x2029) appendHex(out, "\\u", static_cast<unsigned>(c.code), 4);
    else out.append(text.substr(i, c.length));
    i += c.length;
  }
  return out;
}

} // namespace tonvel
