#pragma once

#include "remote/channel/Bytes.h"
#include "remote/channel/ChannelSettings.h"
#include "remote/channel/HttpHeader.h"
#include "remote/channel/TransferProgress.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tonvel {

namespace Internal {
class CurlTransfer;
}

// The connection to one remote service ("B2BService", "DocService"): a target
// URL and an HTTP(S) channel that posts one encoded message and returns the
// encoded answer. It does not read the messages it carries.
//
// One request runs at a time per instance; concurrent post() calls queue.
class TRemoteService {
public:
  // Runs before every request and may add request headers.
  using OpenConnectionHook = std::function<void(HttpHeaders& headers)>;

  static constexpr std::string_view ContentType = "application/octet-stream";
  // An answer with an HTTP error status whose body begins with this signature
  // is a server exception message and is handed back like any answer.
  static constexpr std::string_view MessageSignature = "RO107";

  TRemoteService(std::string serviceUrl, std::string serviceName, ChannelSettings settings = {});
  ~TRemoteService();
  TRemoteService(const TRemoteService&) = delete;
  TRemoteService& operator=(const TRemoteService&) = delete;

  const std::string& serviceName() const noexcept { return serviceName_; }

  std::string targetUrl() const;
  void setTargetUrl(std::string url);

  ChannelSettings settings() const;
  void setSettings(ChannelSettings settings);

  void setOnOpenConnection(OpenConnectionHook hook);
  void setOnProgress(ProgressCallback callback);

  // Sends message as the body of one POST to the target URL and returns the
  // answer's body. The answer comes back when the status is 200, or when an
  // error status carries a body that begins with MessageSignature.
  // Throws TransportError for everything else (bad URL, no connection,
  // time-out, TLS failure, other HTTP status, answer over the size cap,
  // cancelled);
  // exceptions thrown by the hook or the progress callback pass through.
  // Nothing is retried.
  Bytes post(const Bytes& message);

  // True when the last successful post went over https with the server's
  // certificate chain and host name verified.
  bool lastConnectionVerified() const;

private:
  const std::string serviceName_;

  mutable std::mutex stateMutex_;
  std::string targetUrl_;
  ChannelSettings settings_;
  OpenConnectionHook onOpenConnection_;
  ProgressCallback onProgress_;
  bool lastVerified_ = false;

  std::mutex requestMutex_;
  std::unique_ptr<Internal::CurlTransfer> transfer_;
};

} // namespace tonvel
