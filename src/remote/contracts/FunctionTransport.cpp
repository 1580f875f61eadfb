/*
 * Adapts a plain function into a RemoteTransport. Both constructors end up storing one
 * two-argument function in send_, and send() only forwards to it.
 */
#include "remote/contracts/FunctionTransport.h"

#include <stdexcept>
#include <utility>

namespace tonvel {

FunctionTransport::FunctionTransport(Post post) {
  if (!post) throw std::invalid_argument("FunctionTransport: no function");
  // Wrapping the one-argument form lets send() call a single shape of function, whichever
  // constructor was used.
  send_ = [post = std::move(post)](const Bytes& request, const MessageAttributes&) { return post(request); };
}

FunctionTransport::FunctionTransport(Send send) : send_(std::move(send)) {
  if (!send_) throw std::invalid_argument("FunctionTransport: no function");
}

Bytes FunctionTransport::send(const Bytes& request, const MessageAttributes& attributes) {
  return send_(request, attributes);
}

} // namespace tonvel
