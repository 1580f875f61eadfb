// Damaged messages: every truncation and random byte flips of real messages
// must end in a MessageFormatError (or a server fault when the flip makes an
// exception message), never in a crash or a read out of bounds. Meant to run
// under the sanitizers too.

#include "CodecTestUtil.h"
#include "TestContract.h"

#include "remote/codec/MessageFormatError.h"
#include "remote/codec/RemoteException.h"

#include <gtest/gtest.h>

#include <random>

using namespace codectest;
using tonvel::Guid;
using tonvel::MessageFormatError;
using tonvel::MessageLimits;
using tonvel::MessageOptions;

namespace {

// The same client id is shared by every sample, so encoders and decoders agree on the header.
const Guid clientId = Guid::parse("{0F0E0D0C-0B0A-0908-0706-050403020100}");

// Combines non-ASCII strings, a nested ClientInfo struct and a parameter holding an array variant,
// so flips and cuts land in many kinds of field.
Bytes loginRequest() {
  Struct<tvRTLoginRequest> req;
  req->CDo = 12;
  req->UserID = 99;
  req->Username = "Řehoř";
  req->Password = "tajné";
  req->ClientVersion = 10902;
  req->CreateNewSession = true;
  req->ClientInfo->ComputerName = "stroj";
  req->ClientInfo->IsAppElevated = true;
  auto& p = req->ParamList.add();
  p.ParamID = 30;
  p.ParamValue = RemoteVariant::fromArray({RemoteVariant::fromText("https://127.0.0.1:1224/x"), RemoteVariant::fromInt32(40)});
  return Login.encodeRequest(clientId, req, Struct<tvRTLoginResponse>());
}

// The four files hold 600, 1200, 1800 and 2400 bytes that cycle through 13 values, 6000 bytes in
// all. That is large and repetitive enough for the compressed variant to be compressed.
Bytes dataResponse(bool compress) {
  Struct<tvRTServiceResult> result;
  result->ResultType = tvResultType_Success;
  result->ServerTime = DateTime::fromDays(46000.5);
  Struct<tvRTGetDataResponse> resp;
  resp->LoginStatusText = "ok";
  for (int i = 0; i < 4; ++i) {
    auto& f = resp->DataFiles.add();
    f.DataFileID = static_cast<tvDataFileID>(i * 3);
    for (int k = 0; k < 600 * (i + 1); ++k) f.DataStream.push_back(static_cast<std::uint8_t>((k * 7 + i) % 13));
  }
  return GetData.encodeResponseWith(MessageOptions{.compress = compress}, clientId, result,
                                    Struct<tvRTGetDataRequest>(), resp);
}

Bytes faultMessage() {
  return tonvel::MessageWriter::exception(clientId, "EROException", "Chyba <![UPDATE REQUIRED]!>");
}

// Decodes a message as the client decodes a response to the method, or as
// the server decodes a request.
enum class Side { Client, Server };

// The client side decodes as a response through decodeResponseWith. The server side builds a
// MessageReader, rejects exception messages, then decodes the request. Both use a 1 MiB inflate
// cap and depth 16, so damage cannot make a test run long or allocate widely.
template <typename Method, typename In, typename Out>
void decode(const Method& method, Side side, const Bytes& message) {
  Struct<In> in;
  Struct<Out> out;
  const MessageLimits limits{.maxInflatedSize = 1 << 20, .maxDepth = 16};
  if (side == Side::Client) {
    method.decodeResponseWith(limits, message, in, out);
  } else {
    tonvel::MessageReader m(message, limits);
    m.throwIfException();
    method.decodeRequest(m, in, out);
  }
}

// One well-formed message together with the decoder that accepts it intact.
struct Sample {
  const char* name;
  Bytes message;
  std::function<void(const Bytes&)> decode;
};

std::vector<Sample> samples() {
  return {
      {"LoginRequest", loginRequest(),
       [](const Bytes& b) { decode<decltype(Login), tvRTLoginRequest, tvRTLoginResponse>(Login, Side::Server, b); }},
      {"DataResponsePlain", dataResponse(false),
       [](const Bytes& b) { decode<decltype(GetData), tvRTGetDataRequest, tvRTGetDataResponse>(GetData, Side::Client, b); }},
      {"DataResponseCompressed", dataResponse(true),
       [](const Bytes& b) { decode<decltype(GetData), tvRTGetDataRequest, tvRTGetDataResponse>(GetData, Side::Client, b); }},
      {"Fault", faultMessage(),
       [](const Bytes& b) { decode<decltype(Login), tvRTLoginRequest, tvRTLoginResponse>(Login, Side::Client, b); }},
  };
}

TEST(Corruption, SamplesAreValid) {
  for (const Sample& s : samples()) {
    if (std::string(s.name) == "Fault")
      EXPECT_THROW(s.decode(s.message), tonvel::RemoteException);
    else
      EXPECT_NO_THROW(s.decode(s.message)) << s.name;
  }
  // Byte 5 is the compression flag, so this confirms the compressed sample really was compressed.
  EXPECT_EQ(dataResponse(true)[5], 0x01);
}

TEST(Corruption, EveryTruncationIsRefused) {
  for (const Sample& s : samples()) {
    // Every length from 0 to one short of the full size, so each field is cut at each of its
    // bytes. The Fault sample must also give a format error here, not a RemoteException.
    for (std::size_t len = 0; len < s.message.size(); ++len) {
      const Bytes cut(s.message.begin(), s.message.begin() + static_cast<std::ptrdiff_t>(len));
      EXPECT_THROW(s.decode(cut), MessageFormatError) << s.name << " cut to " << len;
    }
  }
}

TEST(Corruption, RandomByteFlipsNeverCrash) {
  // A fixed seed makes every run damage the same bytes, so a failure can be reproduced.
  std::mt19937 rng(20260305);
  for (const Sample& s : samples()) {
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
      Bytes damaged = s.message;
      // Between one and three flips per round, each toggling a single bit at a random position.
      const int flips = 1 + static_cast<int>(rng() % 3);
      for (int f = 0; f < flips; ++f) {
        const std::size_t at = rng() % damaged.size();
        damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ (1u << (rng() % 8)));
      }
      try {
        s.decode(damaged);
      } catch (const MessageFormatError&) {
        ++refused;
      } catch (const tonvel::RemoteException&) {
      }
    }
    // If no round at all were refused, the flips would never be reaching the decoder's checks.
    EXPECT_GT(refused, 0) << s.name;
  }
}

// A structure that can nest itself, to reach the depth limit.
struct tvTestNode : tonvel::RemoteStruct {
  std::int32_t Level = 0;
  Struct<tvTestNode> Next;
  TONVEL_REMOTE_STRUCT(tvTestNode, tonvel::RemoteStruct, TONVEL_FIELD(Level), TONVEL_FIELD(Next))
};

// Each level prepends the same struct prefix, and the innermost value is a single 00. chain(2) is
// prefix, prefix, 00: two nested nodes ending in a nil Next.
Bytes chain(int depth) {
  Bytes tail = hex("00");
  for (int i = 0; i < depth; ++i) tail = cat({hex("01 0A 00 00 00"), ascii("tvTestNode"), hex("00 00 00 00"), tail});
  return tail;
}

TEST(Corruption, NestingDeeperThanTheLimitIsRefused) {
  const MessageLimits limits{.maxDepth = 16};
  // Exactly the limit of 16 levels must decode. 5000 levels must be refused with a format error
  // instead of recursing until the stack runs out.
  const Bytes ok = chain(16);
  tonvel::BinaryReader r1(ok, limits);
  EXPECT_NE(r1.readStruct(tvTestNode::staticType()), nullptr);
  const Bytes deep = chain(5000);
  tonvel::BinaryReader r2(deep, limits);
  EXPECT_THROW(r2.readStruct(tvTestNode::staticType()), MessageFormatError);
}

TEST(Corruption, ArrayCountBeyondTheBodyIsRefusedBeforeAllocating) {
  // A DataFiles count of 0x7FFFFFFF with three bytes behind it.
  const Bytes b = cat({hex("01 13 00 00 00"), ascii("tvRTGetDataResponse"), hex("01 FF FF FF 7F 01 02 03")});
  tonvel::BinaryReader r(b);
  EXPECT_THROW(r.readStruct(tvRTGetDataResponse::staticType()), MessageFormatError);
}

TEST(Corruption, DecompressionBombIsCapped) {
  Struct<tvRTGetDataResponse> resp;
  // 8 MiB of zeros compresses to under 20000 bytes. The 1 MiB cap must stop inflation, while
  // decodeResponse with its default limits accepts the same message.
  resp->DataFiles.add().DataStream.assign(8 << 20, 0);
  const Bytes bomb = GetData.encodeResponse(clientId, Struct<tvRTServiceResult>(), Struct<tvRTGetDataRequest>(), resp);
  ASSERT_LT(bomb.size(), 20000u);
  Struct<tvRTGetDataRequest> in;
  Struct<tvRTGetDataResponse> out;
  EXPECT_THROW(GetData.decodeResponseWith(MessageLimits{.maxInflatedSize = 1 << 20}, bomb, in, out), MessageFormatError);
  EXPECT_NO_THROW(GetData.decodeResponse(bomb, in, out));
}

} // namespace
