// The server's customer list for sales staff, loaded page by page.
#include "client/core/TMainDM.h"

#include "client/server/RequestFailure.h"
#include "common/MessageDialog.h"
#include "common/ProgramTexts.h"
#include "remote/contracts/B2BData.h"

#include <limits>

namespace tonvel {

namespace {


// A table value as the wire's variant: integers as Integer when they fit,
// otherwise Int64.
RemoteVariant toRemote(const Variant& v) {
  // Maps each table value kind to the matching wire kind.
  switch (v.kind()) {
  case Variant::Kind::Null: return RemoteVariant::null();
  case Variant::Kind::Bool: return RemoteVariant::fromBool(v.asBool());
  case Variant::Kind::Int: {
    const int64_t i = v.asInt();
    // An integer that fits int32 goes as Integer; 3000000000 does not, so it goes as Int64.
    if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
      return RemoteVariant::fromInt32(static_cast<int32_t>(i));
    return RemoteVariant::fromInt64(i);
  }
  case Variant::Kind::Float: return RemoteVariant::fromDouble(v.asFloat());
  case Variant::Kind::Currency: return RemoteVariant::fromCurrency(v.asCurrency());
  case Variant::Kind::DateTime: return RemoteVariant::fromDateTime(v.asDateTime());
  case Variant::Kind::String: return RemoteVariant::fromText(v.asString());
  case Variant::Kind::Bytes: return RemoteVariant::fromBytes(v.asBytes());
  }
  // Reached only for a kind the switch does not list; such a value is sent as null.
  return RemoteVariant::null();
}

} // namespace

bool TMainDM::ProcessGetBazList(const std::string& FieldName, const std::string& FulltextKey,
                                const Variant& FromValue, const Variant& PrimaryKey, bool FetchNext) {
  // Set first so any error dialog below names this operation.
  Operation = "Načtení záznamů ze serveru";
  // Asking for a further page after the list has ended sends nothing and returns false.
  if (FetchNext && vtCustomerEOF) return false;
  // Cleared before the request, so a failed fetch leaves the list marked as not ended.
  vtCustomerEOF = false;
  // No login check: the list is searched during the login, with the
  // credentials the login window has put into LoginParams.
  try {
    Struct<tvRTFetchNextRequest> request;
    FillLoginRequest(*request, LoginParams, false);
    request->ModuleID = tvModuleID_ZAKAZNIK;
    request->FetchNext = FetchNext;
    request->FieldName = FieldName;
    request->FromValue = toRemote(FromValue);
    request->PrimaryKey = toRemote(PrimaryKey);
    request->FulltextKey = FulltextKey;
    Struct<tvRTFetchNextResponse> response;
    if (!InvokeRequest(rtFetchNext, request, response)) return false;

    const tvRTDataSet& page = *response->DataSet;
    // A first page replaces vtCustomer. An empty first page empties the table when it is active
    // and leaves an inactive one alone.
    if (!FetchNext) {
      if (page.Records <= 0) {
        if (vtCustomer.Active()) vtCustomer.EmptyDataSet();
      } else {
        vtCustomer.LoadFromBytes(page.DataSetStream, TDataSource::dsOutside);
      }
    } else if (page.Records > 0) {
      TMemTable next;
      next.LoadFromBytes(page.DataSetStream, TDataSource::dsOutside);
      if (vtCustomer.Active()) vtCustomer.AppendRecords(next);
      else vtCustomer.LoadData(next);
    }
    // The server's flag decides whether the next FetchNext call may ask again.
    vtCustomerEOF = page.Eof;
    const tvRTUser& user = *response->SessionData->User;
    // Each successful page also refreshes the header's login type and contact from the session
    // data.
    HeaderLoginType = LoginTypeText(user.LoginType);
    HeaderContact = user.ContactName;
    return true;
  } catch (const std::exception& e) {
    // Any exception, including one from loading a page, shows the request error dialog and returns
    // false.
    ShowErrorDialog(RequestErrorInstruction, RequestFailureText(e), e.what(), Operation);
    return false;
  }
}

} // namespace tonvel
