#pragma once

#include <stdexcept>
#include <string>

namespace tonvel {

// A request that did not bring back an answer the protocol can use: the URL
// was unusable, the server could not be reached, TLS failed, the server fell
// silent, the caller cancelled, the answer was too large or carried an HTTP error without a message
// body. The text is meant for the detail line of an error dialog.
class TransportError : public std::runtime_error {
public:
  enum class Kind {
    InvalidUrl,   // the address cannot be parsed or is not http(s); nothing was sent
    Connect,      // name lookup or TCP connection failed
    Timeout,      // no connection or no data within the configured time-out
    Tls,          // handshake or certificate verification failed, or the CA file is unusable
    HttpStatus,   // the server answered with an error status and no usable body
    TooLarge,     // the answer exceeded the configured size cap
    Cancelled,    // the caller's cancel flag was set
    Other         // anything else the transport reported
  };

  // `requestSent`: bytes of the request had gone out when it failed.
  TransportError(Kind kind, const std::string& message, long httpStatus = 0, bool requestSent = false);

  Kind kind() const noexcept { return kind_; }
  // Whether the server may have received the request and acted on it: the
  // request went out, or an answer (an error status, a body too large)
  // came back. A request that changes data at the server and failed this
  // way has an unknown outcome, not a failed one.
  bool requestMayHaveArrived() const noexcept {
    return requestSent_ || kind_ == Kind::HttpStatus || kind_ == Kind::TooLarge;
  }
  // The HTTP status of the answer; 0 when none arrived.
  long httpStatus() const noexcept { return httpStatus_; }

private:
  Kind kind_;
  long httpStatus_;
  bool requestSent_;
};

} // namespace tonvel
