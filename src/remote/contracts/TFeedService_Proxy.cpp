/*
 * Implements the four feed calls. Each passes RemoteProxy::call its descriptor, the attributes
 * attributesOf returns for that descriptor's name, and every argument in declaration order.
 */
#include "remote/contracts/TFeedService_Proxy.h"

namespace tonvel {

namespace M = FeedServiceMethods;

Struct<tvRTGetProductFeedResponse> TFeedService_Proxy::GetProductFeed(const std::string& Username,
                                                                      const std::string& Password, bool ShowAllItems,
                                                                      std::int32_t FromProductID) {
  // The attributes are looked up by the descriptor's own name; for example, GetProductFeed yields
  // httpapimethod=GET and httpapipath=GetProductFeed.
  return call(M::GetProductFeed, M::attributesOf(M::GetProductFeed.name()), Username, Password, ShowAllItems,
              FromProductID);
}

Struct<tvRTGetPartnerFeedResponse> TFeedService_Proxy::GetPartnerFeed(
    const std::string& Username, const std::string& Password, bool ShowAllItems, std::int32_t FromProductID,
    std::int32_t PictureWidth, std::int32_t PictureHeight, const std::string& ProductCode, bool ShowDebug) {
  // GetPartnerFeed gets the capitalised names: HttpApiMethod=GET and HttpApiPath=GetPartnerFeed.
  return call(M::GetPartnerFeed, M::attributesOf(M::GetPartnerFeed.name()), Username, Password, ShowAllItems,
              FromProductID, PictureWidth, PictureHeight, ProductCode, ShowDebug);
}

Bytes TFeedService_Proxy::ProductFeedXML(const std::string& Username, const std::string& Password) {
  // All parameters here are in parameters, so call clears nothing and the decoded Bytes result is
  // the whole answer.
  return call(M::ProductFeedXML, M::attributesOf(M::ProductFeedXML.name()), Username, Password);
}

Bytes TFeedService_Proxy::PartnerFeedXML(const std::string& Username, const std::string& Password,
                                         std::int32_t PictureWidth, std::int32_t PictureHeight,
                                         const std::string& ProductCode, bool ShowDebug) {
  return call(M::PartnerFeedXML, M::attributesOf(M::PartnerFeedXML.name()), Username, Password, PictureWidth,
              PictureHeight, ProductCode, ShowDebug);
}

} // namespace tonvel
