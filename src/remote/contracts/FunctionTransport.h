#pragma once
// A RemoteTransport made of a function, for plugging in a channel without a
// class of its own:
//
//   FunctionTransport t([&service](const Bytes& m) { return service.post(m); });
//
// The one-argument form ignores message attributes.
//
// Throws: std::invalid_argument from the constructor for an empty function;
// send() throws whatever the function throws.

#include "remote/contracts/RemoteTransport.h"

#include <functional>

namespace tonvel {

class FunctionTransport final : public RemoteTransport {
public:
  using Post = std::function<Bytes(const Bytes& request)>;
  using Send = std::function<Bytes(const Bytes& request, const MessageAttributes& attributes)>;

  explicit FunctionTransport(Post post);
  explicit FunctionTransport(Send send);

  Bytes send(const Bytes& request, const MessageAttributes& attributes) override;

private:
  Send send_;
};

} // namespace tonvel
