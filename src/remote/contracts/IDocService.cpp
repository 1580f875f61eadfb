/*
 * Registers the document service's single method, GetDocList, with a dispatcher, forwarding it to
 * the given service.
 */
#include "remote/contracts/IDocService.h"

#include "remote/contracts/ServiceDispatcher.h"

namespace tonvel {

void addDocService(ServiceDispatcher& dispatcher, IDocService& service) {
  IDocService* s = &service;
  dispatcher.add(DocServiceMethods::GetDocList, [s](auto& in, auto& out) { return s->GetDocList(in, out); });
}

} // namespace tonvel
