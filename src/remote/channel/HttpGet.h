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
  // Largest body accepted (0 means no limit); pictures and product sheets
  // are a few megabytes.
  std::size_t maxBytes = std::size_t{64} << 20;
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

// One GET of a product picture or sheet. Redirects are followed (at most
// five, http and https only).
// Throws TransportError: InvalidUrl before any network access when url is
// not an absolute http(s) address; HttpStatus (with the status) for any
// answer other than 200; Connect, Timeout, Tls, TooLarge, Cancelled, Other
// as the transfer fails.
HttpGetResult HttpGet(const std::string& url, const HttpGetOptions& options = {});

} // namespace tonvel
