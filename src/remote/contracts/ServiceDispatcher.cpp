/*
 * Implements the server side: addEntry() stores one entry per service and method name. dispatch()
 * reads a request, finds its entry and runs it, and turns any failure into an exception message
 * addressed to the sender.
 */
#include "remote/contracts/ServiceDispatcher.h"

#include "remote/codec/MessageWriter.h"
#include "remote/codec/RemoteException.h"
#include "remote/codec/StructType.h"

#include <stdexcept>

namespace tonvel {

void ServiceDispatcher::addEntry(const std::string& service, const std::string& name, Entry entry) {
  // The duplicate check ignores case as well, so "Login" and "login" in one service count as the
  // same method.
  if (find(service, name)) throw std::logic_error("method " + service + "." + name + " is served twice");
  methods_.push_back({service, name, std::move(entry)});
}

const ServiceDispatcher::Method* ServiceDispatcher::find(std::string_view service, std::string_view name) const {
  // A linear search in registration order; because addEntry keeps names unique, at most one entry
  // can match.
  for (const Method& m : methods_)
    if (namesEqualIgnoringCase(m.service, service) && namesEqualIgnoringCase(m.name, name)) return &m;
  return nullptr;
}

bool ServiceDispatcher::serves(std::string_view service, std::string_view method) const {
  return find(service, method) != nullptr;
}

Bytes ServiceDispatcher::dispatch(std::span<const std::uint8_t> request) const {
  // Declared before the try so the catch handlers can still address the reply; if reading fails
  // earlier, it stays default-constructed.
  Guid clientId;
  try {
    MessageReader in(request, limits_);
    clientId = in.clientId();
    if (in.isException()) throw std::runtime_error("an exception message is not a request");
    const Method* m = find(in.serviceName(), in.methodName());
    if (!m) throw std::runtime_error("unknown method " + in.serviceName() + "." + in.methodName());
    return m->entry(in, options_);
  } catch (const RemoteException& e) {
    return MessageWriter::exception(clientId, e.className(), e.what(), options_);
  } catch (const std::exception& e) {
    return MessageWriter::exception(clientId, DefaultExceptionClass, e.what(), options_);
  }
}

} // namespace tonvel
