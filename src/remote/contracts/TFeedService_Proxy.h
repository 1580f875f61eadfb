/*
 * Declares the client proxy of the feed service, which implements IFeedService and takes its
 * transport, client id and call mechanics from RemoteProxy.
 */
#pragma once
// The proxy of the feed service. Each call hands the transport the method's
// HTTP method and path attributes (FeedServiceMethods::attributesOf).
//
// Throws: see RemoteProxy.h.

#include "remote/contracts/IFeedService.h"
#include "remote/contracts/RemoteProxy.h"

namespace tonvel {

// IFeedService fixes the method signatures; RemoteProxy supplies call() and the per-connection
// state the calls use.
class TFeedService_Proxy final : public IFeedService, public RemoteProxy {
public:
  // By default each proxy draws its own random client id; passing the same id to several proxies
  // makes them all send that id.
  explicit TFeedService_Proxy(RemoteTransport& transport, const Guid& clientId = Guid::create())
      : RemoteProxy(transport, clientId) {}

  Struct<tvRTGetProductFeedResponse> GetProductFeed(const std::string& Username, const std::string& Password,
                                                    bool ShowAllItems, std::int32_t FromProductID) override;
  Struct<tvRTGetPartnerFeedResponse> GetPartnerFeed(const std::string& Username, const std::string& Password,
                                                    bool ShowAllItems, std::int32_t FromProductID,
                                                    std::int32_t PictureWidth, std::int32_t PictureHeight,
                                                    const std::string& ProductCode, bool ShowDebug) override;
  // The XML methods return the answer as raw bytes instead of a decoded structure.
  Bytes ProductFeedXML(const std::string& Username, const std::string& Password) override;
  Bytes PartnerFeedXML(const std::string& Username, const std::string& Password, std::int32_t PictureWidth,
                       std::int32_t PictureHeight, const std::string& ProductCode, bool ShowDebug) override;
};

} // namespace tonvel
