#pragma once
// Upper and lower case and comparison "ignoring case" for the program's
// UTF-8 text. Covers ASCII, the Latin-1 Supplement and Latin Extended-A
// (all of Czech, Slovak, German, Hungarian and Polish); other characters
// have no case here and compare as they are. Malformed bytes are kept and
// compare by their byte value.
//
// Throws: nothing but std::bad_alloc.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tonvel {

char32_t UpperChar(char32_t c) noexcept;
char32_t LowerChar(char32_t c) noexcept;
// The form two characters share when they are equal ignoring case.
char32_t FoldChar(char32_t c) noexcept;

std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);

// <0, 0 or >0 by the folded characters in code-point order.
int CompareText(std::string_view a, std::string_view b) noexcept;
bool SameText(std::string_view a, std::string_view b) noexcept;

// The first match of `pattern` in `text` at or after byte `from`, ignoring
// case: {byte offset, byte length of the match in text}, or
// {std::string_view::npos, 0}. An empty pattern never matches.
std::pair<size_t, size_t> FindText(std::string_view text, std::string_view pattern,
                                   size_t from = 0) noexcept;
bool ContainsText(std::string_view text, std::string_view pattern) noexcept;

// Every non-overlapping match of `pattern`, left to right, replaced by
// `value`; an empty pattern changes nothing.
std::string ReplaceText(std::string_view text, std::string_view pattern, std::string_view value);

} // namespace tonvel
