#pragma once
// Wire types of the ordering service's orders: the order line with its
// price make-up, the online recalculation of the cart (UpdateOrder) and the
// submission of an order (SaveOrder).

#include "remote/contracts/B2BLogin.h"

namespace tonvel {

// The price make-up of one line (no common base: the feed service uses it
// too). FinalPriceType and PriceCalcType carry ordinals of the client's
// price classification; the flag words are the server's.
struct tvRTPriceInfo : RemoteStruct {
  Currency BasePrice;
  Currency SalePrice;
  Currency FinalPrice;
  Currency BudgetPrice;
  std::int32_t PriceGroupID = 0;
  std::int32_t PriceCalcType = 0;
  std::int32_t FinalPriceType = 0;
  Currency OrigFinalPrice;
  bool IsBudgetPrice = false;
  Currency PackagingFee;
  std::int64_t ActionRID = 0;
  std::int32_t ActionType = 0;
  std::int32_t ActionFlags = 0;
  std::int32_t CommonFlags = 0;
  std::int64_t DiscountRID = 0;
  std::int32_t DiscountFlags = 0;
  Currency BaseDiscountLevel;
  Currency AddedDiscountLevel;
  TONVEL_REMOTE_STRUCT(tvRTPriceInfo, ::tonvel::RemoteStruct, TONVEL_FIELD(BasePrice), TONVEL_FIELD(SalePrice),
                       TONVEL_FIELD(FinalPrice), TONVEL_FIELD(BudgetPrice), TONVEL_FIELD(PriceGroupID),
                       TONVEL_FIELD(PriceCalcType), TONVEL_FIELD(FinalPriceType), TONVEL_FIELD(OrigFinalPrice),
                       TONVEL_FIELD(IsBudgetPrice), TONVEL_FIELD(PackagingFee), TONVEL_FIELD(ActionRID),
                       TONVEL_FIELD(ActionType), TONVEL_FIELD(ActionFlags), TONVEL_FIELD(CommonFlags),
                       TONVEL_FIELD(DiscountRID), TONVEL_FIELD(DiscountFlags), TONVEL_FIELD(BaseDiscountLevel),
                       TONVEL_FIELD(AddedDiscountLevel))
};

struct tvRTSaleItem : tvRTParamObject {
  // Product number.
  std::int32_t ID = 0;
  Currency Qty;
  Currency Price;
  std::string ItemNote;
  Struct<tvRTPriceInfo> PriceInfo;
  // Stock per warehouse, filled by the server in recalculation answers.
  tvRTStockList StockList;
  std::int32_t LimitStatus = 0;
  TONVEL_REMOTE_STRUCT(tvRTSaleItem, tvRTParamObject, TONVEL_FIELD(ID), TONVEL_FIELD(Qty), TONVEL_FIELD(Price),
                       TONVEL_FIELD(ItemNote), TONVEL_FIELD(PriceInfo), TONVEL_FIELD(StockList),
                       TONVEL_FIELD(LimitStatus))
};
using tvRTSaleItems = Array<tvRTSaleItem>;

struct tvRTUpdateOrderRequest : tvRTLoginRequest {
  tvRTSaleItems Items;
  // Only the current cart line is recalculated.
  bool CurrentRecord = false;
  Currency BasePriceTotal;
  Currency FinalPriceTotal;
  std::int32_t PriceCalcMode = 0;
  bool SetPreOrder = false;
  std::int64_t PreOrderID = 0;
  TONVEL_REMOTE_STRUCT(tvRTUpdateOrderRequest, tvRTLoginRequest, TONVEL_FIELD(Items), TONVEL_FIELD(CurrentRecord),
                       TONVEL_FIELD(BasePriceTotal), TONVEL_FIELD(FinalPriceTotal), TONVEL_FIELD(PriceCalcMode),
                       TONVEL_FIELD(SetPreOrder), TONVEL_FIELD(PreOrderID))
};

struct tvRTUpdateOrderResponse : tvRTLoginResponse {
  tvRTSaleItems Items;
  TONVEL_REMOTE_STRUCT(tvRTUpdateOrderResponse, tvRTLoginResponse, TONVEL_FIELD(Items))
};

struct tvRTSaveOrderRequest : tvRTLoginRequest {
  tvRTSaleItems Items;
  std::string OrderRef;
  Currency BasePrice;
  Currency FinalPrice;
  std::int32_t SalesNoteType = 0;
  std::string SalesNoteText;
  std::int32_t ShippingNoteType = 0;
  std::string ShippingNoteText;
  bool ShippingRequired = false;
  DateTime ShippingDate;
  Currency ShippingFee;
  Currency PackagingFee;
  Currency PackagingRate;
  std::int32_t ItemsQtySum = 0;
  std::int32_t ItemsQtyWhole = 0;
  Currency WholenessFactor;
  Currency BudgetAllowed;
  Currency BudgetApplied;
  std::int32_t PriceCalcMode = 0;
  bool SetPreOrder = false;
  std::int64_t PreOrderID = 0;
  TONVEL_REMOTE_STRUCT(tvRTSaveOrderRequest, tvRTLoginRequest, TONVEL_FIELD(Items), TONVEL_FIELD(OrderRef),
                       TONVEL_FIELD(BasePrice), TONVEL_FIELD(FinalPrice), TONVEL_FIELD(SalesNoteType),
                       TONVEL_FIELD(SalesNoteText), TONVEL_FIELD(ShippingNoteType), TONVEL_FIELD(ShippingNoteText),
                       TONVEL_FIELD(ShippingRequired), TONVEL_FIELD(ShippingDate), TONVEL_FIELD(ShippingFee),
                       TONVEL_FIELD(PackagingFee), TONVEL_FIELD(PackagingRate), TONVEL_FIELD(ItemsQtySum),
                       TONVEL_FIELD(ItemsQtyWhole), TONVEL_FIELD(WholenessFactor), TONVEL_FIELD(BudgetAllowed),
                       TONVEL_FIELD(BudgetApplied), TONVEL_FIELD(PriceCalcMode), TONVEL_FIELD(SetPreOrder),
                       TONVEL_FIELD(PreOrderID))
};

struct tvRTSaveOrderResponse : tvRTLoginResponse {
  // Record id of the created order and its document number.
  std::int64_t ZakRID = 0;
  std::string ZakDocID;
  TONVEL_REMOTE_STRUCT(tvRTSaveOrderResponse, tvRTLoginResponse, TONVEL_FIELD(ZakRID), TONVEL_FIELD(ZakDocID))
};

} // namespace tonvel
