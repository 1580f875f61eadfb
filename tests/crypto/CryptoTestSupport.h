#pragma once
// Small helpers of the crypto tests: hex text and files in a scratch folder.

#include "common/TestTempDir.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tonvel::test {

inline std::vector<uint8_t> fromHex(std::string_view hex) {
  std::vector<uint8_t> out;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
  };
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
  return out;
}

inline std::vector<uint8_t> toBytes(std::string_view s) { return {s.begin(), s.end()}; }

// The path of `name` inside the scratch folder `dir`.
inline std::string fileIn(const TempDir& dir, const std::string& name) { return (dir.path() / name).string(); }

} // namespace tonvel::test
