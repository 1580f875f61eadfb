/*
 * Fetches one product picture with a single CurlTransfer and follows redirects itself. Before the
 * next request goes out, each redirect address must be https and name the same host as the first
 * address.
 */
#include "remote/channel/HttpGet.h"

#include "remote/channel/Internal/CurlTransfer.h"
#include "remote/channel/TransportError.h"

namespace tonvel {

namespace {

constexpr int MaxRedirects = 5;

// The next address of a redirect from a page of `host`, when it may be
// followed.
void checkRedirect(const std::string& from, const std::string& to, const std::string& host) {
  // Parsed the way libcurl will read it, so the https check cannot be bypassed by spelling.
  const Internal::ParsedUrl next = Internal::checkUrl(to);
  if (next.scheme != "https")
    throw TransportError(TransportError::Kind::InvalidUrl,
                         "The server at " + from + " redirects to " + to + ", which is not https");
  if (next.host != host)
    throw TransportError(TransportError::Kind::InvalidUrl,
                         "The server at " + from + " redirects to another host: " + to);
}

} // namespace

HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options) {
  // The host of the first address; every hop is compared with it, not with the hop before, so a
  // chain cannot drift from host to host.
  const std::string host = Internal::checkUrl(url).host;
  Internal::CurlRequest request;
  request.url = url;
  request.userAgent = options.userAgent;
  request.timeout = options.timeout;
  request.tls = options.tls;
  request.maxBytes = options.maxBytes;
  request.cancel = options.cancel;

  Internal::CurlTransfer transfer;
  for (int redirects = 0;; ++redirects) {
    Internal::CurlResponse response = transfer.perform(request);
    // Any 200 ends the loop with its body, whichever hop it came from.
    if (response.status == 200) return {std::move(response.body), response.verified};
    // After five followed redirects a sixth 3xx is thrown with its status, as is any other answer
    // without a redirect address, e.g. 404 or 204.
    if (response.redirectUrl.empty() || redirects == MaxRedirects)
      throw TransportError(TransportError::Kind::HttpStatus,
                           "The server at " + request.url + " answered with HTTP status " +
                               std::to_string(response.status),
                           response.status);
    // The hop being left is named in the error.
    checkRedirect(request.url, response.redirectUrl, host);
    request.url = response.redirectUrl;
  }
}

} // namespace tonvel
