#pragma once
// Wire types of the ordering service (library "B2BLibrary") that every other
// part of its contract builds on: the enumerations, the open parameter list,
// the common base structure, the service result and the table in transit.
//
// Members carry the wire names; the codec sends them in case-blind name
// order over the structure and its bases. Nested structures and arrays start
// absent and travel as nil until something creates them.

#include "remote/codec/RemoteTypes.h"

namespace tonvel {

TONVEL_REMOTE_ENUM(tvResultType, tvResultType_Error, tvResultType_Success, tvResultType_SuccessNotify,
                   tvResultType_InvalidSession, tvResultType_UpdateRequired, tvResultType_InvalidLogin);

TONVEL_REMOTE_ENUM(tvLoginStatus, tvLoginStatus_LoggedOn, tvLoginStatus_InvalidLogin,
                   tvLoginStatus_InvalidPassword, tvLoginStatus_SessionExpired, tvLoginStatus_NotAuthorized,
                   tvLoginStatus_InvalidStore, tvLoginStatus_Disabled, tvLoginStatus_Blocked,
                   tvLoginStatus_Other);

// The customer's permissions and restrictions; a flag is on when present.
TONVEL_REMOTE_ENUM(tvCustomerFlag, tvCustomerFlag_Dluznik, tvCustomerFlag_PovolitAkce,
                   tvCustomerFlag_ZdrazitBaleni, tvCustomerFlag_ExportDatabase,
                   tvCustomerFlag_JenUcelenaBaleni, tvCustomerFlag_ObchodniPrirazka,
                   tvCustomerFlag_CenyIndividual, tvCustomerFlag_OrderDisabled, tvCustomerFlag_PromoDisabled,
                   tvCustomerFlag_PodMinCenu);

// The downloadable tables.
TONVEL_REMOTE_ENUM(tvDataFileID, tvDataFileID_AltUnit, tvDataFileID_Barcode, tvDataFileID_Product,
                   tvDataFileID_ProdSale, tvDataFileID_ProdSaleItem, tvDataFileID_ProdText,
                   tvDataFileID_Supplier, tvDataFileID_ActionSet, tvDataFileID_ActionSetItem,
                   tvDataFileID_ActionSetSale, tvDataFileID_GoodsFree, tvDataFileID_GoodsFreeItem,
                   tvDataFileID_GoodsFreeGift);

// Server-side lists that can be paged; the customer list is the only one.
TONVEL_REMOTE_ENUM(tvModuleID, tvModuleID_ZAKAZNIK);

using tvCustomerFlags = Array<tvCustomerFlag>;
using tvDataFileIDs = Array<tvDataFileID>;

// One open parameter.
struct tvRTParamItem : RemoteStruct {
  std::int32_t ParamID = 0;
  std::string ParamName;
  RemoteVariant ParamValue;
  TONVEL_REMOTE_STRUCT(tvRTParamItem, ::tonvel::RemoteStruct, TONVEL_FIELD(ParamID), TONVEL_FIELD(ParamName),
                       TONVEL_FIELD(ParamValue))
};
using tvRTParamList = Array<tvRTParamItem>;

// Base of the ordering service's structures: an open list of extra
// parameters (absent in the client's requests).
struct tvRTParamObject : RemoteStruct {
  tvRTParamList ParamList;
  TONVEL_REMOTE_STRUCT(tvRTParamObject, ::tonvel::RemoteStruct, TONVEL_FIELD(ParamList))
};

// The result of every method of the ordering service.
struct tvRTServiceResult : tvRTParamObject {
  tvResultType ResultType = tvResultType_Error;
  std::string ResultText;
  DateTime ServerTime;
  TONVEL_REMOTE_STRUCT(tvRTServiceResult, tvRTParamObject, TONVEL_FIELD(ResultType), TONVEL_FIELD(ResultText),
                       TONVEL_FIELD(ServerTime))
};

// A table in transit: the rows as a data-set stream.
struct tvRTDataSet : tvRTParamObject {
  Bytes DataSetStream;
  std::string FormatParams;
  std::int32_t Records = 0;
  // "EOF" on the wire; the C library reserves that name for a macro.
  bool Eof = false;
  TONVEL_REMOTE_STRUCT(tvRTDataSet, tvRTParamObject, TONVEL_FIELD(DataSetStream), TONVEL_FIELD(FormatParams),
                       TONVEL_FIELD(Records), ::tonvel::field("EOF", &Self::Eof))
};

} // namespace tonvel
