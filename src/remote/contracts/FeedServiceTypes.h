/*
 * Declares the feed service's records. A short product feed answer carries tvRTProductFeedItem
 * rows. A richer partner feed answer carries tvRTPartnerFeedItem rows with categories, barcodes
 * and documents, plus a LinkedData block of CLP hazard groups and a Debug block of timings. Items
 * point into the CLP groups through the matching ClpGroupID. The three enums fill the category
 * context, the hazard class lists and the product flag lists.
 */
#pragma once
// Wire types of the feed service (library "B2BLibrary"), which publishes the
// distributor's product feeds for partners. The client never calls it; the
// types are part of the shared contract. None has the ordering service's
// common base.

#include "remote/codec/RemoteTypes.h"

namespace tonvel {

// Four category schemes. Each tvRTCategoryItem names the scheme its path belongs to, so a product
// can carry one path per scheme.
TONVEL_REMOTE_ENUM(tvRTCategoryContext, tvRTCategoryContext_KVT, tvRTCategoryContext_Zbozi_cz,
                   tvRTCategoryContext_Heureka_cz, tvRTCategoryContext_MerchantCenter);

// Ten hazard class values, held in Array form as tvRTClpItem.HazardClassList.
TONVEL_REMOTE_ENUM(tvRTHazardClassItem, tvRTHazardClassItem_GHS01, tvRTHazardClassItem_GHS02,
                   tvRTHazardClassItem_GHS03, tvRTHazardClassItem_GHS04, tvRTHazardClassItem_GHS05,
                   tvRTHazardClassItem_GHS06, tvRTHazardClassItem_GHS07, tvRTHazardClassItem_GHS08,
                   tvRTHazardClassItem_GHS09, tvRTHazardClassItem_GHS10);

// Its only value mirrors the PackageOnly bool of tvRTProductFeedItem. The partner feed carries the
// same fact as an entry in ProductFlags instead.
TONVEL_REMOTE_ENUM(tvRTProductFlagItem, tvRTProductFlagItem_PackageOnly);

using tvRTHazardClassItems = Array<tvRTHazardClassItem>;
using tvRTProductFlagItems = Array<tvRTProductFlagItem>;

// Row of the short feed. Stock and packaging counts are plain int32 values, and the three prices
// are Currency, as in tvRTPriceInfo.
struct tvRTProductFeedItem : RemoteStruct {
  std::int32_t ID = 0;
  Currency VAT;
  std::string EAN;
  std::string Abbr;
  std::string Name;
  std::int32_t Pallet = 0;
  std::int32_t Package = 0;
  std::int32_t OnStock = 0;
  Currency BasePrice;
  Currency SalePrice;
  Currency FinalPrice;
  bool PackageOnly = false;
  TONVEL_REMOTE_STRUCT(tvRTProductFeedItem, ::tonvel::RemoteStruct, TONVEL_FIELD(ID), TONVEL_FIELD(VAT),
                       TONVEL_FIELD(EAN), TONVEL_FIELD(Abbr), TONVEL_FIELD(Name), TONVEL_FIELD(Pallet),
                       TONVEL_FIELD(Package), TONVEL_FIELD(OnStock), TONVEL_FIELD(BasePrice),
                       TONVEL_FIELD(SalePrice), TONVEL_FIELD(FinalPrice), TONVEL_FIELD(PackageOnly))
};
using tvRTProductFeedItems = Array<tvRTProductFeedItem>;

// Its first five fields match those of tvRTGetPartnerFeedResponse, which adds LinkedData and
// Debug. ItemCount is a separate field, and nothing in this struct ties it to the length of
// ItemList.
struct tvRTGetProductFeedResponse : RemoteStruct {
  bool IsError = false;
  tvRTProductFeedItems ItemList;
  std::int32_t ItemCount = 0;
  bool IsComplete = false;
  std::int32_t LastProductID = 0;
  TONVEL_REMOTE_STRUCT(tvRTGetProductFeedResponse, ::tonvel::RemoteStruct, TONVEL_FIELD(IsError),
                       TONVEL_FIELD(ItemList), TONVEL_FIELD(ItemCount), TONVEL_FIELD(IsComplete),
                       TONVEL_FIELD(LastProductID))
};

// Not to be confused with dsRTDocItem. This record has no type field, and its kind follows only
// from which of the four lists in tvRTDocuments holds it. Its link is DocLink rather than FileURL.
struct tvRTDocItem : RemoteStruct {
  std::string DocLink;
  std::string DocName;
  std::string FileName;
  DateTime LastUpdate;
  TONVEL_REMOTE_STRUCT(tvRTDocItem, ::tonvel::RemoteStruct, TONVEL_FIELD(DocLink), TONVEL_FIELD(DocName),
                       TONVEL_FIELD(FileName), TONVEL_FIELD(LastUpdate))
};
using tvRTDocItems = Array<tvRTDocItem>;

// Every list here uses the same tvRTDocItem type, so moving an entry between lists changes its
// meaning but not its shape.
struct tvRTDocuments : RemoteStruct {
  tvRTDocItems ImageList;
  tvRTDocItems TechDocList;
  tvRTDocItems SafetyDocList;
  tvRTDocItems CertificateList;
  TONVEL_REMOTE_STRUCT(tvRTDocuments, ::tonvel::RemoteStruct, TONVEL_FIELD(ImageList), TONVEL_FIELD(TechDocList),
                       TONVEL_FIELD(SafetyDocList), TONVEL_FIELD(CertificateList))
};

// One barcode per unit. UnitRatio is an int32, so a fractional ratio cannot be carried.
struct tvRTBarcodeItem : RemoteStruct {
  std::string EAN;
  std::string UnitName;
  std::int32_t UnitRatio = 0;
  TONVEL_REMOTE_STRUCT(tvRTBarcodeItem, ::tonvel::RemoteStruct, TONVEL_FIELD(EAN), TONVEL_FIELD(UnitName),
                       TONVEL_FIELD(UnitRatio))
};
using tvRTBarcodeItems = Array<tvRTBarcodeItem>;

// CatLevel and CatOrder are separate int32 fields next to FullPath.
struct tvRTCategoryItem : RemoteStruct {
  tvRTCategoryContext Context = tvRTCategoryContext_KVT;
  std::string FullPath;
  std::int32_t CatLevel = 0;
  std::int32_t CatOrder = 0;
  TONVEL_REMOTE_STRUCT(tvRTCategoryItem, ::tonvel::RemoteStruct, TONVEL_FIELD(Context), TONVEL_FIELD(FullPath),
                       TONVEL_FIELD(CatLevel), TONVEL_FIELD(CatOrder))
};
using tvRTCategoryItems = Array<tvRTCategoryItem>;

// Row of the partner feed. ClpGroupID has the int64 type and name of tvRTClpItem.ClpGroupID in the
// response's LinkedData.ClpList. Quantities use QtyOn and QtyIn names where the short feed uses
// Pallet, Package and OnStock, and the four prices sit side by side.
struct tvRTPartnerFeedItem : RemoteStruct {
  std::int32_t ProductID = 0;
  Currency ProductVAT;
  std::string ProductEAN;
  std::string ProductCode;
  std::string ProductName;
  std::string ProductDesc;
  std::string ProductUnit;
  std::string ProductBrand;
  Currency ProductWeight;
  tvRTProductFlagItems ProductFlags;
  std::string ProducerName;
  std::string ProducerURL;
  std::int64_t ClpGroupID = 0;
  std::int32_t QtyOnStock = 0;
  std::int32_t QtyOnPallet = 0;
  std::int32_t QtyInPackage = 0;
  Currency Price_Final;
  Currency Price1_MSRP;
  Currency Price2_BySale;
  Currency Price3_ByContract;
  tvRTCategoryItems CategoryList;
  tvRTBarcodeItems BarcodeList;
  Struct<tvRTDocuments> Documents;
  TONVEL_REMOTE_STRUCT(tvRTPartnerFeedItem, ::tonvel::RemoteStruct, TONVEL_FIELD(ProductID),
                       TONVEL_FIELD(ProductVAT), TONVEL_FIELD(ProductEAN), TONVEL_FIELD(ProductCode),
                       TONVEL_FIELD(ProductName), TONVEL_FIELD(ProductDesc), TONVEL_FIELD(ProductUnit),
                       TONVEL_FIELD(ProductBrand), TONVEL_FIELD(ProductWeight), TONVEL_FIELD(ProductFlags),
                       TONVEL_FIELD(ProducerName), TONVEL_FIELD(ProducerURL), TONVEL_FIELD(ClpGroupID),
                       TONVEL_FIELD(QtyOnStock), TONVEL_FIELD(QtyOnPallet), TONVEL_FIELD(QtyInPackage),
                       TONVEL_FIELD(Price_Final), TONVEL_FIELD(Price1_MSRP), TONVEL_FIELD(Price2_BySale),
                       TONVEL_FIELD(Price3_ByContract), TONVEL_FIELD(CategoryList), TONVEL_FIELD(BarcodeList),
                       TONVEL_FIELD(Documents))
};
using tvRTPartnerFeedItems = Array<tvRTPartnerFeedItem>;

// The spelling "Sentense" is part of the type and list names here, and the same spelling appears
// in ContractTypes.cpp.
struct tvRTHazardSentenseItem : RemoteStruct {
  std::string ClpCode;
  std::string ClpType;
  std::string ClpText;
  TONVEL_REMOTE_STRUCT(tvRTHazardSentenseItem, ::tonvel::RemoteStruct, TONVEL_FIELD(ClpCode),
                       TONVEL_FIELD(ClpType), TONVEL_FIELD(ClpText))
};
using tvRTHazardSentenseItems = Array<tvRTHazardSentenseItem>;

// One CLP group. The two signal flags are separate bools, so both can be set at once, and the
// classes and sentences come as arrays.
struct tvRTClpItem : RemoteStruct {
  std::int64_t ClpGroupID = 0;
  bool SignalDanger = false;
  bool SignalWarning = false;
  tvRTHazardClassItems HazardClassList;
  tvRTHazardSentenseItems HazardSentenseList;
  std::string HazardousSubstances;
  TONVEL_REMOTE_STRUCT(tvRTClpItem, ::tonvel::RemoteStruct, TONVEL_FIELD(ClpGroupID), TONVEL_FIELD(SignalDanger),
                       TONVEL_FIELD(SignalWarning), TONVEL_FIELD(HazardClassList),
                       TONVEL_FIELD(HazardSentenseList), TONVEL_FIELD(HazardousSubstances))
};
using tvRTClpItems = Array<tvRTClpItem>;

// Wraps the CLP groups in one struct so the partner feed response refers to them through a single
// Struct<> member.
struct tvRTLinkedData : RemoteStruct {
  tvRTClpItems ClpList;
  TONVEL_REMOTE_STRUCT(tvRTLinkedData, ::tonvel::RemoteStruct, TONVEL_FIELD(ClpList))
};

// Four DateTime stamps and two int64 durations. No units are stated in this struct.
struct tvRTFeedDebug : RemoteStruct {
  DateTime DataCache;
  DateTime QueryCache;
  DateTime RequestTime;
  DateTime ResponseTime;
  std::int64_t ServiceInitTime = 0;
  std::int64_t ServiceTime = 0;
  TONVEL_REMOTE_STRUCT(tvRTFeedDebug, ::tonvel::RemoteStruct, TONVEL_FIELD(DataCache), TONVEL_FIELD(QueryCache),
                       TONVEL_FIELD(RequestTime), TONVEL_FIELD(ResponseTime), TONVEL_FIELD(ServiceInitTime),
                       TONVEL_FIELD(ServiceTime))
};

// The partner feed answer. It has the same first five fields as tvRTGetProductFeedResponse, with
// LinkedData and Debug appended last.
struct tvRTGetPartnerFeedResponse : RemoteStruct {
  bool IsError = false;
  tvRTPartnerFeedItems ItemList;
  std::int32_t ItemCount = 0;
  bool IsComplete = false;
  std::int32_t LastProductID = 0;
  Struct<tvRTLinkedData> LinkedData;
  Struct<tvRTFeedDebug> Debug;
  TONVEL_REMOTE_STRUCT(tvRTGetPartnerFeedResponse, ::tonvel::RemoteStruct, TONVEL_FIELD(IsError),
                       TONVEL_FIELD(ItemList), TONVEL_FIELD(ItemCount), TONVEL_FIELD(IsComplete),
                       TONVEL_FIELD(LastProductID), TONVEL_FIELD(LinkedData), TONVEL_FIELD(Debug))
};

} // namespace tonvel
