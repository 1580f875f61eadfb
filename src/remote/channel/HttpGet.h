#pragma once

#include "remote/channel/Bytes.h"
#include "remote/channel/TlsOptions.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace tonvel {

struct HttpGetOptions {
  TlsOptions tls;
  std::string userAgent = "Tonvel Client TARVO";
  // Connecting and every wait for data.
  std::chrono::milliseconds timeout{60000};
  // Largest body accepted (0 means no limit); a product picture is well
  // below a megabyte, so a larger answer is not a picture worth waiting for.
  static constexpr std::size_t DefaultMaxBytes = std::size_t{4} << 20;
  std::size_t maxBytes = DefaultMaxBytes;
  // When given and set (from any thread), the request stops within about
  // 100 ms with TransportError(Cancelled); a worker that is asked to end
  // need not wait for a slow picture.
  std::shared_ptr<const std::atomic<bool>> cancel;
};

struct HttpGetResult {
  Bytes body;
  // Fetched over https with the certificate chain and host name verified.
  bool verified = false;
};

// One GET of a product picture. Redirects are followed (at most five) only
// to https addresses on the host the address names: a server, or someone
// on the way, cannot send the request to a third party or into clear text.
// Throws TransportError: InvalidUrl before any network access when url is
// not an absolute http(s) address, and before following a redirect
// elsewhere; HttpStatus (with the status) for any answer other than 200;
// Connect, Timeout, Tls, TooLarge, Cancelled, Other as the transfer fails.
HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options = {});

} // namespace tonvel
