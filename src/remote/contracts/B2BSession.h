/*
 * Declares the records the ordering service sends back at login, plus the client record it
 * receives. tvRTSessionData gathers eight parts: user, discounts, stock, customer and superior
 * customer, invoice balance, memberships and benefits. tvRTLoginResponse carries it beside
 * tvRTServerInfo, while tvRTClientInfo travels the other way inside tvRTLoginRequest. Each struct
 * passes its base and members to TONVEL_REMOTE_STRUCT, and nested records sit in Struct<> or
 * Array<> members. In this file only tvRTSaleBudget derives directly from RemoteStruct; every
 * other struct derives from tvRTParamObject.
 */
#pragma once
// Wire types of the ordering service that describe a login: the session data
// the server sends back (customer, user, discounts, warehouses, overdue
// invoices, memberships, loyalty programmes), the server's notices and the
// description of the client machine sent with a login.

#include "remote/contracts/B2BCommon.h"

namespace tonvel {

// tvRTCustomer uses this record twice, for billing and for shipping. ShippingAddressText joins it
// as City, Street, ZIP, State, which is not the declaration order.
struct tvRTAddress : tvRTParamObject {
  std::string State;
  std::string Street;
  std::string City;
  std::string ZIP;
  TONVEL_REMOTE_STRUCT(tvRTAddress, tvRTParamObject, TONVEL_FIELD(State), TONVEL_FIELD(Street), TONVEL_FIELD(City),
                       TONVEL_FIELD(ZIP))
};

// Payment and shipping terms, nested in tvRTCustomer.Payment. DueDays is a plain int32 count.
struct tvRTPayment : tvRTParamObject {
  bool NoShippingFee = false;
  bool ShippingEnabled = false;
  DateTime NextShippingDay;
  std::string PaymentMethod;
  std::int32_t DueDays = 0;
  TONVEL_REMOTE_STRUCT(tvRTPayment, tvRTParamObject, TONVEL_FIELD(NoShippingFee), TONVEL_FIELD(ShippingEnabled),
                       TONVEL_FIELD(NextShippingDay), TONVEL_FIELD(PaymentMethod), TONVEL_FIELD(DueDays))
};

// Sale budget terms (no common base: the feed service uses it too).
struct tvRTSaleBudget : RemoteStruct {
  bool Enabled = false;
  Currency Percent;
  Currency MinValue;
  TONVEL_REMOTE_STRUCT(tvRTSaleBudget, ::tonvel::RemoteStruct, TONVEL_FIELD(Enabled), TONVEL_FIELD(Percent),
                       TONVEL_FIELD(MinValue))
};

// Serves as both tvRTSessionData.Customer and SuperiorCustomer. CDo has the same name and int32
// width as the CDo of tvRTLoginRequest.
struct tvRTCustomer : tvRTParamObject {
  std::int32_t CDo = 0;
  std::int32_t CD1 = 0;
  std::string ICO;
  std::string DIC;
  std::string Abbr;
  std::string Name;
  // A list rather than a bit mask. HasCustomerFlag tests it with indexOf >= 0, so a flag listed
  // twice counts the same as one listed once.
  tvCustomerFlags Flags;
  Struct<tvRTPayment> Payment;
  Currency Surcharge;
  Struct<tvRTSaleBudget> SaleBudget;
  std::string DefaultText;
  // Same int32 ordinal as tvRTPriceInfo.PriceCalcType on order lines.
  std::int32_t PriceCalcType = 0;
  Struct<tvRTAddress> BillingAddress;
  Struct<tvRTAddress> ShippingAddress;
  TONVEL_REMOTE_STRUCT(tvRTCustomer, tvRTParamObject, TONVEL_FIELD(CDo), TONVEL_FIELD(CD1), TONVEL_FIELD(ICO),
                       TONVEL_FIELD(DIC), TONVEL_FIELD(Abbr), TONVEL_FIELD(Name), TONVEL_FIELD(Flags),
                       TONVEL_FIELD(Payment), TONVEL_FIELD(Surcharge), TONVEL_FIELD(SaleBudget),
                       TONVEL_FIELD(DefaultText), TONVEL_FIELD(PriceCalcType), TONVEL_FIELD(BillingAddress),
                       TONVEL_FIELD(ShippingAddress))
};

// UserID and AccessID have the same names and int64 width as the fields of tvRTLoginRequest.
// PriceCalcMode has the name and int32 width of the field in the UpdateOrder and SaveOrder
// requests.
struct tvRTUser : tvRTParamObject {
  std::int64_t UserID = 0;
  std::int64_t AccessID = 0;
  // 1 end customer, 2 sales representative, 3 sales clerk.
  std::int32_t LoginType = 0;
  tvRTParamList UserParams;
  std::string ContactName;
  std::string ContactDetail;
  // Ordinal of the price calculation mode: 0 by server, 1 by client.
  std::int32_t PriceCalcMode = 0;
  bool BudgetEnabled = false;
  TONVEL_REMOTE_STRUCT(tvRTUser, tvRTParamObject, TONVEL_FIELD(UserID), TONVEL_FIELD(AccessID),
                       TONVEL_FIELD(LoginType), TONVEL_FIELD(UserParams), TONVEL_FIELD(ContactName),
                       TONVEL_FIELD(ContactDetail), TONVEL_FIELD(PriceCalcMode), TONVEL_FIELD(BudgetEnabled))
};

// Holds the discounts only as a tvRTDataSet. The struct has no typed discount members.
struct tvRTRabat : tvRTParamObject {
  Struct<tvRTDataSet> RabatDataSet;
  TONVEL_REMOTE_STRUCT(tvRTRabat, tvRTParamObject, TONVEL_FIELD(RabatDataSet))
};

// Stock of one warehouse. StockID is an int32 like the StockID of tvRTLoginRequest.
struct tvRTStockItem : tvRTParamObject {
  std::int32_t StockID = 0;
  Currency StockDisp;
  std::string StockName;
  // The product-view column that receives StockDisp.
  std::string FieldName;
  TONVEL_REMOTE_STRUCT(tvRTStockItem, tvRTParamObject, TONVEL_FIELD(StockID), TONVEL_FIELD(StockDisp),
                       TONVEL_FIELD(StockName), TONVEL_FIELD(FieldName))
};
using tvRTStockList = Array<tvRTStockItem>;

struct tvRTStock : tvRTParamObject {
  tvRTStockList StockList;
  TONVEL_REMOTE_STRUCT(tvRTStock, tvRTParamObject, TONVEL_FIELD(StockList))
};

// OverdueLevel uses the same 1 to 3 scale as tvRTServerInfo.SystemMessageLevel. The overdue
// invoices themselves arrive as rows of InvoiceDataSet, while OverdueTotal is a single sum.
struct tvRTInvoiceBalance : tvRTParamObject {
  Currency OverdueTotal;
  // 1 information, 2 warning, 3 error.
  std::int32_t OverdueLevel = 0;
  std::string OverdueHeader;
  std::string OverdueMessage;
  Struct<tvRTDataSet> InvoiceDataSet;
  bool SuppressMessage = false;
  bool BlockingIsActive = false;
  TONVEL_REMOTE_STRUCT(tvRTInvoiceBalance, tvRTParamObject, TONVEL_FIELD(OverdueTotal), TONVEL_FIELD(OverdueLevel),
                       TONVEL_FIELD(OverdueHeader), TONVEL_FIELD(OverdueMessage), TONVEL_FIELD(InvoiceDataSet),
                       TONVEL_FIELD(SuppressMessage), TONVEL_FIELD(BlockingIsActive))
};

// HasNetwork compares only NetworkID and MembershipText reads only NetworkAbbr. Neither looks at
// ValidFrom or ValidTo, so an entry counts whatever its dates are.
struct tvRTMembershipItem : tvRTParamObject {
  std::int32_t NetworkID = 0;
  std::string NetworkAbbr;
  std::string NetworkName;
  DateTime ValidFrom;
  DateTime ValidTo;
  TONVEL_REMOTE_STRUCT(tvRTMembershipItem, tvRTParamObject, TONVEL_FIELD(NetworkID), TONVEL_FIELD(NetworkAbbr),
                       TONVEL_FIELD(NetworkName), TONVEL_FIELD(ValidFrom), TONVEL_FIELD(ValidTo))
};
using tvRTMembershipList = Array<tvRTMembershipItem>;

struct tvRTMembership : tvRTParamObject {
  tvRTMembershipList MembershipList;
  TONVEL_REMOTE_STRUCT(tvRTMembership, tvRTParamObject, TONVEL_FIELD(MembershipList))
};

// Looked up by ProgramID. BenefitCurrentValue and BenefitMaximumValue take the first entry with a
// matching id, so a later duplicate is never read. An id that is not in the list yields a default
// Currency.
struct tvRTBenefitItem : tvRTParamObject {
  std::int32_t ProgramID = 0;
  std::string ProgramAbbr;
  std::string ProgramName;
  std::string ProgramUnit;
  Currency ProgramRatio;
  Currency CurrentValue;
  Currency MaximumValue;
  TONVEL_REMOTE_STRUCT(tvRTBenefitItem, tvRTParamObject, TONVEL_FIELD(ProgramID), TONVEL_FIELD(ProgramAbbr),
                       TONVEL_FIELD(ProgramName), TONVEL_FIELD(ProgramUnit), TONVEL_FIELD(ProgramRatio),
                       TONVEL_FIELD(CurrentValue), TONVEL_FIELD(MaximumValue))
};
using tvRTBenefitList = Array<tvRTBenefitItem>;

struct tvRTBenefit : tvRTParamObject {
  tvRTBenefitList BenefitList;
  TONVEL_REMOTE_STRUCT(tvRTBenefit, tvRTParamObject, TONVEL_FIELD(BenefitList))
};

// Everything the client keeps about a login.
struct tvRTSessionData : tvRTParamObject {
  Struct<tvRTUser> User;
  Struct<tvRTRabat> Rabat;
  Struct<tvRTStock> Stock;
  Struct<tvRTCustomer> Customer;
  // Same type as Customer, so every customer field, including both addresses and the flag list,
  // can appear here as well.
  Struct<tvRTCustomer> SuperiorCustomer;
  Struct<tvRTInvoiceBalance> InvoiceBalance;
  Struct<tvRTMembership> Membership;
  Struct<tvRTBenefit> Benefit;
  TONVEL_REMOTE_STRUCT(tvRTSessionData, tvRTParamObject, TONVEL_FIELD(User), TONVEL_FIELD(Rabat),
                       TONVEL_FIELD(Stock), TONVEL_FIELD(Customer), TONVEL_FIELD(SuperiorCustomer),
                       TONVEL_FIELD(InvoiceBalance), TONVEL_FIELD(Membership), TONVEL_FIELD(Benefit))
};

// Server notices and settings sent after a login. Its ParamList carries
// numbered settings (30 document server URL, 40 data life in minutes).
struct tvRTServerInfo : tvRTParamObject {
  std::string SystemMessage;
  // 1 information, 2 warning, 3 error.
  std::int32_t SystemMessageLevel = 0;
  std::string SystemMessageDetail;
  // The five Update fields after this flag have the same names and types as the five fields of
  // tvRTGetUpdateResponse.
  bool UpdateRequired = false;
  std::string UpdateFileName;
  std::string UpdatePassword;
  std::string UpdateMessage;
  std::string UpdateParams;
  Bytes UpdateStream;
  bool K2TestMode = false;
  TONVEL_REMOTE_STRUCT(tvRTServerInfo, tvRTParamObject, TONVEL_FIELD(SystemMessage),
                       TONVEL_FIELD(SystemMessageLevel), TONVEL_FIELD(SystemMessageDetail),
                       TONVEL_FIELD(UpdateRequired), TONVEL_FIELD(UpdateFileName), TONVEL_FIELD(UpdatePassword),
                       TONVEL_FIELD(UpdateMessage), TONVEL_FIELD(UpdateParams), TONVEL_FIELD(UpdateStream),
                       TONVEL_FIELD(K2TestMode))
};

// The client machine, sent with a login that opens a new session; the
// sixteen fields of the program's system information, one to one.
struct tvRTClientInfo : tvRTParamObject {
  std::string WindowsUser;
  std::string MachineGUID;
  std::string InternalGUID;
  std::string ComputerName;
  // The Windows version is split into three int32 fields rather than sent as one string.
  std::int32_t WindowsMajor = 0;
  std::int32_t WindowsMinor = 0;
  std::int32_t WindowsBuild = 0;
  std::int32_t UserLocaleID = 0;
  bool IsAppElevated = false;
  // Unlike IsAppElevated, which is a bool, this flag travels as an int32.
  std::int32_t IsAppThemed = 0;
  std::int32_t DotsPerInch = 0;
  std::int32_t MonitorNum = 0;
  // Two int32 size pairs, one for the work area and one for the monitor, next to the monitor count
  // in MonitorNum.
  std::int32_t WorkAreaX = 0;
  std::int32_t WorkAreaY = 0;
  std::int32_t MonitorX = 0;
  std::int32_t MonitorY = 0;
  TONVEL_REMOTE_STRUCT(tvRTClientInfo, tvRTParamObject, TONVEL_FIELD(WindowsUser), TONVEL_FIELD(MachineGUID),
                       TONVEL_FIELD(InternalGUID), TONVEL_FIELD(ComputerName), TONVEL_FIELD(WindowsMajor),
                       TONVEL_FIELD(WindowsMinor), TONVEL_FIELD(WindowsBuild), TONVEL_FIELD(UserLocaleID),
                       TONVEL_FIELD(IsAppElevated), TONVEL_FIELD(IsAppThemed), TONVEL_FIELD(DotsPerInch),
                       TONVEL_FIELD(MonitorNum), TONVEL_FIELD(WorkAreaX), TONVEL_FIELD(WorkAreaY),
                       TONVEL_FIELD(MonitorX), TONVEL_FIELD(MonitorY))
};

} // namespace tonvel
