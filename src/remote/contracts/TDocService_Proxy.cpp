/*
 * Forwards GetDocList to RemoteProxy::call with no attributes; the bool result is decoded from the
 * answer.
 */
#include "remote/contracts/TDocService_Proxy.h"

namespace tonvel {

bool TDocService_Proxy::GetDocList(const Struct<dsRTGetDocListRequest>& GetDocListRequest,
                                   Struct<dsRTGetDocListResponse>& GetDocListResponse) {
  return call(DocServiceMethods::GetDocList, {}, GetDocListRequest, GetDocListResponse);
}

} // namespace tonvel
