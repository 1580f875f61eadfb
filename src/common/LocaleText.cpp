/*
 * Builds the user-facing number and date texts from Currency and DateTime with the separators and
 * pattern declared alongside.
 */
#include "common/LocaleText.h"

namespace tonvel {

std::string FormatNumber(Currency value, int decimals) {
  const std::string fixed = value.toFixed(decimals, UserDecimalSeparator);
  size_t start = fixed.front() == '-' ? 1 : 0;
  size_t end = fixed.find(UserDecimalSeparator);
  if (end == std::string::npos) end = fixed.size();
  std::string out = fixed.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    // A separator goes before each digit that still has a multiple of three digits after it:
    // "1234,50" gets one before the 2.
    if (i > start && (end - i) % 3 == 0) out += UserThousandSeparator;
    out += fixed[i];
  }
  out += fixed.substr(end);
  return out;
}

std::string FormatPriceKey(Currency value) {
  std::string fixed = (value < Currency() ? -value : value).toFixed(4, UserDecimalSeparator);
  const size_t whole = fixed.find(UserDecimalSeparator);
  // Padding is applied to the absolute value and the minus is added afterwards: −12.5 gives
  // "-000012,5000".
  if (whole < 6) fixed.insert(0, 6 - whole, '0');
  return value < Currency() ? "-" + fixed : fixed;
}

std::string ShortDateText(DateTime value) { return value.format(UserShortDatePattern); }

} // namespace tonvel
