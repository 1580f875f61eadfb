#pragma once
// ChaCha20 in its original form: 20 rounds, 256-bit key, 64-bit nonce in
// state words 14-15 and a 64-bit block counter in words 12-13 starting at 0.
// The table files shared with the distributor's server use this variant, not
// the 96-bit-nonce one of RFC 8439.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace tonvel {

class ChaCha20 {
public:
  static constexpr std::size_t KeySize = 32;
  static constexpr std::size_t NonceSize = 8;

  // Throws std::runtime_error when the cipher cannot be set up.
  ChaCha20(std::span<const uint8_t, KeySize> key, std::span<const uint8_t, NonceSize> nonce);
  ~ChaCha20();
  ChaCha20(const ChaCha20&) = delete;
  ChaCha20& operator=(const ChaCha20&) = delete;

  // XORs `data` in place with the next data.size() key stream bytes; the key
  // stream continues across calls. Throws std::runtime_error on failure.
  void apply(std::span<uint8_t> data);

private:
  struct Context;
  std::unique_ptr<Context> ctx_;
};

} // namespace tonvel
