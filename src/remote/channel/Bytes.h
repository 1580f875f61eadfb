#pragma once

#include <cstdint>
#include <vector>

namespace tonvel {

// Raw message and file contents as they travel over the wire.
using Bytes = std::vector<std::uint8_t>;

} // namespace tonvel
