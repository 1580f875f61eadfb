/*
 * Turns raw text-file bytes into UTF-8. A UTF-8 byte-order mark is dropped, a UTF-16 mark selects
 * conversion in that byte order, and bytes without a mark pass through unchanged.
 */
#include "common/UnicodeText.h"

#include "common/Utf8.h"

namespace tonvel {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Each pair of bytes forms one 16-bit unit. A high surrogate followed by a low one joins into one
// character, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
std::string fromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t i) -> char32_t {
    const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    return static_cast<char32_t>(hi << 8 | lo);
  };
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? Replacement : u);
  }
  // An odd byte count leaves one last byte that forms no unit.
  if (i < bytes.size()) AppendUtf8(out, Replacement);
  return out;
}

} // namespace

std::string DecodeUnicodeText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return fromUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return fromUtf16(bytes.substr(2), true);
  return std::string(bytes);
}

} // namespace tonvel
