#pragma once
// The client's proxy of the ordering service: each method encodes the
// request, sends it through the transport and decodes the result and the
// answer.
//
//   FunctionTransport channel([&](const Bytes& m) { return remoteService.post(m); });
//   TB2BService_Proxy b2b(channel);
//   Struct<tvRTLoginRequest> request;  request->CDo = 42; ...
//   Struct<tvRTLoginResponse> response;
//   Struct<tvRTServiceResult> result = b2b.Login(request, response);
//
// Throws: see RemoteProxy.h (transport errors, RemoteException for the
// server's exception message, MessageFormatError).

#include "remote/contracts/IB2BService.h"
#include "remote/contracts/RemoteProxy.h"

namespace tonvel {

class TB2BService_Proxy final : public IB2BService, public RemoteProxy {
public:
  explicit TB2BService_Proxy(RemoteTransport& transport, const Guid& clientId = Guid::create())
      : RemoteProxy(transport, clientId) {}

  Struct<tvRTServiceResult> Login(const Struct<tvRTLoginRequest>& LoginRequest,
                                  Struct<tvRTLoginResponse>& LoginResponse) override;
  Struct<tvRTServiceResult> GetData(const Struct<tvRTGetDataRequest>& GetDataRequest,
                                    Struct<tvRTGetDataResponse>& GetDataResponse) override;
  Struct<tvRTServiceResult> FetchNext(const Struct<tvRTFetchNextRequest>& FetchNextRequest,
                                      Struct<tvRTFetchNextResponse>& FetchNextResponse) override;
  Struct<tvRTServiceResult> GetUpdate(Struct<tvRTGetUpdateResponse>& GetUpdateResponse) override;
  Struct<tvRTServiceResult> GetDocList(const Struct<tvRTGetDocListRequest>& GetDocListRequest,
                                       Struct<tvRTGetDocListResponse>& GetDocListResponse) override;
  Struct<tvRTServiceResult> GetDocument(const Struct<tvRTGetDocumentRequest>& GetDocumentRequest,
                                        Struct<tvRTGetDocumentResponse>& GetDocumentResponse) override;
  Struct<tvRTServiceResult> UpdateOrder(const Struct<tvRTUpdateOrderRequest>& UpdateOrderRequest,
                                        Struct<tvRTUpdateOrderResponse>& UpdateOrderResponse) override;
  Struct<tvRTServiceResult> SaveOrder(const Struct<tvRTSaveOrderRequest>& SaveOrderRequest,
                                      Struct<tvRTSaveOrderResponse>& SaveOrderResponse) override;
};

} // namespace tonvel
