// Whole requests and responses from method descriptions, both sides.

#include "CodecTestUtil.h"
#include "TestContract.h"

#include "remote/codec/MessageFormatError.h"
#include "remote/codec/RemoteException.h"
#include "remote/codec/WireFormat.h"

#include <gtest/gtest.h>

using namespace codectest;
using tonvel::Guid;
using tonvel::MessageReader;
using tonvel::MessageWriter;

namespace {

// Every message carries this client id; the server-side test checks that it is read back
// unchanged.
const Guid clientId = Guid::parse("{A1B2C3D4-0000-4000-8000-00000000C0DE}");

TEST(ServiceMethod, LoginRequestAndResponseTravelBothWays) {
  Struct<tvRTLoginRequest> request;
  request->CDo = 4711;
  request->Username = "jana";
  request->ClientVersion = 10902;
  request->CreateNewSession = true;
  request->ClientInfo->ComputerName = "PC-01";
  Struct<tvRTLoginResponse> unused;
  // The request encoder takes every parameter of the method, including the out parameter, even
  // though only the in parameter is sent here.
  const Bytes wire = Login.encodeRequest(clientId, request, unused);

  // Server side.
  MessageReader m(wire);
  EXPECT_EQ(m.serviceName(), "B2BService");
  EXPECT_EQ(m.methodName(), "Login");
  EXPECT_EQ(m.clientId(), clientId);
  Struct<tvRTLoginRequest> got;
  Struct<tvRTLoginResponse> answer;
  // `decodeRequest` fills the in parameter and prepares the out parameter that the server then
  // fills in and sends back.
  Login.decodeRequest(m, got, answer);
  EXPECT_EQ(got->CDo, 4711);
  EXPECT_EQ(got->ClientInfo->ComputerName, "PC-01");
  EXPECT_TRUE(got->CreateNewSession);

  Struct<tvRTServiceResult> result;
  result->ResultType = tvResultType_SuccessNotify;
  result->ResultText = "Vítejte";
  answer->LoginStatusText = "ok";
  // The reply reuses the client id read from the request, and passes the decoded request back in
  // the in-parameter slot.
  const Bytes reply = Login.encodeResponse(m.clientId(), result, got, answer);
  MessageReader peek(reply);
  EXPECT_EQ(peek.methodName(), "LoginResponse");

  // Client side.
  Struct<tvRTLoginResponse> response;
  // The client gets the method result as the return value, while out parameters are written into
  // the objects passed by reference.
  const auto r = Login.decodeResponse(reply, request, response);
  EXPECT_EQ(r->ResultType, tvResultType_SuccessNotify);
  EXPECT_EQ(r->ResultText, "Vítejte");
  EXPECT_EQ(response->LoginStatusText, "ok");
}

TEST(ServiceMethod, ResponseCarriesResultFirstThenOutParameters) {
  Struct<tvRTServiceResult> result;
  // `get()` creates a present result with all fields left at their defaults, so the tail below is
  // fully predictable.
  result.get();
  Struct<tvRTLoginResponse> out;
  const Bytes reply = Login.encodeResponse(clientId, result, Struct<tvRTLoginRequest>(), out);
  // After the names: result struct, then the nil out parameter.
  const Bytes tail = cat({hex("01 11 00 00 00"), ascii("tvRTServiceResult"), hex("00"), hex("00 00 00 00"),
                          hex("00 00 00 00"), hex("00 00 00 00 00 00 00 00"), hex("00")});
  // Guards the iterator arithmetic below against a reply shorter than the expected tail.
  ASSERT_GE(reply.size(), tail.size());
  EXPECT_EQ(toHex(Bytes(reply.end() - static_cast<std::ptrdiff_t>(tail.size()), reply.end())), toHex(tail));
}

TEST(ServiceMethod, ServerFaultLeavesTheOutParameterAbsent) {
  // The fault text embeds the login-invalid marker, which `RemoteException` is expected to
  // recognise via `hasMarker`.
  const Bytes fault = MessageWriter::exception(clientId, "EROException", "Chyba <![LOGIN INVALID]!>");
  Struct<tvRTLoginRequest> request;
  Struct<tvRTLoginResponse> response;
  try {
    Login.decodeResponse(fault, request, response);
    FAIL() << "no exception";
  } catch (const tonvel::RemoteException& e) {
    EXPECT_TRUE(e.hasMarker(tonvel::LoginInvalidMarker));
  }
  // Even though decoding threw, the out parameter must still be absent, not partly filled.
  EXPECT_FALSE(response.present());
}

// A GetData answer is structurally a valid Login answer (its response type
// derives from the login one); only the method name tells them apart.
TEST(ServiceMethod, AnswerForAnotherMethodIsRefusedBeforeAnythingIsFilled) {
  Struct<tvRTServiceResult> result;
  result->ResultType = tvResultType_Success;
  Struct<tvRTGetDataResponse> data;
  data->LoginStatusText = "from GetData";
  const Bytes reply = GetData.encodeResponse(clientId, result, Struct<tvRTGetDataRequest>(), data);
  Struct<tvRTLoginRequest> request;
  Struct<tvRTLoginResponse> response;
  try {
    Login.decodeResponse(reply, request, response);
    FAIL() << "accepted an answer for GetData";
  } catch (const tonvel::MessageFormatError& e) {
    // Both names must appear in the error, the one received and the one expected, so the mismatch
    // can be diagnosed from the message alone.
    EXPECT_NE(std::string(e.what()).find("\"GetDataResponse\""), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("\"LoginResponse\""), std::string::npos) << e.what();
  }
  EXPECT_FALSE(response.present());
}

// A small compressed answer that inflates far (a bomb) is refused once it
// passes what its method expects; a method that carries files may take it.
TEST(ServiceMethod, AnswerInflatingPastItsMethodsLimitIsRefused) {
  // Same wire names as `GetData`, but built with `FileAnswerLimit`. The same reply bytes are
  // therefore checked under two different inflation limits.
  const tonvel::ServiceMethod<tvRTServiceResult, tonvel::In<tvRTGetDataRequest>, tonvel::Out<tvRTGetDataResponse>>
      GetDataFiles{"B2BService", "GetData", {"GetDataRequest", "GetDataResponse"}, tonvel::WireFormat::FileAnswerLimit};
  Struct<tvRTServiceResult> result;
  result->ResultType = tvResultType_Success;
  Struct<tvRTGetDataResponse> data;
  // One zero byte past `SmallAnswerLimit` crosses the limit `GetData` uses, going by the expected
  // error text, while compressing far below 1 MiB, as asserted below.
  data->DataFiles.add().DataStream.assign(tonvel::WireFormat::SmallAnswerLimit + 1, 0);
  const Bytes reply = GetData.encodeResponse(clientId, result, Struct<tvRTGetDataRequest>(), data);
  ASSERT_LT(reply.size(), std::size_t{1} << 20);

  Struct<tvRTGetDataRequest> request;
  Struct<tvRTGetDataResponse> response;
  try {
    GetData.decodeResponse(reply, request, response);
    FAIL() << "a 32 MiB answer accepted by a method that expects a small one";
  } catch (const tonvel::MessageFormatError& e) {
    EXPECT_NE(std::string(e.what()).find("inflates to more than the limit of 33554432 bytes"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(response.present());
  // The same reply and the same response object, refused a moment ago, are accepted by the method
  // that allows file-sized answers.
  GetDataFiles.decodeResponse(reply, request, response);
  EXPECT_EQ(response->DataFiles[0].DataStream.size(), tonvel::WireFormat::SmallAnswerLimit + 1);
}

// Elements cost far more in memory than on the wire (a nil structure is one
// byte): one message may hold only so many.
TEST(ServiceMethod, ArraysBeyondTheElementLimitAreRefused) {
  Struct<tvRTServiceResult> result;
  result->ResultType = tvResultType_Success;
  Struct<tvRTGetDataResponse> data;
  data->DataFiles.create();
  // Each nil element is one byte on the wire, so `DefaultMaxElements`+1 of them make a small
  // message that would still be refused on the element count.
  data->DataFiles.elements().resize(tonvel::WireFormat::DefaultMaxElements + 1);  // nil elements
  const Bytes reply = GetData.encodeResponse(clientId, result, Struct<tvRTGetDataRequest>(), data);
  Struct<tvRTGetDataRequest> request;
  Struct<tvRTGetDataResponse> response;
  try {
    GetData.decodeResponse(reply, request, response);
    FAIL() << "accepted";
  } catch (const tonvel::MessageFormatError& e) {
    EXPECT_NE(std::string(e.what()).find("more than 262144 array elements"), std::string::npos) << e.what();
  }
  // Shrinking the same array to 1000 elements shows the limit counts elements rather than refusing
  // arrays of structures as such.
  data->DataFiles.elements().resize(1000);
  const Bytes fits = GetData.encodeResponse(clientId, result, Struct<tvRTGetDataRequest>(), data);
  GetData.decodeResponse(fits, request, response);
  EXPECT_EQ(response->DataFiles.size(), 1000u);
}

// A method with in-out and simple parameters, like the feed service's.
const tonvel::ServiceMethod<Bytes, tonvel::In<std::string>, tonvel::InOut<std::int32_t>,
                            tonvel::In<std::string, tonvel::WireType::WideString>, tonvel::Out<bool>>
    Mixed{"FeedService", "Mixed", {"Username", "Counter", "Title", "Done"}};

TEST(ServiceMethod, InOutParametersTravelBothWays) {
  std::string user = "a";
  std::int32_t counter = 5;
  std::string title = "Č";
  bool done = false;
  const Bytes req = Mixed.encodeRequest(clientId, user, counter, title, done);
  // The request ends with "a" (count 1, one byte), the counter 5 as four bytes, and the wide title
  // as a count of 1 followed by two bytes. The `Out<bool>` contributes nothing to the request.
  const Bytes expectedValues = cat({hex("01 00 00 00 61"), hex("05 00 00 00"), hex("01 00 00 00 0C 01")});
  EXPECT_EQ(toHex(Bytes(req.end() - static_cast<std::ptrdiff_t>(expectedValues.size()), req.end())),
            toHex(expectedValues));

  MessageReader m(req);
  std::string u2, t2;
  std::int32_t c2 = 0;
  bool d2 = false;
  Mixed.decodeRequest(m, u2, c2, t2, d2);
  EXPECT_EQ(c2, 5);
  EXPECT_EQ(t2, "Č");
  // The server passes every parameter, with the counter changed to 6 and `done` set to true; only
  // in-out and out values should reach the client's variables.
  const Bytes reply = Mixed.encodeResponse(clientId, hex("CA FE"), u2, 6, t2, true);
  const Bytes got = Mixed.decodeResponse(reply, user, counter, title, done);
  EXPECT_EQ(got, hex("CA FE"));
  EXPECT_EQ(counter, 6);
  EXPECT_TRUE(done);
}

TEST(ServiceMethod, LargeDownloadIsCompressedAndReadBack) {
  Struct<tvRTGetDataResponse> resp;
  for (int i = 0; i < 3; ++i) {
    auto& f = resp->DataFiles.add();
    f.DataFileID = static_cast<tvDataFileID>(i);
    f.DataStream.assign(100000, static_cast<std::uint8_t>(i + 1));
  }
  Struct<tvRTServiceResult> result;
  result->ResultType = tvResultType_Success;
  // Sent with the default options, unlike the sizing tests that switch compression off.
  const Bytes reply = GetData.encodeResponse(clientId, result, Struct<tvRTGetDataRequest>(), resp);
  EXPECT_EQ(reply[5], 0x01);
  // Three files of 100000 identical bytes total 300000 bytes, so a reply under 10000 bytes can
  // only come from compression.
  EXPECT_LT(reply.size(), 10000u);
  Struct<tvRTGetDataRequest> req;
  Struct<tvRTGetDataResponse> back;
  EXPECT_EQ(GetData.decodeResponse(reply, req, back)->ResultType, tvResultType_Success);
  ASSERT_EQ(back->DataFiles.size(), 3u);
  EXPECT_EQ(back->DataFiles[2].DataStream, Bytes(100000, 3));
}

} // namespace
