#pragma once
// The feed service "FeedService" of library "B2BLibrary": the distributor's
// product feeds for partners. The client never calls it; the contract is
// shared with the server. Its methods as they travel (FeedServiceMethods),
// the message attributes each call sets on the channel (FeedServiceMethods::
// attributesOf), and the interface both sides implement.

#include "remote/contracts/FeedServiceTypes.h"
#include "remote/contracts/RemoteTransport.h"

#include <string_view>

namespace tonvel {

class ServiceDispatcher;

inline constexpr const char* FeedServiceName = "FeedService";

namespace FeedServiceMethods {

using Text = std::string;

inline const ServiceMethod<tvRTGetProductFeedResponse, In<Text>, In<Text>, In<bool>, In<std::int32_t>>
    GetProductFeed{FeedServiceName, "GetProductFeed", {"Username", "Password", "ShowAllItems", "FromProductID"}};
inline const ServiceMethod<tvRTGetPartnerFeedResponse, In<Text>, In<Text>, In<bool>, In<std::int32_t>,
                           In<std::int32_t>, In<std::int32_t>, In<Text>, In<bool>>
    GetPartnerFeed{FeedServiceName,
                   "GetPartnerFeed",
                   {"Username", "Password", "ShowAllItems", "FromProductID", "PictureWidth", "PictureHeight",
                    "ProductCode", "ShowDebug"}};
inline const ServiceMethod<Bytes, In<Text>, In<Text>> ProductFeedXML{
    FeedServiceName, "ProductFeedXML", {"Username", "Password"}, WireFormat::FileAnswerLimit};
inline const ServiceMethod<Bytes, In<Text>, In<Text>, In<std::int32_t>, In<std::int32_t>, In<Text>, In<bool>>
    PartnerFeedXML{FeedServiceName,
                   "PartnerFeedXML",
                   {"Username", "Password", "PictureWidth", "PictureHeight", "ProductCode", "ShowDebug"},
                   WireFormat::FileAnswerLimit};

// The HTTP method and path attributes a call of the named method sets on
// the channel for its duration: "HttpApiMethod" = "GET" and "HttpApiPath" =
// the method's name (GetProductFeed spells the attribute names in lower
// case). Empty for a name that is not a feed method.
MessageAttributes attributesOf(std::string_view methodName);

} // namespace FeedServiceMethods

class IFeedService {
public:
  virtual ~IFeedService() = default;

  virtual Struct<tvRTGetProductFeedResponse> GetProductFeed(const std::string& Username, const std::string& Password,
                                                            bool ShowAllItems, std::int32_t FromProductID) = 0;
  virtual Struct<tvRTGetPartnerFeedResponse> GetPartnerFeed(const std::string& Username, const std::string& Password,
                                                            bool ShowAllItems, std::int32_t FromProductID,
                                                            std::int32_t PictureWidth, std::int32_t PictureHeight,
                                                            const std::string& ProductCode, bool ShowDebug) = 0;
  virtual Bytes ProductFeedXML(const std::string& Username, const std::string& Password) = 0;
  virtual Bytes PartnerFeedXML(const std::string& Username, const std::string& Password, std::int32_t PictureWidth,
                               std::int32_t PictureHeight, const std::string& ProductCode, bool ShowDebug) = 0;

protected:
  IFeedService() = default;
  IFeedService(const IFeedService&) = default;
  IFeedService& operator=(const IFeedService&) = default;
};

// Serves the feed service with `service`, which must outlive the dispatcher.
void addFeedService(ServiceDispatcher& dispatcher, IFeedService& service);

} // namespace tonvel
