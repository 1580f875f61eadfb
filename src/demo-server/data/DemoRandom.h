#pragma once
// The generator's random source: splitmix64, fixed across platforms and
// library versions (std::mt19937 is, but the std distributions are not), so
// the same seed gives the same data everywhere.

#include <cstdint>
#include <span>
#include <string_view>

namespace tonvel::Internal {

class DemoRandom {
public:
  explicit DemoRandom(uint64_t seed) : state_(seed) {}

  // A stream for one part of the data: changing how many numbers one part
  // draws does not shift the others.
  DemoRandom Fork(uint64_t salt) const { return DemoRandom(Mix(state_ ^ Mix(salt + 0x9E3779B97F4A7C15ull))); }

  uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    return Mix(state_);
  }
  // Uniform in [lo, hi] (inclusive).
  int64_t Range(int64_t lo, int64_t hi) {
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int64_t>(Next() % span);
  }
  // True with `percent` per cent.
  bool Chance(int percent) { return Range(0, 99) < percent; }
  template <typename T>
  const T& Pick(std::span<const T> items) {
    return items[static_cast<size_t>(Range(0, static_cast<int64_t>(items.size()) - 1))];
  }

private:
  static uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t state_;
};

} // namespace tonvel::Internal
