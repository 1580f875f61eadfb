/*
 * Folds and compares UTF-8 text case-insensitively for ASCII, Latin-1 and Latin Extended-A
 * letters. Every function here walks the text through nextCodePoint, so all of them treat
 * malformed input the same way: a bad or cut-off sequence yields its lead byte as one code point,
 * and scanning resumes at the next byte. foldCodePoint lowers a single code point, and the private
 * append encodes a changed code point back into UTF-8.
 */
#include "store/TextFold.h"

namespace tonvel::TextFold {

uint32_t foldCodePoint(uint32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  // Latin-1 capitals U+00C0..U+00DE sit 32 below their small letters; U+00D7, the multiplication
  // sign, has no case and is skipped.
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
  if (cp >= 0x100 && cp <= 0x17F) {
    // Latin Extended-A pairs capital/small as even/odd, except the runs
    // U+0139..U+0148 and U+0179..U+017E which pair odd/even; U+0130, U+0131,
    // U+0138, U+0149 and U+017F have no simple partner.
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp % 2 == 1) ? cp + 1 : cp;
    if (cp == 0x130 || cp == 0x131 || cp == 0x138 || cp == 0x149 || cp == 0x17F) return cp;
    // Ÿ (U+0178) lowers to ÿ in the Latin-1 range, outside the even/odd pattern.
    if (cp == 0x178) return 0xFF;
    // Example: Č is U+010C, which is even, so it folds to U+010D č; an odd small letter comes back
    // unchanged.
    return (cp % 2 == 0) ? cp + 1 : cp;
  }
  return cp;
}

uint32_t nextCodePoint(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) { ++i; return b0; }
  int len = 0;
  uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; }
  else { ++i; return b0; }
  // A lead byte that announces more bytes than remain is returned as itself.
  if (i + static_cast<size_t>(len) > s.size()) { ++i; return b0; }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) { ++i; return b0; }
    // Example: Č is C4 8C; C4 gives 0x04, and 0x8C adds 0x0C, so (0x04 << 6) | 0x0C = 0x10C.
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(len);
  return cp;
}

namespace {
void append(std::string& out, uint32_t cp) {
  if (cp < 0x80) out += static_cast<char>(cp);
  else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
} // namespace

std::string fold(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = i;
    const uint32_t cp = nextCodePoint(s, i);
    const uint32_t f = foldCodePoint(cp);
    // Unchanged code points copy their original bytes, so stray bytes pass through fold unchanged.
    if (f == cp) out.append(s.substr(start, i - start));
    else append(out, f);
  }
  return out;
}

int compareFolded(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const uint32_t x = foldCodePoint(nextCodePoint(a, i));
    const uint32_t y = foldCodePoint(nextCodePoint(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one folded text is a prefix of the other, the shorter one sorts first: "abc" against
  // "ABCd" gives -1.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

size_t codePointCount(std::string_view s) {
  size_t n = 0, i = 0;
  while (i < s.size()) { nextCodePoint(s, i); ++n; }
  return n;
}

std::string_view truncateCodePoints(std::string_view s, size_t maxChars) {
  size_t n = 0, i = 0;
  while (i < s.size() && n < maxChars) { nextCodePoint(s, i); ++n; }
  // With maxChars 0 the result is an empty view; the view points into s.
  return s.substr(0, i);
}

} // namespace tonvel::TextFold
