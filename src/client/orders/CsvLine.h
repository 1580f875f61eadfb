#pragma once
// Splitting the lines of a delimited text file as other programs write
// them: fields separated by one character, a field in double quotes may hold
// the separator, and a doubled quote inside quotes is one quote.
//
// Throws: nothing but std::bad_alloc; malformed input (a quote left open,
// text after a closing quote) still splits, keeping every character.

#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

// The fields of one line (without its line break), quotes removed.
std::vector<std::string> SplitCsvLine(std::string_view line, char separator);
// The lines of a whole text: CR LF, LF or a lone CR end a line; a last line
// without a break counts. Quotes do not span lines, so one open quote
// cannot swallow the lines after it.
std::vector<std::string_view> SplitCsvLines(std::string_view text);

} // namespace tonvel
