/*
 * Trims bytes 0 to 32 from both ends. Bytes of 0x80 and above are never trimmed, so UTF-8
 * characters stay whole.
 */
#include "common/TextTrim.h"

namespace tonvel {

namespace {
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
} // namespace

std::string_view TrimView(std::string_view text) noexcept {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

} // namespace tonvel
