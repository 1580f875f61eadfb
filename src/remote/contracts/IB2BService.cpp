/*
 * Binds each of the ordering service's eight methods to a dispatcher entry that calls the method
 * of the same name on one IB2BService.
 */
#include "remote/contracts/IB2BService.h"

#include "remote/contracts/ServiceDispatcher.h"

namespace tonvel {

void addB2BService(ServiceDispatcher& dispatcher, IB2BService& service) {
  namespace M = B2BServiceMethods;
  // The lambdas hold only this pointer, so every entry calls the one service object the caller
  // passed and no copy is made.
  IB2BService* s = &service;
  dispatcher.add(M::Login, [s](auto& in, auto& out) { return s->Login(in, out); });
  dispatcher.add(M::GetData, [s](auto& in, auto& out) { return s->GetData(in, out); });
  dispatcher.add(M::FetchNext, [s](auto& in, auto& out) { return s->FetchNext(in, out); });
  // GetUpdate has no request, so its handler takes only the out parameter; the dispatcher hands
  // parameters over in declaration order.
  dispatcher.add(M::GetUpdate, [s](auto& out) { return s->GetUpdate(out); });
  dispatcher.add(M::GetDocList, [s](auto& in, auto& out) { return s->GetDocList(in, out); });
  dispatcher.add(M::GetDocument, [s](auto& in, auto& out) { return s->GetDocument(in, out); });
  dispatcher.add(M::UpdateOrder, [s](auto& in, auto& out) { return s->UpdateOrder(in, out); });
  dispatcher.add(M::SaveOrder, [s](auto& in, auto& out) { return s->SaveOrder(in, out); });
}

} // namespace tonvel
