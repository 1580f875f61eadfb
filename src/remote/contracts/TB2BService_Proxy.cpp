/*
 * Implements each ordering-service call by passing RemoteProxy::call its method descriptor, an
 * empty attribute list and the caller's request and response.
 */
#include "remote/contracts/TB2BService_Proxy.h"

namespace tonvel {

namespace M = B2BServiceMethods;

Struct<tvRTServiceResult> TB2BService_Proxy::Login(const Struct<tvRTLoginRequest>& LoginRequest,
                                                   Struct<tvRTLoginResponse>& LoginResponse) {
  // {} means no message attributes. The const request is only encoded; LoginResponse is cleared
  // before sending and filled from the decoded answer.
  return call(M::Login, {}, LoginRequest, LoginResponse);
}

Struct<tvRTServiceResult> TB2BService_Proxy::GetData(const Struct<tvRTGetDataRequest>& GetDataRequest,
                                                     Struct<tvRTGetDataResponse>& GetDataResponse) {
  // GetData's descriptor is declared with WireFormat::FileAnswerLimit because its answer may carry
  // files.
  return call(M::GetData, {}, GetDataRequest, GetDataResponse);
}

Struct<tvRTServiceResult> TB2BService_Proxy::FetchNext(const Struct<tvRTFetchNextRequest>& FetchNextRequest,
                                                       Struct<tvRTFetchNextResponse>& FetchNextResponse) {
  return call(M::FetchNext, {}, FetchNextRequest, FetchNextResponse);
}

Struct<tvRTServiceResult> TB2BService_Proxy::GetUpdate(Struct<tvRTGetUpdateResponse>& GetUpdateResponse) {
  // With no request, only the response is passed; call's static_assert requires exactly one
  // argument, matching the single Out parameter.
  return call(M::GetUpdate, {}, GetUpdateResponse);
}

Struct<tvRTServiceResult> TB2BService_Proxy::GetDocList(const Struct<tvRTGetDocListRequest>& GetDocListRequest,
                                                        Struct<tvRTGetDocListResponse>& GetDocListResponse) {
  return call(M::GetDocList, {}, GetDocListRequest, GetDocListResponse);
}

Struct<tvRTServiceResult> TB2BService_Proxy::GetDocument(const Struct<tvRTGetDocumentRequest>& GetDocumentRequest,
                                                         Struct<tvRTGetDocumentResponse>& GetDocumentResponse) {
  // GetDocument's descriptor also carries WireFormat::FileAnswerLimit for its possibly large
  // answer.
  return call(M::GetDocument, {}, GetDocumentRequest, GetDocumentResponse);
}

Struct<tvRTServiceResult> TB2BService_Proxy::UpdateOrder(const Struct<tvRTUpdateOrderRequest>& UpdateOrderRequest,
                                                         Struct<tvRTUpdateOrderResponse>& UpdateOrderResponse) {
  return call(M::UpdateOrder, {}, UpdateOrderRequest, UpdateOrderResponse);
}

Struct<tvRTServiceResult> TB2BService_Proxy::SaveOrder(const Struct<tvRTSaveOrderRequest>& SaveOrderRequest,
                                                       Struct<tvRTSaveOrderResponse>& SaveOrderResponse) {
  // As in every call here, the response is cleared before the transport is used, so an exception
  // leaves it empty rather than half filled.
  return call(M::SaveOrder, {}, SaveOrderRequest, SaveOrderResponse);
}

} // namespace tonvel
