#pragma once
// The client's proxy of the document service.
//
// Throws: see RemoteProxy.h.

#include "remote/contracts/IDocService.h"
#include "remote/contracts/RemoteProxy.h"

namespace tonvel {

class TDocService_Proxy final : public IDocService, public RemoteProxy {
public:
  explicit TDocService_Proxy(RemoteTransport& transport, const Guid& clientId = Guid::create())
      : RemoteProxy(transport, clientId) {}

  bool GetDocList(const Struct<dsRTGetDocListRequest>& GetDocListRequest,
                  Struct<dsRTGetDocListResponse>& GetDocListResponse) override;
};

} // namespace tonvel
