#pragma once
// How the writer compresses a message.

#include "remote/codec/WireFormat.h"

#include <cstddef>

namespace tonvel {

struct MessageOptions {
  bool compress = true;
  // Messages of this size or more are compressed (see WireFormat for what
  // is measured).
  std::size_t compressionThreshold = WireFormat::CompressionThreshold;
  // zlib level 0-9, or -1 for zlib's default.
  int compressionLevel = -1;
};

} // namespace tonvel
