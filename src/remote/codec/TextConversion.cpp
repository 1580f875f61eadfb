#include "remote/codec/TextConversion.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace tonvel::Internal {

namespace {

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

class Iconv {
public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("text conversion not available: ") + from + " to " + to);
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts, calling onBad(out, in) for an unconvertible input sequence;
  // it appends a replacement and returns how many input bytes to skip.
  template <typename OnBad>
  std::string run(std::string_view in, OnBad onBad) {
    std::string out;
    out.reserve(in.size() * 2 + 8);
    char buf[1024];
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
      char* dst = buf;
      std::size_t room = sizeof buf;
      const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buf, static_cast<std::size_t>(dst - buf));
      if (r == static_cast<std::size_t>(-1)) {
        if (errno == E2BIG) continue;
        const std::size_t skip = onBad(out, std::string_view(src, left));
        src += skip;
        left -= skip;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

private:
  iconv_t cd_;
};

std::size_t utf8SequenceLength(std::string_view s) {
  // Length of the (possibly malformed) sequence at the start, at least 1.
  const unsigned char c = static_cast<unsigned char>(s[0]);
  std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  std::size_t k = 1;
  while (k < n && k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) ++k;
  return k;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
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

// Decodes one code point at s[i], advancing i; malformed input gives U+FFFD.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) { ++i; return c; }
  std::size_t n;
  char32_t cp, min;
  if (c >= 0xC2 && c < 0xE0) { n = 2; cp = c & 0x1F; min = 0x80; }
  else if (c >= 0xE0 && c < 0xF0) { n = 3; cp = c & 0x0F; min = 0x800; }
  else if (c >= 0xF0 && c < 0xF5) { n = 4; cp = c & 0x07; min = 0x10000; }
  else { ++i; return 0xFFFD; }
  if (i + n > s.size()) { i += utf8SequenceLength(s.substr(i)); return 0xFFFD; }
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) { i += k; return 0xFFFD; }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += n;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

} // namespace

std::string utf8ToAnsi(std::string_view utf8, const char* codePage) {
  if (isAscii(utf8)) return std::string(utf8);
  Iconv cv((std::string(codePage) + "//TRANSLIT").c_str(), "UTF-8");
  return cv.run(utf8, [](std::string& out, std::string_view rest) {
    out += '?';
    return utf8SequenceLength(rest);
  });
}

std::string ansiToUtf8(std::string_view ansi, const char* codePage) {
  if (isAscii(ansi)) return std::string(ansi);
  Iconv cv("UTF-8", codePage);
  return cv.run(ansi, [](std::string& out, std::string_view rest) {
    appendUtf8(out, static_cast<unsigned char>(rest[0]));
    return std::size_t{1};
  });
}

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = decodeUtf8(utf8, i);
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
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      appendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{s[i + 1]} - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      appendUtf8(out, 0xFFFD);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    if (decodeUtf8(text, i) == 0xFFFD) {
      // A literal U+FFFD (EF BF BD) is valid text.
      if (text.substr(start, 3) != "\xEF\xBF\xBD") return false;
    }
  }
  return true;
}

} // namespace tonvel::Internal
