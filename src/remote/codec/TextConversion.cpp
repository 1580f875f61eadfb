/*
 * Converts text between UTF-8 and UTF-16, and checks or repairs UTF-8. Every UTF-8 pass walks the
 * input with DecodeUtf8At and moves on by the length it reports. A malformed sequence is therefore
 * stepped over and becomes U+FFFD instead of ending the loop.
 */
#include "remote/codec/TextConversion.h"

#include "common/Utf8.h"

namespace tonvel::Internal {

namespace {
constexpr char32_t Replacement = 0xFFFD;
} // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = DecodeUtf8At(utf8, i);
    i += c.length;
    const char32_t cp = c.valid ? c.code : Replacement;
    // Code points above the BMP become a surrogate pair. For example, U+1F600 minus 0x10000 is
    // 0xF600, which gives a high unit of 0xD83D (0xD800 + 0x3D) and a low unit of 0xDE00 (0xDC00 +
    // 0x200).
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t u = s[i];
    // A high surrogate directly followed by a low one is a pair; both units are consumed.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      AppendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{s[i + 1]} - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      AppendUtf8(out, Replacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8At(text, i);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
}

std::string repairUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8At(text, i);
    // Valid sequences are copied byte for byte, not re-encoded.
    if (c.valid)
      out.append(text.substr(i, c.length));
    else
      AppendUtf8(out, Replacement);
    i += c.length;
  }
  return out;
}

} // namespace tonvel::Internal
