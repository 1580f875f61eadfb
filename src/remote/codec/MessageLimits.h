#pragma once
// Limits the reader enforces on a message from outside.

#include "remote/codec/WireFormat.h"

#include <cstddef>

namespace tonvel {

struct MessageLimits {
  // Largest body (after the header, inflated when compressed).
  std::size_t maxInflatedSize = WireFormat::DefaultMaxInflatedSize;
  // Deepest nesting of structs, arrays and variant arrays.
  int maxDepth = WireFormat::DefaultMaxDepth;
  // Most array and variant-array elements in the whole message.
  std::size_t maxElements = WireFormat::DefaultMaxElements;
};

} // namespace tonvel
