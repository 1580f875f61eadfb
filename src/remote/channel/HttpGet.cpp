#include "remote/channel/HttpGet.h"

#include "remote/channel/Internal/CurlTransfer.h"
#include "remote/channel/TransportError.h"

namespace tonvel {

HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options) {
  Internal::checkUrl(url);
  Internal::CurlRequest request;
  request.url = url;
  request.userAgent = options.userAgent;
  request.timeout = options.timeout;
  request.tls = options.tls;
  request.maxBytes = options.maxBytes;
  request.followRedirects = true;
  request.cancel = options.cancel;

  Internal::CurlTransfer transfer;
  Internal::CurlResponse response = transfer.perform(request);
  if (response.status != 200)
    throw TransportError(TransportError::Kind::HttpStatus,
                         "The server at " + url + " answered with HTTP status " + std::to_string(response.status),
                         response.status);
  return {std::move(response.body), response.verified};
}

} // namespace tonvel
