#pragma once
// The damage the bounded fuzz runs do to a seed: cut short, one byte
// inserted, or left whole, then up to three bytes flipped; the first `keep`
// bytes (a steering byte) stay as they are. Header only, no dependencies.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace tonvel::test {

inline void MutateBytes(std::vector<std::uint8_t>& input, std::mt19937& rng, std::size_t keep = 1) {
  switch (rng() % 4) {
  case 0: input.resize(keep + rng() % input.size()); break;  // truncated
  case 1: input.insert(input.begin() + static_cast<std::ptrdiff_t>(keep + rng() % input.size()), static_cast<std::uint8_t>(rng())); break;
  default: break;
  }
  for (int flips = static_cast<int>(rng() % 4); flips > 0 && input.size() > keep; --flips)
    input[keep + rng() % (input.size() - keep)] ^= static_cast<std::uint8_t>(1 + rng() % 255);
}

} // namespace tonvel::test
