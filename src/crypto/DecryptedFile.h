#pragma once
// Reading an encrypted file (the format of EncryptedStream.h) the cheap
// way: the file is read once into a buffer that is not cleared first, and
// each block is decrypted in place while it is still in the cache.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tonvel {

// The payload of an encrypted file, decrypted in the buffer it was read into.
class DecryptedFile {
public:
  std::span<const uint8_t> payload() const { return {data_.get() + offset_, size_}; }

private:
  friend DecryptedFile DecryptFile(const std::string& fileName, std::string_view password);
  DecryptedFile(std::unique_ptr<uint8_t[]> data, std::size_t offset, std::size_t size)
      : data_(std::move(data)), offset_(offset), size_(size) {}
  std::unique_ptr<uint8_t[]> data_;
  std::size_t offset_ = 0;
  std::size_t size_ = 0;
};

// The payload of the encrypted file `fileName`. Throws StreamDecryptionError
// when the trailer does not match, std::runtime_error naming the file when
// it cannot be read or is shorter than 16 bytes, or when the key file cannot
// be loaded.
DecryptedFile DecryptFile(const std::string& fileName, std::string_view password);

} // namespace tonvel
