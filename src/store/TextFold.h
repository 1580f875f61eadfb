#pragma once
// Case folding of UTF-8 text for case-insensitive filters, locates and
// indexes: ASCII and the Latin-1 and Latin Extended-A letters (every Czech
// and Slovak letter: Č→č, Ř→ř, Ů→ů, Ľ→ľ, Ô→ô ...). Other characters compare
// as they are. Malformed UTF-8 bytes are taken one byte at a time.
// Throws nothing.

#include <cstdint>
#include <string>
#include <string_view>

namespace tonvel::TextFold {

// Lower-case code point of `cp` (cp itself when it has none in the ranges above).
uint32_t foldCodePoint(uint32_t cp);

// Decodes the code point at s[i] and advances i (a stray byte is returned as itself).
uint32_t nextCodePoint(std::string_view s, size_t& i);

// Folded copy of the text.
std::string fold(std::string_view s);

// Three-way comparison of the folded texts without building them.
int compareFolded(std::string_view a, std::string_view b);

// Number of code points (a stray byte counts as one).
size_t codePointCount(std::string_view s);

// The text cut after `maxChars` code points.
std::string_view truncateCodePoints(std::string_view s, size_t maxChars);

} // namespace tonvel::TextFold
