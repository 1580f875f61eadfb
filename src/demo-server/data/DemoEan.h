#pragma once
// EAN-13 bar codes of the demo catalogue: the check digit and its test.

#include <string>
#include <string_view>

namespace tonvel::Internal {

// The check digit of the first twelve digits of an EAN-13 code.
inline char Ean13CheckDigit(std::string_view twelveDigits) {
  int sum = 0;
  for (size_t i = 0; i < 12; ++i) sum += (twelveDigits[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// True for thirteen digits whose last one is the right check digit.
inline bool IsValidEan13(std::string_view code) {
  if (code.size() != 13) return false;
  for (char c : code)
    if (c < '0' || c > '9') return false;
  return Ean13CheckDigit(code) == code[12];
}

} // namespace tonvel::Internal
