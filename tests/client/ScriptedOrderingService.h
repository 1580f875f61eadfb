#pragma once
// A scripted ordering service over real HTTPS on 127.0.0.1 for the tests of
// the data module's server operations: each method runs the handler the
// test set (success with an empty answer when none), and every request is
// kept for the test to inspect.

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

inline Struct<tvRTServiceResult> Success() {
  Struct<tvRTServiceResult> r;
  r->ResultType = tvResultType_Success;
  return r;
}

class ScriptedOrderingService final : public IB2BService {
public:
  template <class Req, class Resp>
  using Handler = std::function<Struct<tvRTServiceResult>(const Req&, Resp&)>;

  Handler<tvRTGetDataRequest, tvRTGetDataResponse> onGetData;
  Handler<tvRTFetchNextRequest, tvRTFetchNextResponse> onFetchNext;
  Handler<tvRTGetDocListRequest, tvRTGetDocListResponse> onGetDocList;
  Handler<tvRTGetDocumentRequest, tvRTGetDocumentResponse> onGetDocument;

  std::vector<tvRTGetDataRequest> dataRequests;
  std::vector<tvRTFetchNextRequest> fetchRequests;
  std::vector<tvRTGetDocListRequest> docListRequests;
  std::vector<tvRTGetDocumentRequest> documentRequests;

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
  Struct<tvRTServiceResult> UpdateOrder(const Struct<tvRTUpdateOrderRequest>&,
                                        Struct<tvRTUpdateOrderResponse>&) override {
    return Success();
  }
  Struct<tvRTServiceResult> SaveOrder(const Struct<tvRTSaveOrderRequest>&, Struct<tvRTSaveOrderResponse>&) override {
    return Success();
  }
  Struct<tvRTServiceResult> GetUpdate(Struct<tvRTGetUpdateResponse>&) override { return Success(); }

private:
  template <class Req, class Resp>
  static Struct<tvRTServiceResult> run(const Handler<Req, Resp>& handler, std::vector<Req>& log,
                                       const Struct<Req>& request, Struct<Resp>& response) {
    log.push_back(*request);
    return handler ? handler(*request, *response) : Success();
  }
};

// A data module logged in online against a service of the test's own,
// dispatched by a TLS server on 127.0.0.1.
template <class Service>
class LoopbackServiceFixture : public ClientFixture {
protected:
  void SetUp() override {
    ClientFixture::SetUp();
    ca = std::make_unique<CertificateAuthority>(certs.path());
    addB2BService(dispatcher, service);
    server = std::make_unique<testing::LoopbackServer>(
        [this](const testing::RecordedRequest& r) {
          Bytes body(r.body.begin(), r.body.end());
          Bytes reply = dispatcher.dispatch(body);
          return testing::LoopbackResponse{200, std::string(reply.begin(), reply.end())};
        },
        testing::LoopbackServer::Tls{ca->serverCertFile(), ca->serverKeyFile()});
    dm = std::make_unique<TMainDM>();
    dm->GlobalConfig->fCaFile = ca->caFile().string();
    dm->ApplyChannelSettings();
    dm->SetServerURL(server->url("/TonvelTARVO/bin"));
    dm->LoginParams.Create(1001, 0, "demo", "demo");
    dm->LoggedIn = dm->ProfileActive = true;
  }
  void TearDown() override {
    dm.reset();
    server.reset();
    ClientFixture::TearDown();
  }

  testing::TempFolder certs;
  std::unique_ptr<CertificateAuthority> ca;
  Service service;
  ServiceDispatcher dispatcher;
  std::unique_ptr<testing::LoopbackServer> server;
  std::unique_ptr<TMainDM> dm;
};

// A data module logged in online against the scripted service.
class OrderingServiceFixture : public LoopbackServiceFixture<ScriptedOrderingService> {};

} // namespace tonvel::test
