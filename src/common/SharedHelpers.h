#pragma once
// Small text, list and number helpers used throughout the program. "Ignoring
// case" means as TextCase.h compares; list entries of the form "name=value"
// are split at the first '='.
//
// Throws: AnsiReplaceArray throws TonvelError when the lists differ in
// length; the rest throw nothing but std::bad_alloc.

#include "common/Currency.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tonvel {

// Each pattern in list order replaced everywhere, ignoring case, by the
// value at the same position ("%P%", "%M1%", "%M2%" in message templates).
std::string AnsiReplaceArray(std::string_view text, std::span<const std::string> patterns,
                             std::span<const std::string> values);
// Every character with code 32 or below becomes a space, runs of spaces
// become one, and the ends are trimmed.
std::string CollapseSpaces(std::string_view text);

// Whether some entry equals `text` ignoring case.
bool TextInList(std::string_view text, std::span<const std::string> list);
// The 1-based position of the first entry equal to `text` ignoring case,
// 0 when there is none.
int IndexOfText(std::string_view text, std::span<const std::string> list);

// The text before the first '=' (the whole entry without one).
std::string NamePart(std::string_view entry);
// At most 255 characters after the first '=' (the whole entry without one).
std::string ValuePart(std::string_view entry);
inline constexpr size_t ValuePartLimit = 255;
// The name (value) parts of all entries, each in double quotes, joined by
// `separator`.
std::string JoinNames(std::span<const std::string> list, std::string_view separator);
std::string JoinValues(std::span<const std::string> list, std::string_view separator);

// The trimmed text in double quotes.
std::string QuoteTrimmed(std::string_view text);
// Every double quote doubled.
std::string DoubleQuotes(std::string_view text);
// `item` after ", ", or `item` alone when `text` is empty.
std::string AppendWithComma(std::string_view text, std::string_view item);

// Bit `bit` (0 to 31) of `value`; false for any other bit number.
bool IsBitSet(uint32_t value, int bit) noexcept;
// Whether `a` is smaller than `b` by more than 0.01.
bool CurrencyLess(Currency a, Currency b) noexcept;

} // namespace tonvel
