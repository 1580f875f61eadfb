// The message envelope: header, names, compression, exception messages.

#include "CodecTestUtil.h"
#include "TestContract.h"

#include "remote/codec/MessageFormatError.h"
#include "remote/codec/MessageReader.h"
#include "remote/codec/MessageWriter.h"
#include "remote/codec/RemoteException.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <utility>
#include <vector>

using namespace codectest;
using tonvel::Guid;
using tonvel::MessageFormatError;
using tonvel::MessageLimits;
using tonvel::MessageOptions;
using tonvel::MessageReader;
using tonvel::MessageType;
using tonvel::MessageWriter;
using tonvel::RemoteException;

namespace {

// The worked example: struct LoginData { UserId: Integer; Password: AnsiString }
// and function Login(Info: LoginData): Integer.
struct LoginData : tonvel::RemoteStruct {
  std::int32_t UserId = 0;
  std::string Password;
  TONVEL_REMOTE_STRUCT(LoginData, tonvel::RemoteStruct, TONVEL_FIELD(UserId), TONVEL_FIELD(Password))
};

// A method returning an Integer with one input struct parameter named "Info" on B2BService. Its
// encoders and decoders are checked against the byte strings below.
const tonvel::ServiceMethod<std::int32_t, tonvel::In<LoginData>> ExampleLogin{"B2BService", "Login", {"Info"}};

const Guid clientId = Guid::parse("{01234567-89AB-CDEF-0123-456789ABCDEF}");

// The exact bytes the worked example's request must have. They are compared as hex text so a
// mismatch shows where it lies.
const Bytes exampleRequest = hex(
    "52 4F 31 30 37 00 00 00 00 00 00 00 67 45 23 01"
    "AB 89 EF CD 01 23 45 67 89 AB CD EF 0A 00 00 00"
    "42 32 42 53 65 72 76 69 63 65 05 00 00 00 4C 6F"
    "67 69 6E 01 09 00 00 00 4C 6F 67 69 6E 44 61 74"
    "61 06 00 00 00 73 65 63 72 65 74 2A 00 00 00");

const Bytes exampleResponse = hex(
    "52 4F 31 30 37 00 00 00 00 00 00 00 67 45 23 01"
    "AB 89 EF CD 01 23 45 67 89 AB CD EF 0A 00 00 00"
    "42 32 42 53 65 72 76 69 63 65 0D 00 00 00 4C 6F"
    "67 69 6E 52 65 73 70 6F 6E 73 65 01 00 00 00");

const Bytes exampleException = hex(
    "52 4F 31 30 37 00 01 00 00 00 00 00 67 45 23 01"
    "AB 89 EF CD 01 23 45 67 89 AB CD EF 12 00 00 00"
    "45 52 4F 53 65 73 73 69 6F 6E 4E 6F 74 46 6F 75"
    "6E 64 11 00 00 00 53 65 73 73 69 6F 6E 20 6E 6F"
    "74 20 66 6F 75 6E 64");

TEST(Envelope, RequestMatchesTheWorkedExample) {
  Struct<LoginData> info;
  info->UserId = 42;
  info->Password = "secret";
  EXPECT_EQ(toHex(ExampleLogin.encodeRequest(clientId, info)), toHex(exampleRequest));
}

TEST(Envelope, NilStructParameterIsOneZeroByte) {
  // A nil struct is written as one zero byte, so the message ends in 00 and is 0x34 bytes long.
  const Bytes b = ExampleLogin.encodeRequest(clientId, Struct<LoginData>());
  ASSERT_EQ(b.size(), 0x34u);
  EXPECT_EQ(b.back(), 0x00);
}

TEST(Envelope, ResponseMatchesTheWorkedExample) {
  // The response carries the result 1 and the input struct. A nil struct gives the exact example
  // bytes, and decoding them returns 1.
  EXPECT_EQ(toHex(ExampleLogin.encodeResponse(clientId, 1, Struct<LoginData>())), toHex(exampleResponse));
  Struct<LoginData> info;
  EXPECT_EQ(ExampleLogin.decodeResponse(exampleResponse, info), 1);
}

TEST(Envelope, ServerReadsTheWorkedExampleRequest) {
  MessageReader m(exampleRequest);
  EXPECT_EQ(m.type(), MessageType::Message);
  EXPECT_FALSE(m.wasCompressed());
  EXPECT_EQ(m.clientId(), clientId);
  EXPECT_EQ(m.serviceName(), "B2BService");
  EXPECT_EQ(m.methodName(), "Login");
  Struct<LoginData> info;
  ExampleLogin.decodeRequest(m, info);
  ASSERT_TRUE(info.present());
  EXPECT_EQ(info->UserId, 42);
  EXPECT_EQ(info->Password, "secret");
}

TEST(Envelope, ExceptionMatchesTheWorkedExample) {
  EXPECT_EQ(toHex(MessageWriter::exception(clientId, "EROSessionNotFound", "Session not found")),
            toHex(exampleException));
  Struct<LoginData> info;
  try {
    // An exception message makes decodeResponse throw RemoteException with the server's class name
    // and text, instead of returning a result.
    ExampleLogin.decodeResponse(exampleException, info);
    FAIL() << "no exception";
  } catch (const RemoteException& e) {
    EXPECT_EQ(e.className(), "EROSessionNotFound");
    EXPECT_STREQ(e.what(), "Session not found");
  }
}

TEST(Envelope, ExceptionTextKeepsMarkersAndNonAsciiText) {
  const std::string text = "Je dostupná nová verze <![UPDATE REQUIRED]!> programu";
  const Bytes b = MessageWriter::exception(clientId, "EROException", text);
  MessageReader m(b);
  ASSERT_TRUE(m.isException());
  try {
    m.throwIfException();
    FAIL() << "no exception";
  } catch (const RemoteException& e) {
    EXPECT_EQ(e.what(), text);
    // Markers are found inside the text, which is kept whole and not stripped, so e.what() still
    // equals the input.
    EXPECT_TRUE(e.hasMarker(tonvel::UpdateRequiredMarker));
    EXPECT_FALSE(e.hasMarker(tonvel::LoginInvalidMarker));
  }
}

TEST(Envelope, ExceptionTextInTheAnsiCodePageIsConverted) {
  // A server that writes its message in Windows-1250: "Chybné <![LOGIN INVALID]!>".
  Bytes b = cat({hex("52 4F 31 30 37 00 01 00 00 00 00 00"), Bytes(16, 0x11), hex("09 00 00 00"),
                 ascii("EROLogin!"), hex("1A 00 00 00"), ascii("Chybn"), hex("E9"), ascii(" <![LOGIN INVALID]!>")});
  MessageReader m(b);
  EXPECT_EQ(m.exceptionText(), "Chybné <![LOGIN INVALID]!>");
}

TEST(Envelope, ExceptionFieldsAfterTheTextAreTolerated) {
  Bytes b = MessageWriter::exception(clientId, "ECustom", "x", MessageOptions{.compress = false});
  // Four bytes appended after the text are not an error. They stay readable through values() as
  // the int32 5.
  b.insert(b.end(), {0x05, 0, 0, 0});
  MessageReader m(b);
  EXPECT_EQ(m.exceptionClass(), "ECustom");
  EXPECT_EQ(m.values().readInt32(), 5);
}

// A request whose whole message is exactly `total` bytes: the example
// request with a longer password.
Bytes requestOfSize(std::size_t total, const MessageOptions& options = {}) {
  // The password length is total minus the example's size plus the six characters of "secret".
  // Each extra character adds one byte, so the message comes out exactly total bytes long while
  // compression is off.
  Struct<LoginData> info;
  info->Password = std::string(total - exampleRequest.size() + 6, 'p');
  return ExampleLogin.encodeRequestWith(options, clientId, info);
}

TEST(Compression, MessageJustBelowTheThresholdTravelsPlain) {
  // 4095 bytes is one below the threshold, so byte 5, the compression flag, stays 0.
  const Bytes b = requestOfSize(4095);
  EXPECT_EQ(b.size(), 4095u);
  EXPECT_EQ(b[5], 0x00);
}

TEST(Compression, MessageAtTheThresholdIsCompressed) {
  const Bytes plain = requestOfSize(4096, MessageOptions{.compress = false});
  ASSERT_EQ(plain.size(), 4096u);
  // At 4096 bytes the flag turns on, and the repeated 'p' password shrinks below 200 bytes.
  const Bytes b = requestOfSize(4096);
  EXPECT_EQ(b[5], 0x01);
  EXPECT_LT(b.size(), 200u);
  // Header unchanged apart from the flag, then a zlib stream of the rest.
  EXPECT_TRUE(std::equal(b.begin() + 6, b.begin() + 28, plain.begin() + 6));
  EXPECT_EQ(b[28], 0x78);
  Bytes inflated(plain.size() - 28);
  uLongf len = inflated.size();
  ASSERT_EQ(uncompress(inflated.data(), &len, b.data() + 28, b.size() - 28), Z_OK);
  EXPECT_TRUE(std::equal(inflated.begin(), inflated.end(), plain.begin() + 28));
}

TEST(Compression, BothFormsReadTheSame) {
  for (std::size_t size : {4095u, 4096u, 100000u}) {
    for (bool compress : {false, true}) {
      const Bytes b = requestOfSize(size, MessageOptions{.compress = compress});
      MessageReader m(b);
      // Compression is applied only when asked for and only from 4096 bytes up. The password must
      // read back at full length either way.
      EXPECT_EQ(m.wasCompressed(), compress && size >= 4096);
      Struct<LoginData> info;
      ExampleLogin.decodeRequest(m, info);
      EXPECT_EQ(info->Password.size(), size - exampleRequest.size() + 6);
    }
  }
}

// Bodies that mix incompressible stretches (encrypted files) with
// repetitive ones, across several compression blocks: standard inflate gives
// the body back, and the repetitive stretches still shrink.
TEST(Compression, MixedBodiesInflateWithStandardZlib) {
  struct Case {
    const char* name;
    std::vector<std::pair<char, std::size_t>> parts;  // 'r' random bytes, 't' repeated text
  };
  const Case cases[] = {
      {"random only", {{'r', 300000}}},
      {"text only", {{'t', 300000}}},
      {"random then text", {{'r', 200000}, {'t', 200000}}},
      {"text then random then text", {{'t', 70000}, {'r', 140000}, {'t', 70000}}},
      {"short stretches", {{'r', 5000}, {'t', 5000}, {'r', 70000}, {'t', 3}, {'r', 65536}}},
  };
  std::mt19937 rng(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Struct<LoginData> info;
    std::size_t randomBytes = 0;
    for (const auto& [kind, n] : c.parts) {
      for (std::size_t i = 0; i < n; ++i)
        info->Password += kind == 'r' ? static_cast<char>(rng()) : "Barva fasadni bila 5 kg "[i % 24];
      if (kind == 'r') randomBytes += n;
    }
    const Bytes plain = ExampleLogin.encodeRequestWith(MessageOptions{.compress = false}, clientId, info);
    const Bytes b = ExampleLogin.encodeRequestWith(MessageOptions{}, clientId, info);
    ASSERT_EQ(b[5], 0x01);
    // Random stretches may not shrink, but the repetitive rest must shrink to a tenth, with 1000
    // bytes of slack. For "random then text" that is about 200000 plus a tenth of the remaining
    // 200000-odd bytes, plus 1000.
    EXPECT_LT(b.size(), randomBytes + (plain.size() - randomBytes) / 10 + 1000);
    Bytes inflated(plain.size() - 28);
    uLongf len = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &len, b.data() + 28, b.size() - 28), Z_OK);
    // The inflated length must match the plain body exactly, not merely fit the buffer.
    ASSERT_EQ(len, inflated.size());
    EXPECT_TRUE(std::equal(inflated.begin(), inflated.end(), plain.begin() + 28));
  }
}

TEST(Compression, RawDeflateWithoutZlibHeaderIsAccepted) {
  const Bytes plain = requestOfSize(5000, MessageOptions{.compress = false});
  z_stream z{};
  // Negative windowBits make zlib write raw deflate with no zlib header or checksum. The reader
  // must still inflate such a body.
  ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes raw(deflateBound(&z, plain.size() - 28));
  z.next_in = const_cast<Bytef*>(plain.data() + 28);
  z.avail_in = static_cast<uInt>(plain.size() - 28);
  z.next_out = raw.data();
  z.avail_out = static_cast<uInt>(raw.size());
  ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  raw.resize(z.total_out);
  deflateEnd(&z);
  Bytes msg(plain.begin(), plain.begin() + 28);
  // Sets the compression flag on the copied 28-byte header so the raw stream after it is treated
  // as compressed.
  msg[5] = 1;
  msg.insert(msg.end(), raw.begin(), raw.end());
  MessageReader m(msg);
  EXPECT_EQ(m.methodName(), "Login");
}

TEST(Compression, InflatedSizeIsCapped) {
  const Bytes b = requestOfSize(1 << 20);
  // The 1 MiB message inflates past a cap of half a MiB and is refused, but fits a cap of 1 MiB.
  EXPECT_THROW(MessageReader(b, MessageLimits{.maxInflatedSize = 1 << 19}), MessageFormatError);
  EXPECT_NO_THROW(MessageReader(b, MessageLimits{.maxInflatedSize = 1 << 20}));
}

TEST(Envelope, RefusesWhatIsNotAMessage) {
  // Five bytes are too short for a header. The next two cases break the signature at byte 4 and
  // set the type byte 6 to 0x02, and the reader must refuse all three.
  const Bytes tooShort = hex("52 4F 31 30 37");
  EXPECT_THROW(MessageReader{tooShort}, MessageFormatError);
  Bytes wrongSignature = exampleRequest;
  wrongSignature[4] = '6';
  EXPECT_THROW(MessageReader{wrongSignature}, MessageFormatError);
  Bytes eventMessage = exampleRequest;
  eventMessage[6] = 0x02;
  EXPECT_THROW(MessageReader{eventMessage}, MessageFormatError);
  Bytes trailing = exampleResponse;
  // A single byte after a complete response counts as malformed, not as padding.
  trailing.push_back(0);
  Struct<LoginData> info;
  EXPECT_THROW(ExampleLogin.decodeResponse(trailing, info), MessageFormatError);
}

} // namespace
