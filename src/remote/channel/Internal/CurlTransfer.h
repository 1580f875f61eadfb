#pragma once

#include "remote/channel/Bytes.h"
#include "remote/channel/HttpHeader.h"
#include "remote/channel/TlsOptions.h"
#include "remote/channel/TransferProgress.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace tonvel::Internal {

struct CurlRequest {
  bool post = false;            // POST with body, otherwise GET
  std::string url;
  const Bytes* body = nullptr;  // POST only
  std::string contentType;      // POST only
  HttpHeaders headers;
  std::string userAgent;
  std::chrono::milliseconds timeout{600000};
  TlsOptions tls;
  std::size_t maxBytes = 0;     // 0: no limit
  ProgressCallback progress;
  std::shared_ptr<const std::atomic<bool>> cancel;  // set: stop as soon as possible
};

struct CurlResponse {
  long status = 0;
  Bytes body;
  // https with the certificate chain and host name checked.
  bool verified = false;
  // Where a redirect status points (absolute), empty otherwise; nothing
  // is followed by the transfer itself.
  std::string redirectUrl;
};

// One libcurl easy handle. Every request gets a new connection, closed
// after it, so that nothing is ever sent twice. Not for concurrent use.
class CurlTransfer {
public:
  CurlTransfer();
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Throws TransportError for every failure below HTTP; any HTTP status is
  // returned as it came.
  CurlResponse perform(const CurlRequest& request);

private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

// An address as libcurl reads it.
struct ParsedUrl {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // lower case
};

// Accepts only absolute http and https URLs with a host; throws
// TransportError(InvalidUrl) otherwise.
ParsedUrl checkUrl(const std::string& url);

} // namespace tonvel::Internal
