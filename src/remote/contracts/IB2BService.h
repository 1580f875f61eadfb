#pragma once
// The ordering service "B2BService" of library "B2BLibrary": its methods as
// they travel (B2BServiceMethods) and the interface both sides implement -
// the client's proxy (TB2BService_Proxy) and the server's handler, which
// addB2BService() plugs into a ServiceDispatcher.
//
// Every method takes one request structure (GetUpdate none), returns a
// tvRTServiceResult and hands its answer back through the out parameter; the
// caller owns both. A refused request is a result whose ResultType is not a
// success (IsResultSuccess); transport and server faults are exceptions.

#include "remote/contracts/B2BData.h"
#include "remote/contracts/B2BDocuments.h"
#include "remote/contracts/B2BOrder.h"

namespace tonvel {

class ServiceDispatcher;

inline constexpr const char* B2BLibraryName = "B2BLibrary";
inline constexpr const char* B2BServiceName = "B2BService";

namespace B2BServiceMethods {

template <typename Request, typename Response>
using RequestMethod = ServiceMethod<tvRTServiceResult, In<Request>, Out<Response>>;

inline const RequestMethod<tvRTLoginRequest, tvRTLoginResponse> Login{
    B2BServiceName, "Login", {"LoginRequest", "LoginResponse"}};
// The answers carrying files may be large; every other answer is small.
inline const RequestMethod<tvRTGetDataRequest, tvRTGetDataResponse> GetData{
    B2BServiceName, "GetData", {"GetDataRequest", "GetDataResponse"}, WireFormat::FileAnswerLimit};
inline const RequestMethod<tvRTFetchNextRequest, tvRTFetchNextResponse> FetchNext{
    B2BServiceName, "FetchNext", {"FetchNextRequest", "FetchNextResponse"}};
inline const ServiceMethod<tvRTServiceResult, Out<tvRTGetUpdateResponse>> GetUpdate{
    B2BServiceName, "GetUpdate", {"GetUpdateResponse"}, WireFormat::FileAnswerLimit};
inline const RequestMethod<tvRTGetDocListRequest, tvRTGetDocListResponse> GetDocList{
    B2BServiceName, "GetDocList", {"GetDocListRequest", "GetDocListResponse"}};
inline const RequestMethod<tvRTGetDocumentRequest, tvRTGetDocumentResponse> GetDocument{
    B2BServiceName, "GetDocument", {"GetDocumentRequest", "GetDocumentResponse"}, WireFormat::FileAnswerLimit};
inline const RequestMethod<tvRTUpdateOrderRequest, tvRTUpdateOrderResponse> UpdateOrder{
    B2BServiceName, "UpdateOrder", {"UpdateOrderRequest", "UpdateOrderResponse"}};
inline const RequestMethod<tvRTSaveOrderRequest, tvRTSaveOrderResponse> SaveOrder{
    B2BServiceName, "SaveOrder", {"SaveOrderRequest", "SaveOrderResponse"}};

} // namespace B2BServiceMethods

class IB2BService {
public:
  virtual ~IB2BService() = default;

  virtual Struct<tvRTServiceResult> Login(const Struct<tvRTLoginRequest>& LoginRequest,
                                          Struct<tvRTLoginResponse>& LoginResponse) = 0;
  virtual Struct<tvRTServiceResult> GetData(const Struct<tvRTGetDataRequest>& GetDataRequest,
                                            Struct<tvRTGetDataResponse>& GetDataResponse) = 0;
  virtual Struct<tvRTServiceResult> FetchNext(const Struct<tvRTFetchNextRequest>& FetchNextRequest,
                                              Struct<tvRTFetchNextResponse>& FetchNextResponse) = 0;
  virtual Struct<tvRTServiceResult> GetUpdate(Struct<tvRTGetUpdateResponse>& GetUpdateResponse) = 0;
  virtual Struct<tvRTServiceResult> GetDocList(const Struct<tvRTGetDocListRequest>& GetDocListRequest,
                                               Struct<tvRTGetDocListResponse>& GetDocListResponse) = 0;
  virtual Struct<tvRTServiceResult> GetDocument(const Struct<tvRTGetDocumentRequest>& GetDocumentRequest,
                                                Struct<tvRTGetDocumentResponse>& GetDocumentResponse) = 0;
  virtual Struct<tvRTServiceResult> UpdateOrder(const Struct<tvRTUpdateOrderRequest>& UpdateOrderRequest,
                                                Struct<tvRTUpdateOrderResponse>& UpdateOrderResponse) = 0;
  virtual Struct<tvRTServiceResult> SaveOrder(const Struct<tvRTSaveOrderRequest>& SaveOrderRequest,
                                              Struct<tvRTSaveOrderResponse>& SaveOrderResponse) = 0;

protected:
  IB2BService() = default;
  IB2BService(const IB2BService&) = default;
  IB2BService& operator=(const IB2BService&) = default;
};

// Serves every method of the ordering service with `service`, which must
// outlive the dispatcher.
void addB2BService(ServiceDispatcher& dispatcher, IB2BService& service);

} // namespace tonvel
