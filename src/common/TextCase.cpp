/*
 * Case mapping for ASCII, Latin-1 and Latin Extended-A by code-point arithmetic. Comparison,
 * search and replace work on the folded form of each decoded character. Malformed bytes get codes
 * above the Unicode range, so they never equal a valid character.
 */
#include "common/TextCase.h"

#include "common/Utf8.h"

namespace tonvel {

namespace {

// Malformed bytes are kept apart from every real character.
constexpr char32_t MalformedBase = 0x110000;

char32_t foldedAt(std::string_view text, size_t pos, size_t& length) noexcept {
  Utf8Char ch = DecodeUtf8At(text, pos);
  length = ch.length;
  return ch.valid ? FoldChar(ch.code) : MalformedBase + ch.code;
}

template <typename Map>
std::string mapText(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    // Valid characters are re-encoded after mapping. At a malformed position, the raw byte
    // text[pos] is copied instead.
    Utf8Char ch = DecodeUtf8At(text, pos);
    if (ch.valid)
      AppendUtf8(out, map(ch.code));
    else
      out += text[pos];
    pos += ch.length;
  }
  return out;
}

} // namespace

char32_t LowerChar(char32_t c) noexcept {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // Latin-1 capitals sit 0x20 below their small letters; 0xD7 is excluded and stays as it is.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x130) return U'i';
  if (c == 0x178) return 0xFF;
  // Latin Extended-A pairs differ by one. In these runs the capital is even (0x10C lowers to
  // 0x10D); in the next line's runs it is odd.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? c + 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
  return c;
}

char32_t UpperChar(char32_t c) noexcept {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return U'I';
  if (c == 0x17F) return U'S';
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 1) ? c - 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
  return c;
}

char32_t FoldChar(char32_t c) noexcept {
  if (c == 0x17F) return U's';  // long s
  return LowerChar(c);
}

std::string UpperText(std::string_view text) { return mapText(text, UpperChar); }
std::string LowerText(std::string_view text) { return mapText(text, LowerChar); }

int CompareText(std::string_view a, std::string_view b) noexcept {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    size_t la, lb;
    // The byte indices are separate because equal folded characters can differ in UTF-8 length,
    // such as long s (2 bytes) against 's' (1 byte).
    char32_t ca = foldedAt(a, i, la), cb = foldedAt(b, j, lb);
    if (ca != cb) return ca < cb ? -1 : 1;
    i += la;
    j += lb;
  }
  // When one text is a prefix of the other, the longer one sorts after.
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool SameText(std::string_view a, std::string_view b) noexcept { return CompareText(a, b) == 0; }

std::pair<size_t, size_t> FindText(std::string_view text, std::string_view pattern,
                                   size_t from) noexcept {
  if (pattern.empty()) return {std::string_view::npos, 0};
  for (size_t start = from; start < text.size();) {
    size_t i = start, j = 0;
    while (i < text.size() && j < pattern.size()) {
      size_t li, lj;
      if (foldedAt(text, i, li) != foldedAt(pattern, j, lj)) break;
      i += li;
      j += lj;
    }
    // The length is measured in text, not in pattern, because folding can match sequences of
    // different byte lengths.
    if (j == pattern.size()) return {start, i - start};
    // On a miss the start moves by one whole character, not by one byte.
    start += DecodeUtf8At(text, start).length;
  }
  return {std::string_view::npos, 0};
}

bool ContainsText(std::string_view text, std::string_view pattern) noexcept {
  return FindText(text, pattern).first != std::string_view::npos;
}

std::string ReplaceText(std::string_view text, std::string_view pattern, std::string_view value) {
  std::string out;
  size_t pos = 0;
  for (;;) {
    auto [at, length] = FindText(text, pattern, pos);
    // An empty pattern returns npos at once, which keeps this loop from running forever and leaves
    // text unchanged.
    if (at == std::string_view::npos) break;
    out += text.substr(pos, at - pos);
    out += value;
    pos = at + length;
  }
  out += text.substr(pos);
  return out;
}

} // namespace tonvel
