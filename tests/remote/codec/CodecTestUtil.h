/*
 * Builds byte strings for the codec tests by hand, compares them readably and captures what a
 * BinaryWriter writes. hex and ascii make the pieces, cat joins them, and toHex turns results back
 * into spaced hex so a mismatch shows the differing bytes in gtest output.
 */
#pragma once
// Helpers of the codec tests: bytes from hex text, encoding with a lambda.

#include "remote/codec/BinaryWriter.h"
#include "remote/codec/Bytes.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

namespace codectest {

// Whitespace is skipped and each pair of hex digits becomes one byte, so "4F 31" and "4F31" both
// give two bytes. Digits are not checked for validity, and an odd last digit is dropped.
inline tonvel::Bytes hex(std::string_view text) {
  tonvel::Bytes out;
  int nibble = -1;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
    if (nibble < 0) {
      nibble = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(nibble * 16 + v));
      nibble = -1;
    }
  }
  return out;
}

inline tonvel::Bytes ascii(std::string_view text) { return tonvel::Bytes(text.begin(), text.end()); }

inline tonvel::Bytes cat(std::initializer_list<tonvel::Bytes> parts) {
  tonvel::Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

template <typename F>
tonvel::Bytes encode(F f) {
  tonvel::Bytes out;
  tonvel::BinaryWriter w(out);
  f(w);
  return out;
}

// Upper-case pairs separated by single spaces, with no trailing space. An empty input gives an
// empty string.
inline std::string toHex(const tonvel::Bytes& b) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i) s += ' ';
    s += digits[b[i] >> 4];
    s += digits[b[i] & 15];
  }
  return s;
}

} // namespace codectest
