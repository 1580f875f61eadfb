/*
 * Sends one message per call as a POST to this service's target URL through a single CurlTransfer,
 * and decides from the answer's status whether its body is returned or a TransportError is thrown.
 * Setters and getters share stateMutex_. post() holds requestMutex_ for the whole request, and
 * takes stateMutex_ only to copy settings, hook and callback and to record verification.
 */
#include "remote/channel/TRemoteService.h"

#include "remote/channel/Internal/CurlTransfer.h"
#include "remote/channel/TransportError.h"

#include <algorithm>

namespace tonvel {

namespace {

// Compares the prefix's bytes with the start of body as unsigned values; a body shorter than the
// prefix never matches.
bool beginsWith(const Bytes& body, std::string_view prefix) {
  return body.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), body.begin(),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// A short printable excerpt of an error page for the error text.
std::string excerpt(const Bytes& body) {
  // Keeps at most 200 printable ASCII characters and turns other bytes into spaces; "..." is added
  // only when a byte remains after the 200th, so a 250-byte body gives 203 characters and a
  // 200-byte body gives 200.
  std::string text;
  for (std::uint8_t b : body) {
    if (text.size() >= 200) {
      text += "...";
      break;
    }
    text += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : ' ';
  }
  return text;
}

} // namespace

TRemoteService::TRemoteService(std::string serviceUrl, std::string serviceName, ChannelSettings settings)
    : serviceName_(std::move(serviceName)),
      targetUrl_(std::move(serviceUrl)),
      settings_(std::move(settings)),
      transfer_(std::make_unique<Internal::CurlTransfer>()) {}

TRemoteService::~TRemoteService() = default;

std::string TRemoteService::targetUrl() const {
  std::lock_guard lock(stateMutex_);
  return targetUrl_;
}

void TRemoteService::setTargetUrl(std::string url) {
  std::lock_guard lock(stateMutex_);
  targetUrl_ = std::move(url);
}

ChannelSettings TRemoteService::settings() const {
  std::lock_guard lock(stateMutex_);
  return settings_;
}

void TRemoteService::setSettings(ChannelSettings settings) {
  std::lock_guard lock(stateMutex_);
  settings_ = std::move(settings);
}

void TRemoteService::setOnOpenConnection(OpenConnectionHook hook) {
  std::lock_guard lock(stateMutex_);
  onOpenConnection_ = std::move(hook);
}

void TRemoteService::setOnProgress(ProgressCallback callback) {
  std::lock_guard lock(stateMutex_);
  onProgress_ = std::move(callback);
}

bool TRemoteService::lastConnectionVerified() const {
  std::lock_guard lock(stateMutex_);
  return lastVerified_;
}

Bytes TRemoteService::post(const Bytes& message) {
  std::lock_guard requestLock(requestMutex_);

  Internal::CurlRequest request;
  OpenConnectionHook hook;
  {
    std::lock_guard lock(stateMutex_);
    // Cleared before sending, so a failed post leaves lastConnectionVerified() false.
    lastVerified_ = false;
    request.url = targetUrl_;
    request.userAgent = settings_.userAgent;
    request.timeout = settings_.timeout;
    request.tls = settings_.tls;
    request.maxBytes = settings_.maxResponseBytes;
    request.progress = onProgress_;
    request.cancel = settings_.cancel;
    hook = onOpenConnection_;
  }
  request.post = true;
  request.body = &message;
  request.contentType = std::string(ContentType);
  // The hook runs without the state lock so that it may read this object.
  if (hook) hook(request.headers);

  Internal::CurlResponse response = transfer_->perform(request);
  // Status 200 returns the body. Any other status, redirects included, returns it only when it
  // starts with MessageSignature, so a 500 whose body begins with it is handed back, while a 404
  // with an HTML page throws.
  if (response.status != 200 && !beginsWith(response.body, MessageSignature)) {
    std::string text = "The server at " + request.url + " answered with HTTP status " + std::to_string(response.status);
    if (!response.body.empty()) text += ": " + excerpt(response.body);
    throw TransportError(TransportError::Kind::HttpStatus, text, response.status);
  }
  std::lock_guard lock(stateMutex_);
  lastVerified_ = response.verified;
  return std::move(response.body);
}

} // namespace tonvel
