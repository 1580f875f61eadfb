#pragma once
// The server side of the services: takes one request message, finds the
// method by service and method name (ignoring case), decodes its
// parameters, calls the handler and encodes the answer. Several services may
// share one dispatcher (the ordering and feed services share an endpoint).
//
// Whatever goes wrong becomes an exception message to the client, never an
// exception out of dispatch(): a RemoteException thrown by a handler travels
// with its own class name (so a handler chooses it, e.g.
// "EROSessionNotFound"); any other error, a malformed request and an
// unknown method travel with the class name "Exception" and the error's text.
//
// Throws: std::logic_error from add() when the method is already there.

#include "remote/codec/MessageLimits.h"
#include "remote/codec/MessageOptions.h"
#include "remote/codec/MessageReader.h"
#include "remote/codec/ServiceMethod.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

namespace tonvel {

class ServiceDispatcher {
public:
  // The class name of exception messages for errors that are not a
  // RemoteException.
  static constexpr const char* DefaultExceptionClass = "Exception";

  ServiceDispatcher() = default;
  ServiceDispatcher(const ServiceDispatcher&) = delete;
  ServiceDispatcher& operator=(const ServiceDispatcher&) = delete;

  // Serves `method` with handler(args...), which gets every parameter by
  // reference in declaration order (out parameters start empty), and
  // returns the method's result. `method` must outlive the dispatcher.
  template <typename R, typename... P, typename Handler>
  void add(const ServiceMethod<R, P...>& method, Handler handler) {
    addEntry(method.service(), method.name(),
             [&method, handler = std::move(handler)](MessageReader& in, const MessageOptions& options) mutable {
               std::tuple<typename P::Value...> args;
               std::apply([&](auto&... a) { method.decodeRequest(in, a...); }, args);
               const typename ServiceMethod<R, P...>::Result result = std::apply(handler, args);
               return std::apply(
                   [&](auto&... a) { return method.encodeResponseWith(options, in.clientId(), result, a...); }, args);
             });
  }

  bool serves(std::string_view service, std::string_view method) const;

  // The answer message to one request message.
  Bytes dispatch(std::span<const std::uint8_t> request) const;

  void setMessageOptions(const MessageOptions& options) { options_ = options; }
  void setMessageLimits(const MessageLimits& limits) { limits_ = limits; }

private:
  using Entry = std::function<Bytes(MessageReader&, const MessageOptions&)>;
  struct Method {
    std::string service;
    std::string name;
    Entry entry;
  };
  void addEntry(const std::string& service, const std::string& name, Entry entry);
  const Method* find(std::string_view service, std::string_view name) const;

  std::vector<Method> methods_;
  MessageOptions options_;
  MessageLimits limits_;
};

} // namespace tonvel
