#pragma once
// Numbers and dates as the program shows them to the user: the Czech and
// Slovak conventions (decimal comma, a no-break space between thousands,
// day.month.year).
//
// Throws: nothing but std::bad_alloc.

#include "common/Currency.h"
#include "common/DateTime.h"

#include <string>

namespace tonvel {

inline constexpr char UserDecimalSeparator = ',';
// U+00A0, so a price never breaks across lines.
inline constexpr const char* UserThousandSeparator = "\xC2\xA0";
inline constexpr const char* UserShortDatePattern = "d.m.yyyy";

// The value with `decimals` places (0..4), grouped by thousands:
// 1234.5 with 2 gives "1 234,50".
std::string FormatNumber(Currency value, int decimals);
// The value zero-padded to six whole digits and four decimals, so texts
// keyed by it sort by value: 12.5 gives "000012,5000".
std::string FormatPriceKey(Currency value);
// The date in the user's short date format ("5.3.2026").
std::string ShortDateText(DateTime value);

} // namespace tonvel
