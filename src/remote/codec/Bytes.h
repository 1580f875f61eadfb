#pragma once
// A block of bytes as the codec carries it: Binary values, whole messages.

#include <cstdint>
#include <vector>

namespace tonvel {

using Bytes = std::vector<std::uint8_t>;

} // namespace tonvel
