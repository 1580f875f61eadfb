/*
 * Declares, through the codec's macros, the enumerations and structures that the codec tests
 * encode and decode, plus two service method descriptors. Each TONVEL_REMOTE_STRUCT names the
 * type, its base and the fields it adds. Inheritance chains such as tvRTGetDataRequest from
 * tvRTLoginRequest from tvRTParamObject give a derived type the members of all its bases. Nested
 * structures are held in Struct<>, lists in Array<> and free-form values in RemoteVariant.
 * Enumerations are written as ordinals, so the order in which their values are listed is part of
 * the wire format.
 */
#pragma once
// A few real structures of the B2B contract, declared with the codec's
// mechanism, as fixtures for the codec tests (the full contract lives
// elsewhere and is not linked here).

#include "remote/codec/RemoteTypes.h"

namespace codectest {

using tonvel::Array;
using tonvel::Bytes;
using tonvel::Currency;
using tonvel::DateTime;
using tonvel::Struct;
using tonvel::RemoteVariant;

// Ordinals follow the listing order, counting from 0. ValueEncodingTest expects
// tvResultType_SuccessNotify, listed third here, to be written as 2.
TONVEL_REMOTE_ENUM(tvResultType, tvResultType_Error, tvResultType_Success, tvResultType_SuccessNotify,
                   tvResultType_InvalidSession, tvResultType_UpdateRequired, tvResultType_InvalidLogin)
TONVEL_REMOTE_ENUM(tvLoginStatus, tvLoginStatus_LoggedOn, tvLoginStatus_InvalidLogin, tvLoginStatus_InvalidPassword,
                   tvLoginStatus_SessionExpired, tvLoginStatus_NotAuthorized, tvLoginStatus_InvalidStore,
                   tvLoginStatus_Disabled, tvLoginStatus_Blocked, tvLoginStatus_Other)
TONVEL_REMOTE_ENUM(tvCustomerFlag, tvCustomerFlag_Dluznik, tvCustomerFlag_PovolitAkce, tvCustomerFlag_ZdrazitBaleni,
                   tvCustomerFlag_ExportDatabase, tvCustomerFlag_JenUcelenaBaleni, tvCustomerFlag_ObchodniPrirazka,
                   tvCustomerFlag_CenyIndividual, tvCustomerFlag_OrderDisabled, tvCustomerFlag_PromoDisabled,
                   tvCustomerFlag_PodMinCenu)
TONVEL_REMOTE_ENUM(tvDataFileID, tvDataFileID_AltUnit, tvDataFileID_Barcode, tvDataFileID_Product,
                   tvDataFileID_ProdSale, tvDataFileID_ProdSaleItem, tvDataFileID_ProdText, tvDataFileID_Supplier,
                   tvDataFileID_ActionSet, tvDataFileID_ActionSetItem, tvDataFileID_ActionSetSale,
                   tvDataFileID_GoodsFree, tvDataFileID_GoodsFreeItem, tvDataFileID_GoodsFreeGift)

struct tvRTParamItem : tonvel::RemoteStruct {
  std::int32_t ParamID = 0;
  std::string ParamName;
  // A RemoteVariant carries its own type code on the wire, so one parameter list can mix integers,
  // texts, byte arrays and nested variant arrays.
  RemoteVariant ParamValue;
  TONVEL_REMOTE_STRUCT(tvRTParamItem, tonvel::RemoteStruct,
    TONVEL_FIELD(ParamID), TONVEL_FIELD(ParamName), TONVEL_FIELD(ParamValue))
};
using tvRTParamList = Array<tvRTParamItem>;
using tvCustomerFlags = Array<tvCustomerFlag>;
using tvDataFileIDs = Array<tvDataFileID>;

// Most contract structures derive from this type, so each of them carries ParamList in addition to
// its own fields.
struct tvRTParamObject : tonvel::RemoteStruct {
  // An Array can be absent, empty or filled. ContractHelpersTest treats a fresh list and a cleared
  // list as separate cases, and ContractSampler writes an absent array as an unassigned flag.
  tvRTParamList ParamList;
  TONVEL_REMOTE_STRUCT(tvRTParamObject, tonvel::RemoteStruct, TONVEL_FIELD(ParamList))
};

struct tvRTClientInfo : tvRTParamObject {
  std::string WindowsUser, MachineGUID, InternalGUID, ComputerName;
  std::int32_t WindowsMajor = 0, WindowsMinor = 0, WindowsBuild = 0, UserLocaleID = 0;
  bool IsAppElevated = false;
  std::int32_t IsAppThemed = 0, DotsPerInch = 0, MonitorNum = 0, WorkAreaX = 0, WorkAreaY = 0, MonitorX = 0,
               MonitorY = 0;
  TONVEL_REMOTE_STRUCT(tvRTClientInfo, tvRTParamObject,
    TONVEL_FIELD(WindowsUser), TONVEL_FIELD(MachineGUID), TONVEL_FIELD(InternalGUID), TONVEL_FIELD(ComputerName),
    TONVEL_FIELD(WindowsMajor), TONVEL_FIELD(WindowsMinor), TONVEL_FIELD(WindowsBuild), TONVEL_FIELD(UserLocaleID),
    TONVEL_FIELD(IsAppElevated), TONVEL_FIELD(IsAppThemed), TONVEL_FIELD(DotsPerInch), TONVEL_FIELD(MonitorNum),
    TONVEL_FIELD(WorkAreaX), TONVEL_FIELD(WorkAreaY), TONVEL_FIELD(MonitorX), TONVEL_FIELD(MonitorY))
};

struct tvRTLoginRequest : tvRTParamObject {
  std::int32_t CDo = 0;
  std::int64_t UserID = 0;
  std::int32_t StockID = 0;
  std::int64_t AccessID = 0;
  std::string Username;
  std::string Password;
  // Struct<> wraps a nested structure that may be absent. ContractHelpersTest shows that a fresh
  // one reports present() as false, yet its fields can still be written through ->.
  Struct<tvRTClientInfo> ClientInfo;
  std::int32_t ClientVersion = 0;
  bool CreateNewSession = false;
  TONVEL_REMOTE_STRUCT(tvRTLoginRequest, tvRTParamObject,
    TONVEL_FIELD(CDo), TONVEL_FIELD(UserID), TONVEL_FIELD(StockID), TONVEL_FIELD(AccessID),
    TONVEL_FIELD(Username), TONVEL_FIELD(Password), TONVEL_FIELD(ClientInfo), TONVEL_FIELD(ClientVersion),
    TONVEL_FIELD(CreateNewSession))
};

// Inherits every login request field and adds the list of data files being asked for.
struct tvRTGetDataRequest : tvRTLoginRequest {
  tvDataFileIDs DataFileIDs;
  TONVEL_REMOTE_STRUCT(tvRTGetDataRequest, tvRTLoginRequest, TONVEL_FIELD(DataFileIDs))
};

struct tvRTGetDocListRequest : tvRTLoginRequest {
  std::int32_t DocType = 0;
  DateTime DocDateFrom;
  DateTime DocDateTo;
  TONVEL_REMOTE_STRUCT(tvRTGetDocListRequest, tvRTLoginRequest,
    TONVEL_FIELD(DocType), TONVEL_FIELD(DocDateFrom), TONVEL_FIELD(DocDateTo))
};

struct tvRTServiceResult : tvRTParamObject {
  // Defaults to Error. According to ContractHelpersTest, IsResultSuccess is true only for Success
  // and SuccessNotify, so a result that was never filled in does not count as a success.
  tvResultType ResultType = tvResultType_Error;
  std::string ResultText;
  DateTime ServerTime;
  TONVEL_REMOTE_STRUCT(tvRTServiceResult, tvRTParamObject,
    TONVEL_FIELD(ResultType), TONVEL_FIELD(ResultText), TONVEL_FIELD(ServerTime))
};

struct tvRTAddress : tvRTParamObject {
  std::string State, Street, City, ZIP;
  TONVEL_REMOTE_STRUCT(tvRTAddress, tvRTParamObject,
    TONVEL_FIELD(State), TONVEL_FIELD(Street), TONVEL_FIELD(City), TONVEL_FIELD(ZIP))
};

struct tvRTPayment : tvRTParamObject {
  bool NoShippingFee = false;
  bool ShippingEnabled = false;
  DateTime NextShippingDay;
  std::string PaymentMethod;
  std::int32_t DueDays = 0;
  TONVEL_REMOTE_STRUCT(tvRTPayment, tvRTParamObject,
    TONVEL_FIELD(NoShippingFee), TONVEL_FIELD(ShippingEnabled), TONVEL_FIELD(NextShippingDay),
    TONVEL_FIELD(PaymentMethod), TONVEL_FIELD(DueDays))
};

struct tvRTSaleBudget : tonvel::RemoteStruct {
  bool Enabled = false;
  // Currency is stored as a 64-bit count of ten-thousandths. Currency::fromInt(1) is written as
  // raw 10000, and "-12.3456" as raw -123456.
  Currency Percent;
  Currency MinValue;
  TONVEL_REMOTE_STRUCT(tvRTSaleBudget, tonvel::RemoteStruct,
    TONVEL_FIELD(Enabled), TONVEL_FIELD(Percent), TONVEL_FIELD(MinValue))
};

struct tvRTCustomer : tvRTParamObject {
  std::int32_t CDo = 0;
  std::int32_t CD1 = 0;
  std::string ICO, DIC, Abbr, Name;
  // HasCustomerFlag treats this list as a set: membership is what counts, not order.
  tvCustomerFlags Flags;
  Struct<tvRTPayment> Payment;
  Currency Surcharge;
  Struct<tvRTSaleBudget> SaleBudget;
  std::string DefaultText;
  std::int32_t PriceCalcType = 0;
  Struct<tvRTAddress> BillingAddress;
  Struct<tvRTAddress> ShippingAddress;
  TONVEL_REMOTE_STRUCT(tvRTCustomer, tvRTParamObject,
    TONVEL_FIELD(CDo), TONVEL_FIELD(CD1), TONVEL_FIELD(ICO), TONVEL_FIELD(DIC), TONVEL_FIELD(Abbr),
    TONVEL_FIELD(Name), TONVEL_FIELD(Flags), TONVEL_FIELD(Payment), TONVEL_FIELD(Surcharge),
    TONVEL_FIELD(SaleBudget), TONVEL_FIELD(DefaultText), TONVEL_FIELD(PriceCalcType),
    TONVEL_FIELD(BillingAddress), TONVEL_FIELD(ShippingAddress))
};

struct tvRTLoginResponse : tvRTParamObject {
  // Defaults to the first value, which is ordinal 0.
  tvLoginStatus LoginStatus = tvLoginStatus_LoggedOn;
  std::string LoginStatusText;
  TONVEL_REMOTE_STRUCT(tvRTLoginResponse, tvRTParamObject,
    TONVEL_FIELD(LoginStatus), TONVEL_FIELD(LoginStatusText))
};

struct tvRTDataFileItem : tvRTParamObject {
  tvDataFileID DataFileID = tvDataFileID_AltUnit;
  Bytes DataStream;
  TONVEL_REMOTE_STRUCT(tvRTDataFileItem, tvRTParamObject, TONVEL_FIELD(DataFileID), TONVEL_FIELD(DataStream))
};
using tvRTDataFileList = Array<tvRTDataFileItem>;

struct tvRTGetDataResponse : tvRTLoginResponse {
  tvRTDataFileList DataFiles;
  TONVEL_REMOTE_STRUCT(tvRTGetDataResponse, tvRTLoginResponse, TONVEL_FIELD(DataFiles))
};

struct tvRTGetDocumentResponse : tvRTLoginResponse {
  std::string ResponseText;
  std::string DocumentName;
  std::string DocumentFileName;
  Bytes DocumentDataStream;
  // TONVEL_FIELD_AS overrides the wire type. DocumentName and DocumentFileName are held as
  // std::string but sent as wide strings, whose length prefix counts UTF-16 units. ResponseText
  // uses plain TONVEL_FIELD, so it keeps the default wire type for std::string.
  TONVEL_REMOTE_STRUCT(tvRTGetDocumentResponse, tvRTLoginResponse,
    TONVEL_FIELD(ResponseText), TONVEL_FIELD_AS(DocumentName, WideString),
    TONVEL_FIELD_AS(DocumentFileName, WideString), TONVEL_FIELD(DocumentDataStream))
};

// Fragments of the feed types, for the digit/underscore and case rules.
struct tvRTPartnerFeedPrices : tonvel::RemoteStruct {
  Currency Price_Final, Price1_MSRP, Price2_BySale, Price3_ByContract;
  TONVEL_REMOTE_STRUCT(tvRTPartnerFeedPrices, tonvel::RemoteStruct,
    TONVEL_FIELD(Price_Final), TONVEL_FIELD(Price1_MSRP), TONVEL_FIELD(Price2_BySale), TONVEL_FIELD(Price3_ByContract))
};

struct tvRTHazardSentenseItem : tonvel::RemoteStruct {
  std::string ClpCode, ClpType, ClpText;
  TONVEL_REMOTE_STRUCT(tvRTHazardSentenseItem, tonvel::RemoteStruct,
    TONVEL_FIELD(ClpCode), TONVEL_FIELD(ClpType), TONVEL_FIELD(ClpText))
};

struct tvRTClpItem : tonvel::RemoteStruct {
  std::int64_t ClpGroupID = 0;
  bool SignalDanger = false;
  bool SignalWarning = false;
  // A list of plain integers, unlike the lists of structures and enumerations elsewhere in this
  // file.
  Array<std::int32_t> HazardClassList;
  Array<tvRTHazardSentenseItem> HazardSentenseList;
  std::string HazardousSubstances;
  TONVEL_REMOTE_STRUCT(tvRTClpItem, tonvel::RemoteStruct,
    TONVEL_FIELD(ClpGroupID), TONVEL_FIELD(SignalDanger), TONVEL_FIELD(SignalWarning),
    TONVEL_FIELD(HazardClassList), TONVEL_FIELD(HazardSentenseList), TONVEL_FIELD(HazardousSubstances))
};

// The B2B methods the tests use.
inline const tonvel::ServiceMethod<tvRTServiceResult, tonvel::In<tvRTLoginRequest>, tonvel::Out<tvRTLoginResponse>>
    Login{"B2BService", "Login", {"LoginRequest", "LoginResponse"}};
// Template arguments give the result type and the In and Out parameter types. The constructor
// takes the service name, the method name and one name for each parameter. This applies to Login
// above as well.
inline const tonvel::ServiceMethod<tvRTServiceResult, tonvel::In<tvRTGetDataRequest>, tonvel::Out<tvRTGetDataResponse>>
    GetData{"B2BService", "GetData", {"GetDataRequest", "GetDataResponse"}};

} // namespace codectest
