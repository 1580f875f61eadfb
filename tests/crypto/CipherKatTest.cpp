// Known-answer tests of the two primitives of the file format.

#include "crypto/ChaCha20.h"
#include "crypto/StreamKey.h"

#include "crypto/CryptoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tonvel {
namespace {

using test::fromHex;

// One known-answer case: a 32-byte key, an 8-byte nonce and the expected key stream, all as hex
// text.
struct ChaChaVector {
  const char* name;
  const char* key;
  const char* nonce;  // file order
  const char* keystream;
};

// Published vectors of the original 64-bit-nonce ChaCha20 (20 rounds):
// draft-agl-tls-chacha20poly1305 / draft-strombergson-chacha-test-vectors.
// The two one-bit nonces pin the nonce to state words 14-15 in byte order;
// the 128- and 256-byte streams pin the block counter.
const ChaChaVector kChaChaVectors[] = {
    {"zero_key_zero_nonce", "0000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000000",
     "76b8e0ada0f13d90405d6ae55386bd28bdd219b8a08ded1aa836efcc8b770dc7"
     "da41597c5157488d7724e03fb8d84a376a43b8f41518a11cc387b669b2ee6586"
     "9f07e7be5551387a98ba977c732d080dcb0f29a048e3656912c6533e32ee7aed"
     "29b721769ce64e43d57133b074d839d531ed1f28510afb45ace10a1f4b794d6f"},
    {"key_last_bit", "0000000000000000000000000000000000000000000000000000000000000001",
     "0000000000000000",
     "4540f05a9f1fb296d7736e7b208e3c96eb4fe1834688d2604f450952ed432d41"
     "bbe2a0b6ea7566d2a5d1e7e20d42af2c53d792b1c43fea817e9ad275ae546963"},
    {"nonce_last_byte", "0000000000000000000000000000000000000000000000000000000000000000",
     "0000000000000001",
     "de9cba7bf3d69ef5e786dc63973f653a0b49e015adbff7134fcb7df137821031"
     "e85a050278a7084527214f73efc7fa5b5277062eb7a0433e445f41e31afab757"},
    {"nonce_first_byte", "0000000000000000000000000000000000000000000000000000000000000000",
     "0100000000000000",
     "ef3fdfd6c61578fbf5cf35bd3dd33b8009631634d21e42ac33960bd138e50d32"
     "111e4caf237ee53ca8ad6426194a88545ddc497a0b466e7d6bbdb0041b2f586b"},
    {"sequence_key_and_nonce", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "0001020304050607",
     "f798a189f195e66982105ffb640bb7757f579da31602fc93ec01ac56f85ac3c1"
     "34a4547b733b46413042c9440049176905d3be59ea1c53f15916155c2be8241a"
     "38008b9a26bc35941e2444177c8ade6689de95264986d95889fb60e84629c9bd"
     "9a5acb1cc118be563eb9b3a4a472f82e09a7e778492b562ef7130e88dfe031c7"
     "9db9d4f7c7a899151b9a475032b63fc385245fe054e3dd5a97a5f576fe064025"
     "d3ce042c566ab2c507b138db853e3d6959660996546cc9c4a6eafdc777c040d7"
     "0eaf46f76dad3979e5c5360c3317166a1c894c94a371876a94df7628fe4eaaf2"
     "ccb27d5aaae0ad7ad0f9d4b6ad3b54098746d4524d38407a6deb3ab78fab78c9"},
};

class ChaCha20Kat : public ::testing::TestWithParam<ChaChaVector> {};

// Applying the cipher to zeros yields the key stream itself. The buffer is processed in calls of
// piece bytes, and the last call is shorter when length is not a multiple of piece.
std::vector<uint8_t> keystream(const ChaChaVector& v, std::size_t length, std::size_t piece) {
  const auto key = fromHex(v.key);
  const auto nonce = fromHex(v.nonce);
  // The fixed-extent spans take exactly 32 and 8 bytes from the decoded hex.
  ChaCha20 cipher(std::span<const uint8_t, 32>(key.data(), 32), std::span<const uint8_t, 8>(nonce.data(), 8));
  std::vector<uint8_t> out(length, 0);
  for (std::size_t pos = 0; pos < length; pos += piece)
    cipher.apply(std::span(out).subspan(pos, std::min(piece, length - pos)));
  return out;
}

TEST_P(ChaCha20Kat, KeystreamMatchesPublishedVector) {
  const auto expected = fromHex(GetParam().keystream);
  // A single call covers the whole stream.
  EXPECT_EQ(keystream(GetParam(), expected.size(), expected.size()), expected);
}

// The key stream must continue across calls of any size, block edges included.
TEST_P(ChaCha20Kat, KeystreamContinuesAcrossUnevenPieces) {
  const auto expected = fromHex(GetParam().keystream);
  // Sizes 1 and 7 cut blocks unevenly, and 63 and 65 end just before and just after the 64-byte
  // block edge, so a counter or offset kept wrong between calls would show.
  for (std::size_t piece : {1u, 7u, 63u, 65u})
    EXPECT_EQ(keystream(GetParam(), expected.size(), piece), expected) << "piece size " << piece;
}

// The vector's name becomes the test name, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(OriginalChaCha20, ChaCha20Kat, ::testing::ValuesIn(kChaChaVectors),
                         [](const auto& info) { return std::string(info.param.name); });

// One iteration with 64 bytes of output, so two 32-byte output blocks are derived and both are
// checked.
TEST(Pbkdf2HmacSha256, MatchesRfc7914Vector) {
  const auto dk = Pbkdf2HmacSha256(test::toBytes("passwd"), test::toBytes("salt"), 1, 64);
  EXPECT_EQ(dk, fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                        "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
}

} // namespace
} // namespace tonvel
