/*
 * Checks the stream format and its file wrappers. EncryptStream writes an 8-byte random nonce,
 * then the payload XORed with a ChaCha20 key stream keyed by PBKDF2 of the password, then the
 * nonce XORed with the next 8 key stream bytes. DecryptStream undoes this and throws
 * StreamDecryptionError when that trailer does not match; a source under 16 bytes gives a
 * different runtime_error. The file functions carry the same bytes through disk, leaving the old
 * file in place until the new one is complete and naming the path in their errors. SetUp builds
 * the table keys from the keys file before every test.
 */
#include "crypto/EncryptedStream.h"
#include "crypto/DecryptedFile.h"

#include "crypto/ChaCha20.h"
#include "crypto/StreamKey.h"
#include "crypto/TableKeys.h"

#include "crypto/CryptoTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>

namespace tonvel {
namespace {

class EncryptedStreamTest : public ::testing::Test {
protected:
  void SetUp() override { BuildTableKeys(TONVEL_KEYS_FILE); }

  static Bytes payloadOf(std::size_t size) {
    Bytes p(size);
    // A varying pattern rather than zeros, so a misplaced key stream byte changes the output: byte
    // 0 is 3, byte 1 is 10, and byte 37 gives 262, stored as 6.
    for (std::size_t i = 0; i < size; ++i) p[i] = static_cast<uint8_t>(i * 7 + 3);
    return p;
  }

  // The file as the format defines it, rebuilt from the primitives: nonce,
  // payload XOR key stream, nonce XOR the key stream bytes right after it.
  static Bytes expectedFile(std::span<const uint8_t> nonce, std::span<const uint8_t> payload,
                            std::string_view password) {
    // One PBKDF2 iteration over the stream salt gives the 32-byte key.
    const std::string salt = streamSalt();
    const auto key = Pbkdf2HmacSha256(std::span(reinterpret_cast<const uint8_t*>(password.data()), password.size()),
                                      test::toBytes(salt), 1, 32);
    ChaCha20 cipher(std::span<const uint8_t, 32>(key.data(), 32), std::span<const uint8_t, 8>(nonce.data(), 8));
    // Eight key stream bytes beyond the payload: the trailer uses the ones right after the
    // payload's, so for a 5-byte payload it uses bytes 5 to 12.
    Bytes ks(payload.size() + 8, 0);
    cipher.apply(ks);
    Bytes out(nonce.begin(), nonce.end());
    for (std::size_t i = 0; i < payload.size(); ++i) out.push_back(payload[i] ^ ks[i]);
    for (std::size_t i = 0; i < 8; ++i) out.push_back(nonce[i] ^ ks[payload.size() + i]);
    return out;
  }

  static std::string errorOf(std::span<const uint8_t> data, std::string_view password) {
    try {
      DecryptStream(data, password);
    } catch (const StreamDecryptionError& e) {
      return e.what();
    }
    return "no error";
  }
};

// Lengths around the 64-byte cipher block and the 16384-byte chunk, where a
// trailer taken from the wrong key stream position would show.
TEST_F(EncryptedStreamTest, LayoutIsNoncePayloadAndTrailerUnderOneKeyStream) {
  const std::string password = tableKey("ProductKey");
  for (std::size_t size : {0u, 1u, 5u, 63u, 64u, 65u, 100u, 16383u, 16384u, 16385u, 40000u}) {
    const Bytes payload = payloadOf(size);
    const Bytes file = EncryptStream(payload, password);
    // The overhead is always 16 bytes: the 8-byte nonce in front and the 8-byte trailer behind.
    ASSERT_EQ(file.size(), size + 16) << size;
    // The nonce is random, so the expected file is rebuilt from the nonce the file itself carries.
    EXPECT_EQ(file, expectedFile(std::span(file).first(8), payload, password)) << size;
    EXPECT_EQ(DecryptStream(file, password), payload) << size;
  }
}

TEST_F(EncryptedStreamTest, EmptyPayloadGivesSixteenBytesThatLoadBackEmpty) {
  const Bytes file = EncryptStream({}, "pw");
  EXPECT_EQ(file.size(), 16u);
  EXPECT_TRUE(DecryptStream(file, "pw").empty());
}

TEST_F(EncryptedStreamTest, AnyFlippedTrailerBitIsADecryptionError) {
  const Bytes file = EncryptStream(payloadOf(77), "secret");
  for (std::size_t bit = 0; bit < 64; ++bit) {
    Bytes damaged = file;
    // Bit b flips bit b%8 of trailer byte b/8; bit 13, for example, flips bit 5 of the trailer's
    // second byte.
    damaged[damaged.size() - 8 + bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    EXPECT_EQ(errorOf(damaged, "secret"), "Stream Decryption Error!") << "bit " << bit;
  }
}

TEST_F(EncryptedStreamTest, FlippedNonceBitIsADecryptionError) {
  Bytes file = EncryptStream(payloadOf(10), "secret");
  // The nonce changes both the key stream and the trailer's expected value, so the check fails.
  file[3] ^= 0x10;
  EXPECT_EQ(errorOf(file, "secret"), "Stream Decryption Error!");
}

TEST_F(EncryptedStreamTest, WrongPasswordIsADecryptionError) {
  const Bytes file = EncryptStream(payloadOf(300), tableKey("ProductKey"));
  EXPECT_EQ(errorOf(file, tableKey("BarcodeKey")), "Stream Decryption Error!");
  // Any password other than the one used fails the trailer check with the same message.
  EXPECT_EQ(errorOf(file, ""), "Stream Decryption Error!");
}

TEST_F(EncryptedStreamTest, TruncatedFileIsADecryptionError) {
  Bytes file = EncryptStream(payloadOf(300), "secret");
  // Cutting the last byte shifts which bytes are read as the trailer.
  file.pop_back();
  EXPECT_EQ(errorOf(file, "secret"), "Stream Decryption Error!");
}

TEST_F(EncryptedStreamTest, SourceShorterThanSixteenBytesIsRefused) {
  for (std::size_t size : {0u, 1u, 8u, 15u}) {
    const Bytes data(size, 0x41);
    // Under 16 bytes there is no room for nonce and trailer, so a "too short" runtime_error is
    // expected. The handlers are tried in order, which keeps that error apart from the
    // wrong-password one.
    try {
      DecryptStream(data, "secret");
      ADD_FAILURE() << size << " bytes were accepted";
    } catch (const StreamDecryptionError&) {
      ADD_FAILURE() << size << " bytes: a short source is not a wrong password";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("too short"), std::string::npos) << e.what();
    }
  }
}

TEST_F(EncryptedStreamTest, EveryEncryptionDrawsANewNonce) {
  const Bytes payload = payloadOf(50);
  const Bytes a = EncryptStream(payload, "secret");
  const Bytes b = EncryptStream(payload, "secret");
  // Same payload and password still draw different nonces, so the whole files differ, yet both
  // decrypt.
  EXPECT_NE(Bytes(a.begin(), a.begin() + 8), Bytes(b.begin(), b.begin() + 8));
  EXPECT_NE(a, b);
  EXPECT_EQ(DecryptStream(a, "secret"), payload);
  EXPECT_EQ(DecryptStream(b, "secret"), payload);
}

// Adds a scratch folder for each test and keeps the base class's key setup.
class EncryptedFileTest : public EncryptedStreamTest {
protected:
  test::TempDir dir;
};

TEST_F(EncryptedFileTest, TextRoundTripsThroughAFileByteForByte) {
  // ANSI text: bytes above 127 are not UTF-8 and must come back unchanged.
  const std::string text = "{\"username\":\"\x9Akoda \xE8" "erven\xE1\"}\n";
  const std::string file = test::fileIn(dir, "Config");
  EncryptTextToFile(text, file, tableKey("ConfigKey"));
  // The file holds only the encrypted bytes, 16 more than the text.
  EXPECT_EQ(std::filesystem::file_size(file), text.size() + 16);
  EXPECT_EQ(DecryptFileToText(file, tableKey("ConfigKey")), text);
}

TEST_F(EncryptedFileTest, RewriteReplacesTheFileAndLeavesNoTemporaryFiles) {
  const std::string file = test::fileIn(dir, "Rabat");
  EncryptTextToFile("first", file, "pw");
  // Permissions set on the old file must carry over to its replacement.
  std::filesystem::permissions(file, std::filesystem::perms(0640));
  EncryptTextToFile("second, longer", file, "pw");
  EXPECT_EQ(DecryptFileToText(file, "pw"), "second, longer");
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  // Only the target remains, with no temporary file from the rewrite beside it.
  EXPECT_EQ(entries, 1u);
}

TEST_F(EncryptedFileTest, FailedWriteLeavesTheOldFileIntact) {
  // A file size limit makes the write of the new content fail half-way
  // (EFBIG instead of the signal), even for root.
  const std::string file = test::fileIn(dir, "User");
  EncryptTextToFile("old", file, "pw");
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, and saved holds the value to restore.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    EncryptTextToFile(std::string(100000, 'n'), file, "pw");
  } catch (const std::runtime_error& e) {
    threw = true;
    // The error must name the file it failed to write.
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedHandler);
  EXPECT_TRUE(threw);
  // The old content still decrypts, and again the folder holds only that file.
  EXPECT_EQ(DecryptFileToText(file, "pw"), "old");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(EncryptedFileTest, FailedReplaceLeavesNoTemporaryFile) {
  // A folder in the way makes the final rename fail after the data was written.
  const std::string target = test::fileIn(dir, "Product");
  std::filesystem::create_directories(target + "/inside");
  try {
    EncryptTextToFile("rows", target, "pw");
    ADD_FAILURE() << "replacing a folder succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
  }
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  // The single entry is the blocking folder, so the temporary file written before the failed
  // rename was removed.
  EXPECT_EQ(entries, 1u);
  EXPECT_TRUE(std::filesystem::is_directory(target + "/inside"));
}

TEST_F(EncryptedFileTest, FileErrorsNameTheFile) {
  // Each failure here is a runtime_error naming its path: a missing file, a file too short to hold
  // nonce and trailer, and a write into a folder that does not exist.
  const std::string missing = test::fileIn(dir, "NoSuchTable");
  try {
    DecryptFileToText(missing, "pw");
    ADD_FAILURE() << "missing file accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }

  const std::string shortFile = test::fileIn(dir, "Short");
  // Ten bytes, fewer than the 16 any encrypted file needs.
  std::ofstream(shortFile) << "0123456789";
  try {
    DecryptFileToText(shortFile, "pw");
    ADD_FAILURE() << "short file accepted";
  } catch (const StreamDecryptionError&) {
    ADD_FAILURE() << "short file reported as a wrong password";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(shortFile), std::string::npos) << e.what();
  }

  const std::string noFolder = test::fileIn(dir, "missing/Config");
  try {
    EncryptTextToFile("x", noFolder, "pw");
    ADD_FAILURE() << "write into a missing folder accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(noFolder), std::string::npos) << e.what();
  }
}

// A file is read in blocks of 64 KB, each decrypted as it comes in: lengths
// around those blocks (the first holds the 8-byte nonce), where the key
// stream would be picked up at the wrong position, read back as written.
TEST_F(EncryptedFileTest, FileDecryptedWhileReadMatchesItsPayloadAcrossReadBlocks) {
  const std::string password = tableKey("ProductKey");
  const std::string file = test::fileIn(dir, "Product");
  // A 65520-byte payload gives a 65536-byte file, exactly one read block; 131056 gives 131072,
  // exactly two.
  for (std::size_t size : {0u, 1u, 63u, 65u, 65511u, 65512u, 65513u, 65520u, 65536u, 131056u, 131072u, 300001u}) {
    const Bytes payload = payloadOf(size);
    WriteFileAtomically(file, EncryptStream(payload, password));
    const DecryptedFile plain = DecryptFile(file, password);
    // The payload is copied out of the DecryptedFile so it can be compared with the written bytes.
    EXPECT_EQ(Bytes(plain.payload().begin(), plain.payload().end()), payload) << size;
  }
}

TEST_F(EncryptedFileTest, DamagedOrForeignFileIsADecryptionErrorWhenReadAsAFile) {
  const std::string file = test::fileIn(dir, "Product");
  const Bytes good = EncryptStream(payloadOf(70000), "secret");
  struct Case {
    const char* what;
    std::size_t flip;  // the byte flipped, or npos
    std::size_t cut;   // bytes cut off the end
    const char* password;
  };
  const Case cases[] = {
      {"a flipped nonce byte", 3, 0, "secret"},
      {"a flipped trailer byte", good.size() - 2, 0, "secret"},
      {"one byte cut off", std::string::npos, 1, "secret"},
      {"another password", std::string::npos, 0, "other"},
  };
  for (const Case& c : cases) {
    // The cut bytes are dropped from the end first; the cast keeps the iterator arithmetic signed.
    Bytes bytes(good.begin(), good.end() - static_cast<std::ptrdiff_t>(c.cut));
    // 0x20 flips one bit of the chosen byte, and npos means nothing is flipped.
    if (c.flip != std::string::npos) bytes[c.flip] ^= 0x20;
    WriteFileAtomically(file, bytes);
    try {
      // A damaged nonce, a damaged trailer, a cut file and another password all give the same
      // decryption message when read in blocks.
      DecryptFile(file, c.password);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const StreamDecryptionError& e) {
      EXPECT_STREQ(e.what(), "Stream Decryption Error!") << c.what;
    }
  }
  const std::string folder = test::fileIn(dir, "Folder");
  std::filesystem::create_directories(folder);
  try {
    // A folder fails as a file error naming its path, not as a wrong password.
    DecryptFile(folder, "secret");
    ADD_FAILURE() << "a folder was read";
  } catch (const StreamDecryptionError&) {
    ADD_FAILURE() << "a folder reported as a wrong password";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(folder), std::string::npos) << e.what();
  }
}

TEST_F(EncryptedFileTest, WrongPasswordOnAFileGivesExactlyTheDecryptionMessage) {
  const std::string file = test::fileIn(dir, "Product");
  EncryptTextToFile("rows", file, tableKey("ProductKey"));
  try {
    // Another table key gives exactly the wrong-password text and nothing about the file.
    DecryptFileToText(file, tableKey("SupplierKey"));
    ADD_FAILURE() << "wrong key accepted";
  } catch (const StreamDecryptionError& e) {
    EXPECT_STREQ(e.what(), "Stream Decryption Error!");
  }
}

} // namespace
} // namespace tonvel
