#pragma once
// Key derivation of the encrypted file format.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tonvel {

// PBKDF2 with HMAC-SHA-256 (RFC 8018). Throws std::runtime_error on failure.
std::vector<uint8_t> Pbkdf2HmacSha256(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                                      unsigned iterations, std::size_t length);

// The 32-byte ChaCha20 key of one file operation: PBKDF2-HMAC-SHA-256 over the
// password bytes with the table keys' salt (TableKeys::salt), one iteration.
// Derived anew for every operation; callers wipe it after use.
// Throws std::runtime_error (no key file, derivation failure).
std::array<uint8_t, 32> DeriveStreamKey(std::string_view password);

} // namespace tonvel
