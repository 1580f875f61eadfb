#pragma once
// The one encrypted format of every table file and of the settings file:
//
//   offset 0      8 bytes  nonce N, random, in clear
//   offset 8      L bytes  payload, encrypted
//   offset 8 + L  8 bytes  N again, encrypted with the key stream bytes that
//                          directly follow the payload
//
// Cipher: original ChaCha20 (64-bit nonce N, counter from 0); key: PBKDF2-
// HMAC-SHA-256(password bytes, the table keys' salt, 1 iteration, 32 bytes).
// The encrypted nonce copy is the check that the right password was used.
// There is no header and no version; the server writes the same format.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

using Bytes = std::vector<uint8_t>;

// Wrong password, a file of another machine, a truncated or altered file.
struct StreamDecryptionError : std::runtime_error {
  StreamDecryptionError();  // what() == "Stream Decryption Error!"
};

// Encrypts `payload` with a fresh random nonce. `password` is the bytes of
// the (ANSI) password text. Throws std::runtime_error when no randomness is
// available or the key file cannot be loaded (TableKeys).
Bytes EncryptStream(std::span<const uint8_t> payload, std::string_view password);

// The payload of `data`. Throws StreamDecryptionError when the trailer does
// not match, std::runtime_error when `data` is shorter than 16 bytes or the
// key file cannot be loaded.
Bytes DecryptStream(std::span<const uint8_t> data, std::string_view password);

// The decrypted payload of `fileName`, its bytes as they are (ANSI text).
// Throws StreamDecryptionError, std::runtime_error naming the file.
std::string DecryptFileToText(const std::string& fileName, std::string_view password);

// Encrypts `text` and makes it the whole new content of `fileName`, written
// atomically: a failure leaves the old file intact. Throws std::runtime_error.
void EncryptTextToFile(std::string_view text, const std::string& fileName, std::string_view password);

// The whole content of `fileName`. Throws std::runtime_error naming the file.
Bytes ReadFileBytes(const std::string& fileName);

// Replaces `fileName` by `bytes` through a temporary file in the same folder
// and a rename, so readers see either the old or the new content. An
// existing file keeps its permissions; a new one is readable by its owner
// only. Throws std::runtime_error naming the file.
void WriteFileAtomically(const std::string& fileName, std::span<const uint8_t> bytes);

// Creates `fileName` with `bytes` the same way, but never replaces a file:
// false (and nothing written) when a file of that name exists. Throws
// std::runtime_error naming the file for other failures.
bool CreateFileAtomically(const std::string& fileName, std::span<const uint8_t> bytes);

} // namespace tonvel
