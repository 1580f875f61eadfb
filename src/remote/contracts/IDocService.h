#pragma once
// The document service "DocService" of library "DocServer": the pictures
// and product sheets of one product. Its method as it travels
// (DocServiceMethods) and the interface both sides implement - the client's
// TDocService_Proxy and the server's handler, plugged into a
// ServiceDispatcher with addDocService().

#include "remote/contracts/DocServiceTypes.h"

namespace tonvel {

class ServiceDispatcher;

inline constexpr const char* DocServerLibraryName = "DocServer";
inline constexpr const char* DocServiceName = "DocService";

namespace DocServiceMethods {

inline const ServiceMethod<bool, In<dsRTGetDocListRequest>, Out<dsRTGetDocListResponse>> GetDocList{
    DocServiceName, "GetDocList", {"GetDocListRequest", "GetDocListResponse"}};

} // namespace DocServiceMethods

class IDocService {
public:
  virtual ~IDocService() = default;
  // True when the answer is valid (it may still list nothing).
  virtual bool GetDocList(const Struct<dsRTGetDocListRequest>& GetDocListRequest,
                          Struct<dsRTGetDocListResponse>& GetDocListResponse) = 0;

protected:
  IDocService() = default;
  IDocService(const IDocService&) = default;
  IDocService& operator=(const IDocService&) = default;
};

// Serves the document service with `service`, which must outlive the
// dispatcher.
void addDocService(ServiceDispatcher& dispatcher, IDocService& service);

} // namespace tonvel
