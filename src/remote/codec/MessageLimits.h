#pragma once
// Limits the reader enforces on a message from outside.

#include "remote/codec/WireFormat.h"

#include <cstddef>

namespace tonvel {

struct MessageLimits {
  // Largest body a compressed message may inflate to.
  std::size_t maxInflatedSize = WireFormat::DefaultMaxInflatedSize;
  // Deepest nesting of structs, arrays and variant arrays.
  int maxDepth = WireFormat::DefaultMaxDepth;
};

} // namespace tonvel
