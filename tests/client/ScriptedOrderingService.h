/*
 * Lets a test stand in for the ordering server. ScriptedOrderingService implements IB2BService
 * with one optional handler per ordering method. LoopbackService puts any service behind a
 * ServiceDispatcher and an HTTPS loopback server with its own certificate authority, and
 * LoopbackServiceFixture gives each test a data module connected to it. A request goes from the
 * data module over HTTPS to the loopback server, whose callback hands the body to the dispatcher,
 * which calls the service. The reply bytes go back with status 200. Login and GetUpdate always
 * succeed and are neither scripted nor recorded.
 */
#pragma once
// A scripted ordering service over real HTTPS on 127.0.0.1 for the tests of
// the data module's server operations: each method runs the handler the
// test set (success with an empty answer when none), and every request is
// kept for the test to inspect, the orders the client builds among them.

#include "client/core/TMainDM.h"

#include "client/ClientTestSupport.h"
#include "remote/contracts/IB2BService.h"
#include "remote/contracts/ServiceDispatcher.h"
#include "remote/tls/CertificateAuthority.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <functional>
#include <memory>
#include <vector>

namespace tonvel::test {

// The result every unscripted method returns: only ResultType is set, to success.
inline Struct<tvRTServiceResult> Success() {
  Struct<tvRTServiceResult> r;
  r->ResultType = tvResultType_Success;
  return r;
}

class ScriptedOrderingService final : public IB2BService {
public:
  // A handler reads the request and may fill the response; the result it returns is what the
  // service method returns.
  template <class Req, class Resp>
  using Handler = std::function<Struct<tvRTServiceResult>(const Req&, Resp&)>;

  Handler<tvRTGetDataRequest, tvRTGetDataResponse> onGetData;
  Handler<tvRTFetchNextRequest, tvRTFetchNextResponse> onFetchNext;
  Handler<tvRTGetDocListRequest, tvRTGetDocListResponse> onGetDocList;
  Handler<tvRTGetDocumentRequest, tvRTGetDocumentResponse> onGetDocument;
  Handler<tvRTUpdateOrderRequest, tvRTUpdateOrderResponse> onUpdateOrder;
  Handler<tvRTSaveOrderRequest, tvRTSaveOrderResponse> onSaveOrder;

  // Each request is copied here before its handler runs, in arrival order, so requests whose
  // handler reports failure are kept too.
  std::vector<tvRTGetDataRequest> dataRequests;
  std::vector<tvRTFetchNextRequest> fetchRequests;
  std::vector<tvRTGetDocListRequest> docListRequests;
  std::vector<tvRTGetDocumentRequest> documentRequests;
  std::vector<tvRTUpdateOrderRequest> updateOrderRequests;
  std::vector<tvRTSaveOrderRequest> saveOrderRequests;

  // Login is answered but not recorded; connect marks the data module logged in without calling
  // it.
  Struct<tvRTServiceResult> Login(const Struct<tvRTLoginRequest>&, Struct<tvRTLoginResponse>&) override {
    return Success();
  }
  Struct<tvRTServiceResult> GetData(const Struct<tvRTGetDataRequest>& rq, Struct<tvRTGetDataResponse>& rs) override {
    return run(onGetData, dataRequests, rq, rs);
  }
  Struct<tvRTServiceResult> FetchNext(const Struct<tvRTFetchNextRequest>& rq,
                                      Struct<tvRTFetchNextResponse>& rs) override {
    return run(onFetchNext, fetchRequests, rq, rs);
  }
  Struct<tvRTServiceResult> GetDocList(const Struct<tvRTGetDocListRequest>& rq,
                                       Struct<tvRTGetDocListResponse>& rs) override {
    return run(onGetDocList, docListRequests, rq, rs);
  }
  Struct<tvRTServiceResult> GetDocument(const Struct<tvRTGetDocumentRequest>& rq,
                                        Struct<tvRTGetDocumentResponse>& rs) override {
    return run(onGetDocument, documentRequests, rq, rs);
  }
  Struct<tvRTServiceResult> UpdateOrder(const Struct<tvRTUpdateOrderRequest>& rq,
                                        Struct<tvRTUpdateOrderResponse>& rs) override {
    return run(onUpdateOrder, updateOrderRequests, rq, rs);
  }
  Struct<tvRTServiceResult> SaveOrder(const Struct<tvRTSaveOrderRequest>& rq,
                                      Struct<tvRTSaveOrderResponse>& rs) override {
    return run(onSaveOrder, saveOrderRequests, rq, rs);
  }
  Struct<tvRTServiceResult> GetUpdate(Struct<tvRTGetUpdateResponse>&) override { return Success(); }

private:
  // Records the request first, then runs the handler. When no handler is set, it returns Success
  // and leaves the response untouched.
  template <class Req, class Resp>
  static Struct<tvRTServiceResult> run(const Handler<Req, Resp>& handler, std::vector<Req>& log,
                                       const Struct<Req>& request, Struct<Resp>& response) {
    log.push_back(*request);
    return handler ? handler(*request, *response) : Success();
  }
};

// A service of the test's own, dispatched by a TLS server on 127.0.0.1.
template <class Service>
class LoopbackService {
public:
  // The CA is created in the certs folder. Members are built in declaration order, and certs is
  // declared before ca. The service is registered with the dispatcher before the server exists, so
  // every request the server receives can be routed.
  LoopbackService() : ca(certs.path()) {
    addB2BService(dispatcher, service);
    server = std::make_unique<testing::LoopbackServer>(
        [this](const testing::RecordedRequest& r) {
          // The HTTP body goes to the dispatcher as raw bytes, and its reply is sent with status
          // 200 whatever result the service returned.
          Bytes body(r.body.begin(), r.body.end());
          Bytes reply = dispatcher.dispatch(body);
          return testing::LoopbackResponse{200, std::string(reply.begin(), reply.end())};
        },
        testing::LoopbackServer::Tls{ca.serverCertFile(), ca.serverKeyFile()});
  }

  // The data module logged in online against this service.
  void connect(TMainDM& dm) {
    // The CA is applied to the channel before the URL is set under the server's path. The login
    // parameters are filled and both flags are set directly, so no Login request reaches the
    // service.
    dm.GlobalConfig->fCaFile = ca.caFile().string();
    dm.ApplyChannelSettings();
    dm.SetServerURL(server->url("/TonvelTARVO/bin"));
    dm.LoginParams.Create(1001, 0, "demo", "demo");
    dm.LoggedIn = dm.ProfileActive = true;
  }

  testing::TempFolder certs;
  CertificateAuthority ca;
  Service service;
  ServiceDispatcher dispatcher;
  std::unique_ptr<testing::LoopbackServer> server;
};

// A data module logged in online against a service of the test's own.
template <class Service>
class LoopbackServiceFixture : public ClientFixture {
protected:
  void SetUp() override {
    ClientFixture::SetUp();
    dm = std::make_unique<TMainDM>();
    loopback.connect(*dm);
  }
  // server is a reference to loopback.server, so this stops the loopback server while the service
  // and dispatcher its callback uses are still alive; loopback itself goes with the fixture.
  void TearDown() override {
    dm.reset();
    server.reset();
    ClientFixture::TearDown();
  }

  LoopbackService<Service> loopback;
  // These references and the pointer point into loopback, which is declared above them and
  // therefore built first; they let tests write service, server or ca directly.
  Service& service = loopback.service;
  ServiceDispatcher& dispatcher = loopback.dispatcher;
  std::unique_ptr<testing::LoopbackServer>& server = loopback.server;
  CertificateAuthority* const ca = &loopback.ca;
  std::unique_ptr<TMainDM> dm;
};

// A data module logged in online against the scripted service.
class OrderingServiceFixture : public LoopbackServiceFixture<ScriptedOrderingService> {};

} // namespace tonvel::test
