/*
 * Wraps OpenSSL's ChaCha20 as a key stream that XORs data in place. The constructor sets up the
 * context once, and each apply call continues the stream where the previous one stopped.
 */
#include "crypto/ChaCha20.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace tonvel {

// Keeps OpenSSL types out of the header. The deleter frees the context together with the object.
struct ChaCha20::Context {
  struct Free {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
  };
  std::unique_ptr<EVP_CIPHER_CTX, Free> evp;
};

ChaCha20::ChaCha20(std::span<const uint8_t, KeySize> key, std::span<const uint8_t, NonceSize> nonce)
    : ctx_(std::make_unique<Context>()) {
  ctx_->evp.reset(EVP_CIPHER_CTX_new());
  if (!ctx_->evp) throw std::runtime_error("ChaCha20: cannot allocate the cipher context");
  // OpenSSL's 16-byte IV is state words 12-15: a zero block counter (words
  // 12-13, carried as 64 bits) followed by the 8 nonce bytes (words 14-15).
  std::array<uint8_t, 16> iv{};
  std::copy(nonce.begin(), nonce.end(), iv.begin() + 8);
  if (EVP_EncryptInit_ex(ctx_->evp.get(), EVP_chacha20(), nullptr, key.data(), iv.data()) != 1)
    throw std::runtime_error("ChaCha20: cannot initialise the cipher");
}

ChaCha20::~ChaCha20() = default;

void ChaCha20::apply(std::span<uint8_t> data) {
  while (!data.empty()) {
    // EVP_EncryptUpdate takes an int length, so large spans go through in slices. E.g. 2 GiB takes
    // three passes, the last of two bytes.
    const std::size_t n = std::min<std::size_t>(data.size(), INT_MAX / 2);
    int outLen = 0;
    if (EVP_EncryptUpdate(ctx_->evp.get(), data.data(), &outLen, data.data(), static_cast<int>(n)) != 1 ||
        static_cast<std::size_t>(outLen) != n)
      throw std::runtime_error("ChaCha20: cipher failure");
    data = data.subspan(n);
  }
}

} // namespace tonvel
