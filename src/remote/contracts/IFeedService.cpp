/*
 * Gives each feed method the HTTP attributes its call sets, and registers the four feed handlers
 * with a dispatcher.
 */
#include "remote/contracts/IFeedService.h"

#include "remote/contracts/ServiceDispatcher.h"

namespace tonvel {

MessageAttributes FeedServiceMethods::attributesOf(std::string_view methodName) {
  // The comparison is exact and case-sensitive, so a name such as "getproductfeed" falls through
  // and gets no attributes.
  if (methodName == "GetProductFeed")
    return {{"httpapimethod", "GET"}, {"httpapipath", "GetProductFeed"}};
  if (methodName == "GetPartnerFeed" || methodName == "ProductFeedXML" || methodName == "PartnerFeedXML")
    return {{"HttpApiMethod", "GET"}, {"HttpApiPath", std::string(methodName)}};
  return {};
}

void addFeedService(ServiceDispatcher& dispatcher, IFeedService& service) {
  namespace M = FeedServiceMethods;
  IFeedService* s = &service;
  // Variadic lambdas forward every decoded parameter in declaration order, so one pattern fits
  // methods of two to eight parameters.
  dispatcher.add(M::GetProductFeed, [s](auto&... a) { return s->GetProductFeed(a...); });
  dispatcher.add(M::GetPartnerFeed, [s](auto&... a) { return s->GetPartnerFeed(a...); });
  dispatcher.add(M::ProductFeedXML, [s](auto&... a) { return s->ProductFeedXML(a...); });
  dispatcher.add(M::PartnerFeedXML, [s](auto&... a) { return s->PartnerFeedXML(a...); });
}

} // namespace tonvel
