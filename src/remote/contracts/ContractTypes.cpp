/*
 * Builds two static tables of type descriptors, one for the structs and one for the enums of the
 * three services' contracts. Each table is a function-local static array, built on the first call
 * and then returned as a span for every later call. A contract type left out of these arrays is
 * also absent from the lists that callers and tests walk.
 */
#include "remote/contracts/ContractTypes.h"

#include "remote/contracts/B2BData.h"
#include "remote/contracts/B2BDocuments.h"
#include "remote/contracts/B2BOrder.h"
#include "remote/contracts/DocServiceTypes.h"
#include "remote/contracts/FeedServiceTypes.h"

#include <array>

namespace tonvel {

// The array's element type and size are deduced from the initializer. Adding a struct only needs
// one more &X::staticType() entry. The comments inside the list group the entries by service, and
// the feed service's types are listed too.
std::span<const StructType* const> contractStructTypes() {
  static const std::array types{
      // Ordering service.
      &tvRTParamItem::staticType(), &tvRTParamObject::staticType(), &tvRTServiceResult::staticType(),
      &tvRTDataSet::staticType(), &tvRTAddress::staticType(), &tvRTPayment::staticType(),
      &tvRTSaleBudget::staticType(), &tvRTCustomer::staticType(), &tvRTUser::staticType(),
      &tvRTRabat::staticType(), &tvRTStockItem::staticType(), &tvRTStock::staticType(),
      &tvRTInvoiceBalance::staticType(), &tvRTMembershipItem::staticType(), &tvRTMembership::staticType(),
      &tvRTBenefitItem::staticType(), &tvRTBenefit::staticType(), &tvRTSessionData::staticType(),
      &tvRTServerInfo::staticType(), &tvRTClientInfo::staticType(), &tvRTLoginRequest::staticType(),
      &tvRTLoginResponse::staticType(), &tvRTGetUpdateResponse::staticType(), &tvRTDataFileItem::staticType(),
      &tvRTGetDataRequest::staticType(), &tvRTGetDataResponse::staticType(), &tvRTFetchNextRequest::staticType(),
      &tvRTFetchNextResponse::staticType(), &tvRTGetDocListRequest::staticType(),
      &tvRTGetDocListResponse::staticType(), &tvRTGetDocumentRequest::staticType(),
      &tvRTGetDocumentResponse::staticType(), &tvRTPriceInfo::staticType(), &tvRTSaleItem::staticType(),
      &tvRTUpdateOrderRequest::staticType(), &tvRTUpdateOrderResponse::staticType(),
      &tvRTSaveOrderRequest::staticType(), &tvRTSaveOrderResponse::staticType(),
      // Document service.
      &dsRTProduct::staticType(), &dsRTGetDocListRequest::staticType(), &dsRTDocItem::staticType(),
      &dsRTGetDocListResponse::staticType(),
      // Feed service.
      &tvRTProductFeedItem::staticType(), &tvRTGetProductFeedResponse::staticType(), &tvRTDocItem::staticType(),
      &tvRTDocuments::staticType(), &tvRTBarcodeItem::staticType(), &tvRTCategoryItem::staticType(),
      &tvRTPartnerFeedItem::staticType(), &tvRTHazardSentenseItem::staticType(), &tvRTClpItem::staticType(),
      &tvRTLinkedData::staticType(), &tvRTFeedDebug::staticType(), &tvRTGetPartnerFeedResponse::staticType(),
  };
  // The span views the static array, so it stays valid for the rest of the program.
  return types;
}

// Each call receives a value-initialized value of one enum, so the overload resolves by that
// enum's type. The list holds nine enums across the three services.
std::span<const EnumType* const> contractEnumTypes() {
  static const std::array types{
      &remoteEnumType(tvResultType{}),        &remoteEnumType(tvLoginStatus{}),
      &remoteEnumType(tvCustomerFlag{}),      &remoteEnumType(tvDataFileID{}),
      &remoteEnumType(tvModuleID{}),          &remoteEnumType(dsDocType{}),
      &remoteEnumType(tvRTCategoryContext{}), &remoteEnumType(tvRTHazardClassItem{}),
      &remoteEnumType(tvRTProductFlagItem{}),
  };
  // Like the struct table, this returns a view of static storage, and no copy is made per call.
  return types;
}

} // namespace tonvel
