// Proxies against the server-side dispatcher through an in-memory transport:
// requests arrive whole, answers come back, server faults come back as
// RemoteException with the server's class name and text.

#include "remote/codec/MessageReader.h"
#include "remote/codec/RemoteException.h"
#include "remote/contracts/ContractHelpers.h"
#include "remote/contracts/FunctionTransport.h"
#include "remote/contracts/ServiceDispatcher.h"
#include "remote/contracts/TB2BService_Proxy.h"
#include "remote/contracts/TDocService_Proxy.h"
#include "remote/contracts/TFeedService_Proxy.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tonvel {
namespace {

// A server handler: Login answers with the session of the requested
// customer; GetUpdate sends an installer; GetData is refused; the other
// methods fail the way `fault` says.
class FakeB2BServer final : public IB2BService {
public:
  // Every method that calls failing() throws whatever this holds. The default is a plain
  // std::runtime_error, and tests swap in other throwers before a call.
  std::function<void()> fault = [] { throw std::runtime_error("not served"); };
  // This is the request as the dispatcher decoded it, so tests can check what really arrived on
  // the server side.
  Struct<tvRTLoginRequest> lastLogin;

  Struct<tvRTServiceResult> Login(const Struct<tvRTLoginRequest>& request,
                                  Struct<tvRTLoginResponse>& response) override {
    lastLogin = request;
    // The reply takes its customer number from the request, and its name is built from the
    // username. The caller can then see that both values crossed in both directions.
    response->SessionData->Customer->CDo = request->CDo;
    response->SessionData->Customer->Name = "Barvy " + request->Username;
    response->ServerInfo->ParamList.add().ParamID = 30;
    // SuccessNotify is returned, and the login test expects IsResultSuccess to count it as a
    // success.
    return success(tvResultType_SuccessNotify, "Vítejte");
  }
  Struct<tvRTServiceResult> GetData(const Struct<tvRTGetDataRequest>&, Struct<tvRTGetDataResponse>&) override {
    // The refusal is a result value and not a throw. It shows a failed outcome travelling as an
    // ordinary answer.
    return success(tvResultType_InvalidSession, "Relace vypršela");
  }
  Struct<tvRTServiceResult> FetchNext(const Struct<tvRTFetchNextRequest>&, Struct<tvRTFetchNextResponse>&) override {
    return failing();
  }
  Struct<tvRTServiceResult> GetUpdate(Struct<tvRTGetUpdateResponse>& response) override {
    response->UpdateFileName = "setup.exe";
    // The stream holds a zero byte, so it must travel by length and not end at the first NUL.
    response->UpdateStream = Bytes{'M', 'Z', 0, 1};
    return success(tvResultType_Success, "");
  }
  Struct<tvRTServiceResult> GetDocList(const Struct<tvRTGetDocListRequest>&,
                                       Struct<tvRTGetDocListResponse>&) override {
    return failing();
  }
  Struct<tvRTServiceResult> GetDocument(const Struct<tvRTGetDocumentRequest>&,
                                        Struct<tvRTGetDocumentResponse>&) override {
    return failing();
  }
  Struct<tvRTServiceResult> UpdateOrder(const Struct<tvRTUpdateOrderRequest>& request,
                                        Struct<tvRTUpdateOrderResponse>& response) override {
    for (const tvRTSaleItem& line : request->Items) {
      // add(line) copies the incoming line, so every field the client sent comes back. Price and
      // one stock entry are then added on top of the copy.
      tvRTSaleItem& priced = response->Items.add(line);
      priced.Price = Currency::fromInt(10);
      priced.StockList.add().StockDisp = Currency::fromInt(3);
    }
    return success(tvResultType_Success, "");
  }
  Struct<tvRTServiceResult> SaveOrder(const Struct<tvRTSaveOrderRequest>&, Struct<tvRTSaveOrderResponse>&) override {
    return failing();
  }

private:
  static Struct<tvRTServiceResult> success(tvResultType type, std::string text) {
    Struct<tvRTServiceResult> r;
    r->ResultType = type;
    r->ResultText = std::move(text);
    return r;
  }
  Struct<tvRTServiceResult> failing() {
    // In the tests, fault throws, so the empty result below is reached only if a fault returns
    // normally.
    fault();
    return {};
  }
};

class B2BCall : public ::testing::Test {
protected:
  B2BCall() {
    // This runs after every member is constructed. The server and the dispatcher exist before
    // their methods are registered.
    addB2BService(dispatcher, server);
  }
  FakeB2BServer server;
  ServiceDispatcher dispatcher;
  // Every raw answer is kept, so a test can inspect the reply message itself (client id, method
  // name) beyond the decoded values.
  std::vector<Bytes> replies;
  // The proxy's request bytes go straight into the dispatcher in-process. Its answer is stored and
  // returned to the proxy unchanged.
  FunctionTransport transport{[this](const Bytes& request) {
    replies.push_back(dispatcher.dispatch(request));
    return replies.back();
  }};
  // The proxy is declared last, so the transport it binds to is already constructed; the member
  // order matters here.
  TB2BService_Proxy proxy{transport};
};

TEST_F(B2BCall, LoginRequestArrivesAndAnswerComesBack) {
  Struct<tvRTLoginRequest> request;
  request->CDo = 4711;
  // The username has characters beyond ASCII. Seeing it come back inside the reply name shows the
  // text encoding works both ways.
  request->Username = "Šťastný";
  request->CreateNewSession = true;
  request->ClientInfo->ComputerName = "PC-01";
  Struct<tvRTLoginResponse> response;

  const Struct<tvRTServiceResult> result = proxy.Login(request, response);

  EXPECT_EQ(server.lastLogin->CDo, 4711);
  EXPECT_EQ(server.lastLogin->ClientInfo->ComputerName, "PC-01");
  EXPECT_TRUE(server.lastLogin->CreateNewSession);
  // ParamList was never touched on the client, so it must arrive absent rather than empty.
  EXPECT_FALSE(server.lastLogin->ParamList.present());
  EXPECT_TRUE(IsResultSuccess(*result));
  EXPECT_EQ(result->ResultText, "Vítejte");
  EXPECT_EQ(response->SessionData->Customer->Name, "Barvy Šťastný");
  EXPECT_EQ(response->ServerInfo->ParamList[0].ParamID, 30);
  // The answer carries the client id of the request.
  EXPECT_EQ(MessageReader(replies.back()).clientId(), proxy.clientId());
  // For Login, the reply message carries the method name LoginResponse.
  EXPECT_EQ(MessageReader(replies.back()).methodName(), "LoginResponse");
}

TEST_F(B2BCall, RefusalIsAResultNotAnException) {
  Struct<tvRTGetDataRequest> request;
  Struct<tvRTGetDataResponse> response;
  // No exception escapes the proxy here; the refusal is read from ResultType and ResultText.
  const auto result = proxy.GetData(request, response);
  EXPECT_FALSE(IsResultSuccess(*result));
  EXPECT_EQ(result->ResultType, tvResultType_InvalidSession);
  EXPECT_EQ(result->ResultText, "Relace vypršela");
}

TEST_F(B2BCall, GetUpdateTakesNoRequest) {
  Struct<tvRTGetUpdateResponse> response;
  // GetUpdate has only an output parameter, so the proxy sends the call with no request structure.
  const auto result = proxy.GetUpdate(response);
  EXPECT_TRUE(IsResultSuccess(*result));
  EXPECT_EQ(response->UpdateFileName, "setup.exe");
  EXPECT_EQ(response->UpdateStream, (Bytes{'M', 'Z', 0, 1}));
}

TEST_F(B2BCall, OrderLinesTravelBothWays) {
  Struct<tvRTUpdateOrderRequest> request;
  request->StockID = 2;
  for (int id : {101, 102}) {
    tvRTSaleItem& line = request->Items.add();
    line.ID = id;
    line.Qty = Currency::fromInt(id - 100);
    line.PriceInfo->FinalPriceType = 3;
  }
  Struct<tvRTUpdateOrderResponse> response;
  proxy.UpdateOrder(request, response);
  ASSERT_EQ(response->Items.size(), 2u);
  EXPECT_EQ(response->Items[1].ID, 102);
  EXPECT_EQ(response->Items[1].Qty, Currency::fromInt(2));
  EXPECT_EQ(response->Items[1].PriceInfo->FinalPriceType, 3);
  // Stock entries exist only because the server added them, so this checks data created on the
  // server inside an echoed line.
  EXPECT_EQ(response->Items[0].StockList[0].StockDisp, Currency::fromInt(3));
}

// Server faults, with the markers the dispatcher of the client looks for.
TEST_F(B2BCall, ServerFaultsArriveAsRemoteException) {
  // Each case sets the thrower, the class name and text expected on the client, and an optional
  // marker. An empty marker means no marker check.
  struct Case {
    std::function<void()> fault;
    const char* className;
    const char* text;
    std::string_view marker;
  };
  const Case cases[] = {
      {[] { throw RemoteException("EROServerException", "Nová verze <![UPDATE REQUIRED]!>"); },
       "EROServerException", "Nová verze <![UPDATE REQUIRED]!>", UpdateRequiredMarker},
      {[] { throw std::runtime_error("Přihlášení <![LOGIN INVALID]!> odmítnuto"); }, "Exception",
       "Přihlášení <![LOGIN INVALID]!> odmítnuto", LoginInvalidMarker},
      {[] { throw RemoteException("EROSessionNotFound", "Session not found"); }, "EROSessionNotFound",
       "Session not found", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    server.fault = c.fault;
    Struct<tvRTFetchNextRequest> request;
    Struct<tvRTFetchNextResponse> response;
    // The output is filled before the call. The check after the catch then shows a fault resets
    // the response rather than leaving earlier data in it.
    response->DataSet->Records = 5;  // left from an earlier call
    try {
      proxy.FetchNext(request, response);
      // FAIL returns from the test, so reaching it means the proxy did not throw.
      FAIL() << "no exception";
    } catch (const RemoteException& e) {
      EXPECT_EQ(e.className(), c.className);
      EXPECT_STREQ(e.what(), c.text);
      if (!c.marker.empty()) {
        EXPECT_TRUE(e.hasMarker(c.marker));
      }
    }
    // After a fault, the response holder must be empty, not still holding Records = 5.
    EXPECT_FALSE(response.present());
  }
}

TEST_F(B2BCall, TransportFailurePassesUnchanged) {
  // This transport never reaches a dispatcher. Its std::runtime_error must reach the proxy's
  // caller as that type.
  FunctionTransport broken([](const Bytes&) -> Bytes { throw std::runtime_error("no route"); });
  TB2BService_Proxy offline(broken);
  Struct<tvRTGetUpdateResponse> response;
  EXPECT_THROW(offline.GetUpdate(response), std::runtime_error);
}

TEST(ServiceDispatcher, UnknownMethodAndDamagedRequestBecomeExceptionMessages) {
  ServiceDispatcher dispatcher;
  FakeB2BServer server;
  addB2BService(dispatcher, server);

  // The ad hoc method uses a name the dispatcher has no entry for. Its reply must decode into a
  // RemoteException under the default class, with text naming the method.
  const ServiceMethod<tvRTServiceResult, Out<tvRTGetUpdateResponse>> unknown{"B2BService", "GetNothing", {"X"}};
  Struct<tvRTGetUpdateResponse> response;
  const Bytes reply = dispatcher.dispatch(unknown.encodeRequest(Guid::create(), response));
  try {
    unknown.decodeResponse(reply, response);
    FAIL() << "no exception";
  } catch (const RemoteException& e) {
    EXPECT_EQ(e.className(), ServiceDispatcher::DefaultExceptionClass);
    EXPECT_NE(std::string(e.what()).find("GetNothing"), std::string::npos);
  }

  // The inputs are empty bytes, a five-byte stub, and 200 filler bytes. Each must get an exception
  // message back from dispatch rather than a thrown error.
  for (const Bytes& damaged : {Bytes{}, Bytes{'R', 'O', '1', '0', '7'}, Bytes(200, 0xEE)}) {
    const Bytes answer = dispatcher.dispatch(damaged);
    EXPECT_TRUE(MessageReader(answer).isException());
  }

  // A request cut short inside its structure.
  Struct<tvRTLoginRequest> login;
  login->Username = "x";
  Struct<tvRTLoginResponse> loginResponse;
  // The request is encoded validly and then loses its last three bytes. These fall in the
  // structure's final fields, since Username is last in wire order.
  Bytes cut = B2BServiceMethods::Login.encodeRequest(Guid::create(), login, loginResponse);
  cut.resize(cut.size() - 3);
  const Bytes cutAnswer = dispatcher.dispatch(cut);
  EXPECT_TRUE(MessageReader(cutAnswer).isException());
}

TEST(ServiceDispatcher, MethodNamesMatchIgnoringCase) {
  ServiceDispatcher dispatcher;
  FakeB2BServer server;
  addB2BService(dispatcher, server);
  // The service and method are matched case-blind, but the method must belong to the named
  // service, so GetUpdate under DocService is refused.
  EXPECT_TRUE(dispatcher.serves("b2bservice", "getupdate"));
  EXPECT_FALSE(dispatcher.serves("DocService", "GetUpdate"));
  // Registering the same service a second time on one dispatcher throws std::logic_error.
  EXPECT_THROW(addB2BService(dispatcher, server), std::logic_error);
}

class FakeDocServer final : public IDocService {
public:
  bool GetDocList(const Struct<dsRTGetDocListRequest>& request, Struct<dsRTGetDocListResponse>& response) override {
    response->Product = request->Product;
    // Clearing the four lists makes them present with no elements, so the answer shows empty and
    // not absent lists.
    response->Pictures.clear();
    response->DataSheets.clear();
    response->SafetySheets.clear();
    response->Certificates.clear();
    return true;
  }
};

TEST(DocServiceCall, EmptyListsAreAValidAnswer) {
  ServiceDispatcher dispatcher;
  FakeDocServer server;
  addDocService(dispatcher, server);
  FunctionTransport transport([&](const Bytes& m) { return dispatcher.dispatch(m); });
  TDocService_Proxy proxy(transport);

  Struct<dsRTGetDocListRequest> request;
  request->Product->ProductID = 12;
  request->Product->DataSource = "TARVO";
  Struct<dsRTGetDocListResponse> response;
  EXPECT_TRUE(proxy.GetDocList(request, response));
  EXPECT_EQ(response->Product->DataSource, "TARVO");
  // Present and empty after the trip shows the empty lists were not turned into absent ones on the
  // way.
  EXPECT_TRUE(response->Pictures.present());
  EXPECT_TRUE(response->Pictures.empty());
  EXPECT_TRUE(response->Certificates.present());
}

class FakeFeedServer final : public IFeedService {
public:
  std::string seen;
  Struct<tvRTGetProductFeedResponse> GetProductFeed(const std::string& user, const std::string&, bool all,
                                                    std::int32_t from) override {
    // The record of user, flag and start position shows each scalar argument arrived in its own
    // slot. For example, "partner", true, 500 gives "partner/all/500".
    seen = user + "/" + (all ? "all" : "some") + "/" + std::to_string(from);
    Struct<tvRTGetProductFeedResponse> r;
    // The ID is from + 1, so 500 sent gives 501 back, which shows the answer reached the client.
    r->ItemList.add().ID = from + 1;
    r->IsComplete = true;
    return r;
  }
  Struct<tvRTGetPartnerFeedResponse> GetPartnerFeed(const std::string&, const std::string&, bool, std::int32_t,
                                                    std::int32_t width, std::int32_t height,
                                                    const std::string& code, bool debug) override {
    seen = std::to_string(width) + "x" + std::to_string(height) + "/" + code + "/" + (debug ? "debug" : "");
    Struct<tvRTGetPartnerFeedResponse> r;
    r->LinkedData->ClpList.add().HazardClassList.add(tvRTHazardClassItem_GHS10);
    return r;
  }
  Bytes ProductFeedXML(const std::string&, const std::string& password) override {
    // Returning the password bytes shows the second string argument arrived where the password
    // belongs.
    return Bytes(password.begin(), password.end());
  }
  Bytes PartnerFeedXML(const std::string&, const std::string&, std::int32_t, std::int32_t, const std::string& code,
                       bool) override {
    return Bytes(code.begin(), code.end());
  }
};

TEST(FeedServiceCall, ParametersInOrderAndHttpAttributesPerMethod) {
  ServiceDispatcher dispatcher;
  FakeFeedServer server;
  addFeedService(dispatcher, server);
  MessageAttributes attributes;
  // This form of transport also receives the message attributes, and the last set is kept for the
  // checks after each call.
  FunctionTransport transport([&](const Bytes& m, const MessageAttributes& a) {
    attributes = a;
    return dispatcher.dispatch(m);
  });
  TFeedService_Proxy proxy(transport);

  const auto products = proxy.GetProductFeed("partner", "pw", true, 500);
  EXPECT_EQ(server.seen, "partner/all/500");
  EXPECT_EQ(products->ItemList[0].ID, 501);
  EXPECT_EQ(attributes, (MessageAttributes{{"httpapimethod", "GET"}, {"httpapipath", "GetProductFeed"}}));

  // The values 320, 200, "BAR-1" and true must give the trace "320x200/BAR-1/debug", which fixes
  // the order of the trailing parameters.
  const auto partner = proxy.GetPartnerFeed("partner", "pw", false, 0, 320, 200, "BAR-1", true);
  EXPECT_EQ(server.seen, "320x200/BAR-1/debug");
  // The hazard class sits two lists deep inside LinkedData, so this checks nested arrays of
  // enumerations in the answer.
  EXPECT_EQ(partner->LinkedData->ClpList[0].HazardClassList[0], tvRTHazardClassItem_GHS10);
  EXPECT_EQ(attributes, (MessageAttributes{{"HttpApiMethod", "GET"}, {"HttpApiPath", "GetPartnerFeed"}}));

  EXPECT_EQ(proxy.ProductFeedXML("partner", "heslo"), (Bytes{'h', 'e', 's', 'l', 'o'}));
  EXPECT_EQ(attributes, (MessageAttributes{{"HttpApiMethod", "GET"}, {"HttpApiPath", "ProductFeedXML"}}));

  EXPECT_EQ(proxy.PartnerFeedXML("partner", "pw", 1, 2, "K9", false), (Bytes{'K', '9'}));
  EXPECT_EQ(attributes, (MessageAttributes{{"HttpApiMethod", "GET"}, {"HttpApiPath", "PartnerFeedXML"}}));
}

} // namespace
} // namespace tonvel
