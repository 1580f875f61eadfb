#pragma once
// Raised by the Binary message reader for anything that is not a well-formed
// message: truncation, a length past the end, an unknown type name or tag,
// an enumeration ordinal out of range, nesting too deep, an inflated body
// over the limit. The text says what was wrong and at which body offset.

#include <stdexcept>
#include <string>

namespace tonvel {

class MessageFormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace tonvel
