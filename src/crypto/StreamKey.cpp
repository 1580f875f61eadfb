/*
 * Derives the file key with PBKDF2-HMAC-SHA-256 through OpenSSL, using the salt from the table
 * keys. Every size is checked against OpenSSL's int parameters first, and the intermediate copies
 * are wiped once the fixed-size key is built.
 */
#include "crypto/StreamKey.h"

#include "crypto/TableKeys.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>
#include <stdexcept>

namespace tonvel {

std::vector<uint8_t> Pbkdf2HmacSha256(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                                      unsigned iterations, std::size_t length) {
  // OpenSSL takes lengths and the iteration count as int, so larger values are refused rather than
  // cut. Zero iterations are refused as well.
  if (password.size() > INT_MAX || salt.size() > INT_MAX || length > INT_MAX || iterations == 0 ||
      iterations > INT_MAX)
    throw std::runtime_error("PBKDF2: parameter out of range");
  std::vector<uint8_t> out(length);
  // OpenSSL wants a non-null pointer even for an empty password or salt.
  static const uint8_t none = 0;
  if (PKCS5_PBKDF2_HMAC(password.empty() ? reinterpret_cast<const char*>(&none)
                                         : reinterpret_cast<const char*>(password.data()),
                        static_cast<int>(password.size()), salt.empty() ? &none : salt.data(),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(length), out.data()) != 1)
    throw std::runtime_error("PBKDF2: key derivation failed");
  return out;
}

std::array<uint8_t, 32> DeriveStreamKey(std::string_view password) {
  // Loads the key file on first use, which is where the key-file errors of this function come
  // from.
  std::string salt = streamSalt();
  auto bytes = [](std::string_view s) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  std::vector<uint8_t> derived = Pbkdf2HmacSha256(bytes(password), bytes(salt), 1, 32);
  std::array<uint8_t, 32> key;
  std::copy(derived.begin(), derived.end(), key.begin());
  // Both the derived vector and the salt copy are wiped. The returned array is the caller's to
  // wipe.
  OPENSSL_cleanse(derived.data(), derived.size());
  OPENSSL_cleanse(salt.data(), salt.size());
  return key;
}

} // namespace tonvel
