#pragma once
// Common part of the service proxies: the transport, the client id every
// message carries (fixed for the life of the connection; the channel also
// sends it as a header) and the message options.
//
// A call encodes the request, sends it, and decodes the answer. The out
// parameters are cleared before the call, so after a failed call they are
// absent.
//
// Throws (from every call): what the transport throws; RemoteException
// when the server answered with an exception message (class name and text,
// which may carry UpdateRequiredMarker or LoginInvalidMarker);
// MessageFormatError for an answer that is not a well-formed message.

#include "remote/codec/Guid.h"
#include "remote/codec/MessageOptions.h"
#include "remote/codec/ServiceMethod.h"
#include "remote/contracts/RemoteTransport.h"

#include <tuple>
#include <type_traits>

namespace tonvel {

class RemoteProxy {
public:
  const Guid& clientId() const { return clientId_; }
  void setClientId(const Guid& id) { clientId_ = id; }
  const MessageOptions& messageOptions() const { return options_; }
  void setMessageOptions(const MessageOptions& options) { options_ = options; }
  const MessageLimits& messageLimits() const { return limits_; }
  void setMessageLimits(const MessageLimits& limits) { limits_ = limits; }

protected:
  // A new random client id unless one is given.
  explicit RemoteProxy(RemoteTransport& transport, const Guid& clientId = Guid::create())
      : transport_(&transport), clientId_(clientId) {}
  ~RemoteProxy() = default;
  RemoteProxy(const RemoteProxy&) = default;
  RemoteProxy& operator=(const RemoteProxy&) = default;

  // One call of a method whose parameters are all given in args, in order:
  // in parameters as const values, out parameters as the caller's variables.
  template <typename R, typename... P, typename... A>
  typename ServiceMethod<R, P...>::Result call(const ServiceMethod<R, P...>& method,
                                               const MessageAttributes& attributes, A&... args) {
    static_assert(sizeof...(P) == sizeof...(A));
    (clearIfOut<P>(args), ...);
    const Bytes reply = transport_->send(method.encodeRequestWith(options_, clientId_, args...), attributes);
    std::tuple<DecodeSlot<P, A>...> decodeSlots{DecodeSlot<P, A>{args}...};
    return std::apply([&](auto&... s) { return method.decodeResponseWith(limits_, reply, s.get()...); }, decodeSlots);
  }

private:
  template <typename Param, typename V>
  static void clearIfOut(V& v) {
    if constexpr (Param::direction == ParamDirection::Out) v = V{};
  }
  // Where the decoder puts a parameter: the caller's variable, or a scratch
  // value for a const in parameter (the answer does not carry those).
  template <typename Param, typename A>
  struct DecodeSlot {
    A& arg;
    typename Param::Value scratch{};
    typename Param::Value& get() {
      if constexpr (std::is_const_v<A>) return scratch;
      else return arg;
    }
  };

  RemoteTransport* transport_;
  Guid clientId_;
  MessageOptions options_;
  MessageLimits limits_;
};

} // namespace tonvel
