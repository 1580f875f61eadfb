/*
 * Implements the encrypted file format and the atomic file writes it relies on. A StreamCipher
 * derives the key from the password and drives ChaCha20. EncryptStream and DecryptStream work on
 * whole buffers, while DecryptFile reads a regular file block by block and decrypts each block
 * straight after reading it. Both decrypt paths compare the trailing nonce copy with the clear
 * nonce and wipe the buffer when they differ. Files are written through a hidden temporary file
 * that is synced, then renamed or linked into place.
 */
#include "crypto/EncryptedStream.h"

#include "crypto/ChaCha20.h"
#include "crypto/DecryptedFile.h"
#include "crypto/StreamKey.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace tonvel {

namespace Internal {
namespace {

constexpr std::size_t NonceSize = ChaCha20::NonceSize;
// Buffers go to the cipher in slices of this many bytes. The key stream runs on across slices, so
// the result equals a single pass.
constexpr std::size_t ChunkSize = 16384;

// Key of one operation, wiped when the operation ends.
struct StreamCipher {
  // Declared before `cipher` so it is derived first, because the cipher's constructor reads it.
  std::array<uint8_t, 32> key;
  ChaCha20 cipher;
  StreamCipher(std::string_view password, std::span<const uint8_t, NonceSize> nonce)
      : key(DeriveStreamKey(password)), cipher(key, nonce) {}
  ~StreamCipher() { OPENSSL_cleanse(key.data(), key.size()); }

  void applyInChunks(std::span<uint8_t> data) {
    for (std::size_t pos = 0; pos < data.size(); pos += ChunkSize)
      cipher.apply(data.subspan(pos, std::min(ChunkSize, data.size() - pos)));
  }
};

// Must be called before anything else can change errno.
std::string errnoText() { return std::strerror(errno); }

// Closes the descriptor and removes the temporary file unless committed.
struct TempFile {
  std::string path;
  int fd = -1;
  // Set once the file has been renamed into place. Until then the destructor removes the temporary
  // name.
  bool committed = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!committed && !path.empty()) ::unlink(path.c_str());
  }
};

} // namespace
} // namespace Internal

StreamDecryptionError::StreamDecryptionError() : std::runtime_error("Stream Decryption Error!") {}

Bytes EncryptStream(std::span<const uint8_t> payload, std::string_view password) {
  using namespace Internal;
  std::array<uint8_t, NonceSize> nonce;
  if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1)
    throw std::runtime_error("No secure random bytes available for the file nonce");

  Bytes out;
  // The layout is nonce, payload, nonce. Everything after the first nonce is encrypted in one run,
  // so the trailing copy takes the key stream bytes right after the payload.
  out.reserve(payload.size() + 2 * NonceSize);
  out.insert(out.end(), nonce.begin(), nonce.end());
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), nonce.begin(), nonce.end());

  StreamCipher stream(password, nonce);
  stream.applyInChunks(std::span(out).subspan(NonceSize));
  return out;
}

Bytes DecryptStream(std::span<const uint8_t> data, std::string_view password) {
  using namespace Internal;
  // Sixteen bytes is the empty payload: the clear nonce plus its encrypted copy.
  if (data.size() < 2 * NonceSize)
    throw std::runtime_error("Encrypted data too short: " + std::to_string(data.size()) +
                             " bytes, at least 16 expected");
  std::array<uint8_t, NonceSize> nonce;
  std::copy_n(data.begin(), NonceSize, nonce.begin());

  // Payload and trailer are decrypted together, matching the single run of EncryptStream.
  Bytes out(data.begin() + NonceSize, data.end());
  StreamCipher stream(password, nonce);
  stream.applyInChunks(out);

  const std::size_t payloadSize = out.size() - NonceSize;
  // The comparison takes the same time wherever the bytes differ. On a mismatch the wrongly
  // decrypted bytes are wiped before the error is thrown.
  if (CRYPTO_memcmp(out.data() + payloadSize, nonce.data(), NonceSize) != 0) {
    OPENSSL_cleanse(out.data(), out.size());
    throw StreamDecryptionError();
  }
  // Drops the trailer. E.g. 30 input bytes give 22 decrypted bytes and a 14-byte payload.
  out.resize(payloadSize);
  return out;
}

DecryptedFile DecryptFile(const std::string& fileName, std::string_view password) {
  using namespace Internal;
  // Read in blocks that stay in the cache while they are decrypted.
  constexpr std::size_t ReadBlock = std::size_t{1} << 16;
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("Cannot open file " + fileName + ": " + errnoText());
  // Closes the descriptor on every exit, including each throw below.
  const struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw std::runtime_error("Cannot read file " + fileName + ": " + errnoText());
  if (S_ISDIR(st.st_mode)) throw std::runtime_error("Cannot read file " + fileName + ": it is a folder");
  if (!S_ISREG(st.st_mode)) {
    // A pipe or device has no size to read into: the general way.
    const Bytes payload = DecryptStream(ReadFileBytes(fileName), password);
    // Copied into an array so the result has the same shape as the direct path, with offset 0.
    auto copy = std::make_unique_for_overwrite<uint8_t[]>(payload.size());
    std::copy(payload.begin(), payload.end(), copy.get());
    return DecryptedFile(std::move(copy), 0, payload.size());
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size < 2 * NonceSize)
    throw std::runtime_error(fileName + ": Encrypted data too short: " + std::to_string(size) +
                             " bytes, at least 16 expected");

  // Not zero-filled: every byte is written by the reads below before it is used.
  auto data = std::make_unique_for_overwrite<uint8_t[]>(size);
  std::optional<StreamCipher> stream;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data.get() + done, std::min(ReadBlock, size - done));
    // A read interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("Cannot read file " + fileName + ": " + errnoText());
    // End of file before `size` bytes means the file shrank after fstat.
    if (n == 0) throw std::runtime_error("Cannot read file " + fileName + ": it became shorter while read");
    std::size_t from = done;
    done += static_cast<std::size_t>(n);
    if (!stream) {
      // The key cannot be set up until all eight nonce bytes are in. E.g. a first read of 5 bytes
      // waits for the next read.
      if (done < NonceSize) continue;
      // The nonce stays in clear in the buffer. Decryption starts right after it, and later passes
      // cover only newly read bytes, so the key stream advances in file order.
      stream.emplace(password, std::span<const uint8_t, NonceSize>(data.get(), NonceSize));
      from = NonceSize;
    }
    stream->cipher.apply(std::span(data.get() + from, done - from));
  }
  // The nonce in clear at the start against its decrypted copy at the end.
  if (CRYPTO_memcmp(data.get() + size - NonceSize, data.get(), NonceSize) != 0) {
    OPENSSL_cleanse(data.get(), size);
    throw StreamDecryptionError();
  }
  // The payload lies between the clear nonce and the trailer. E.g. a 40-byte file gives 24 bytes
  // at offset 8.
  return DecryptedFile(std::move(data), NonceSize, size - 2 * NonceSize);
}

std::string DecryptFileToText(const std::string& fileName, std::string_view password) {
  const DecryptedFile file = DecryptFile(fileName, password);
  // The bytes are copied as they are, with no text conversion.
  return std::string(file.payload().begin(), file.payload().end());
}

void EncryptTextToFile(std::string_view text, const std::string& fileName, std::string_view password) {
  const Bytes data = EncryptStream(
      std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), password);
  WriteFileAtomically(fileName, data);
}

Bytes ReadFileBytes(const std::string& fileName) {
  std::error_code ec;
  if (std::filesystem::is_directory(fileName, ec))
    throw std::runtime_error("Cannot read file " + fileName + ": it is a folder");
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file " + fileName + ": " + Internal::errnoText());
  // Usually one read of the whole file; on to the end in further blocks if
  // it has grown meanwhile (or reports no size, like special files).
  Bytes data;
  std::size_t block = 1 << 16;
  // A known size gives one read of size + 1 bytes that reaches the end. E.g. a 200000-byte file
  // uses a 200001-byte block. Without a size, 64 KiB blocks continue until the end.
  if (const auto size = std::filesystem::file_size(fileName, ec); !ec) block = std::max<std::size_t>(block, size + 1);
  for (;;) {
    const std::size_t at = data.size();
    data.resize(at + block);
    in.read(reinterpret_cast<char*>(data.data() + at), static_cast<std::streamsize>(block));
    // Keeps only the bytes actually read.
    data.resize(at + static_cast<std::size_t>(in.gcount()));
    // End of file also sets failbit, which ends the loop. bad() below tells a read error apart
    // from the end.
    if (!in) break;
  }
  if (in.bad()) throw std::runtime_error("Cannot read file " + fileName);
  return data;
}

namespace {

enum class Existing { Replace, Keep };

// The bytes into a temporary file beside the target, made durable, then
// moved into place: renamed over an existing file, or linked only where no
// file is (false when one is).
bool WriteThroughTempFile(const std::string& fileName, std::span<const uint8_t> bytes, Existing existing) {
  namespace fs = std::filesystem;
  const fs::path target(fileName);
  // A bare file name puts the temporary file in the current folder. It always sits beside the
  // target, so the rename or link stays within one folder.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  auto fail = [&](const std::string& what) {
    throw std::runtime_error("Cannot write file " + fileName + ": " + what);
  };

  Internal::TempFile tmp;
  // mkstemp replaces the six X with a unique suffix and creates the file for the owner only. The
  // leading dot hides it.
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  tmp.fd = ::mkstemp(pattern.data());
  if (tmp.fd < 0) fail(Internal::errnoText());
  tmp.path = pattern;

  struct stat st {};
  // Replacing a file copies its permission bits. Where stat fails, the temporary file keeps its
  // owner-only mode.
  if (existing == Existing::Replace && ::stat(fileName.c_str(), &st) == 0 && ::fchmod(tmp.fd, st.st_mode & 07777) != 0)
    fail(Internal::errnoText());

  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(tmp.fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(Internal::errnoText());
    }
    written += static_cast<std::size_t>(n);
  }
  // Synced before the rename so the new name never points at content not yet on disk.
  if (::fsync(tmp.fd) != 0) fail(Internal::errnoText());
  // The field is cleared before close so the destructor does not close the descriptor a second
  // time after a failed close.
  const int fd = tmp.fd;
  tmp.fd = -1;
  if (::close(fd) != 0) fail(Internal::errnoText());
  if (existing == Existing::Replace) {
    if (::rename(tmp.path.c_str(), fileName.c_str()) != 0) fail(Internal::errnoText());
    tmp.committed = true;
  } else if (::link(tmp.path.c_str(), fileName.c_str()) != 0) {
    if (errno == EEXIST) return false;  // the temporary file goes with `tmp`
    fail(Internal::errnoText());
  }

  // Make the rename itself durable.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

} // namespace

void WriteFileAtomically(const std::string& fileName, std::span<const uint8_t> bytes) {
  WriteThroughTempFile(fileName, bytes, Existing::Replace);
}

bool CreateFileAtomically(const std::string& fileName, std::span<const uint8_t> bytes) {
  return WriteThroughTempFile(fileName, bytes, Existing::Keep);
}

} // namespace tonvel
