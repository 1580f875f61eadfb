#pragma once
// What a service proxy sends its encoded requests through: one blocking
// round trip that takes the request message and returns the answer message
// (a normal answer or the server's exception message). The HTTPS channel,
// an in-memory loopback to a dispatcher or a test double implement it.
//
// Implementations report transport failures by throwing; the proxy passes
// those exceptions on unchanged.

#include "remote/codec/Bytes.h"

#include <string>
#include <vector>

namespace tonvel {

// A message attribute a call sets on the channel for its duration (the feed
// service's HTTP method and path); most calls have none.
struct MessageAttribute {
  std::string name;
  std::string value;
  bool operator==(const MessageAttribute&) const = default;
};
using MessageAttributes = std::vector<MessageAttribute>;

class RemoteTransport {
public:
  virtual ~RemoteTransport() = default;
  virtual Bytes send(const Bytes& request, const MessageAttributes& attributes) = 0;

protected:
  RemoteTransport() = default;
  RemoteTransport(const RemoteTransport&) = default;
  RemoteTransport& operator=(const RemoteTransport&) = default;
};

} // namespace tonvel
