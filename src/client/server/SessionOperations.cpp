// The session operations of the data module: applying a login answer to the
// session, the discounts, the open invoices and the stored profile;
// restoring a profile offline; the data check after a login; log-out.

#include "client/server/SessionXml.h"
#include "client/core/TMainDM.h"

#include "common/MessageDialog.h"
#include "common/Utf8.h"
#include "remote/contracts/ContractHelpers.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace tonvel {

namespace {

// The XmlData column holds at most this many characters; the table file
// keeps no more, and a cut XML text would be a damaged profile.
constexpr size_t XmlDataSize = 20000;

// Loads a data-set stream into `table`; an absent or empty stream leaves the
// table closed. Throws what the table engine throws for a damaged stream.
void loadDataSet(TMemTable& table, const Struct<tvRTDataSet>& dataSet) {
  // ifPresent gives null for an absent data set, and that case is treated like an empty stream.
  const tvRTDataSet* ds = dataSet.ifPresent();
  if (!ds || ds->DataSetStream.empty()) {
    table.Close();
    return;
  }
  table.LoadFromBytes(ds->DataSetStream, TDataSource::dsOutside);
}

} // namespace

// Rows are emptied first, so an answer without invoices ends with a closed, empty table rather
// than old balances.
void TMainDM::InitSaldo(const tvRTSessionData& ASessionData) {
  if (vtSaldo.Active()) vtSaldo.EmptyDataSet();
  loadDataSet(vtSaldo, ASessionData.InvoiceBalance->InvoiceDataSet);
}

// Replaces three groups of discount rows: CDo 0, the customer's CDo, and CD1 when it is positive.
// For example, CDo 120 with CD1 0 replaces rows 0 and 120 and leaves other customers' rows as they
// are.
void TMainDM::UpdateRabat(const tvRTSessionData& ASessionData) {
  // The answer's rows are read before anything is deleted, so a damaged
  // stream leaves the stored discounts as they were.
  TMemTable incoming;
  loadDataSet(incoming, ASessionData.Rabat->RabatDataSet);

  const tvRTCustomer& customer = *ASessionData.Customer;
  vtRabat.SetIndexFieldNames("CDo;Type;Index");
  auto deleteCustomer = [this](int32_t cdo) {
    while (vtRabat.Locate("CDo", {Variant(cdo)})) vtRabat.Delete();
  };
  vtRabat.BeginBatch();
  try {
    deleteCustomer(0);
    deleteCustomer(customer.CDo);
    if (customer.CD1 > 0) deleteCustomer(customer.CD1);
    if (incoming.Active()) {
      incoming.First();
      vtRabat.AppendRecords(incoming);
    }
  } catch (...) {
    vtRabat.EndBatch();
    throw;
  }
  vtRabat.EndBatch();
}

// Drops the data-set streams once InitSaldo and UpdateRabat have loaded them, so neither the kept
// session copy nor the XML profile carries them; it must run after those two.
void TMainDM::ShrinkSessionData(tvRTSessionData& ASessionData) {
  if (tvRTRabat* rabat = ASessionData.Rabat.ifPresent()) rabat->RabatDataSet.reset();
  if (tvRTInvoiceBalance* balance = ASessionData.InvoiceBalance.ifPresent()) balance->InvoiceDataSet.reset();
}

// Rebuilds the flat Session fields from SessionData. An empty SessionData is created first when
// none is present.
void TMainDM::InitSessionCache() {
  Session.Reset();
  if (!SessionData.present()) SessionData.emplace();
  const tvRTSessionData& data = *SessionData;
  const tvRTCustomer& customer = *data.Customer;
  const tvRTPayment& payment = *customer.Payment;
  const tvRTSaleBudget& budget = *customer.SaleBudget;
  const tvRTMembership& membership = *data.Membership;

  Session.CDo = customer.CDo;
  Session.CD1 = customer.CD1;
  Session.Dluznik = HasCustomerFlag(customer, tvCustomerFlag_Dluznik);
  Session.DatumDopr = payment.NextShippingDay;
  Session.PodMinCenu = HasCustomerFlag(customer, tvCustomerFlag_PodMinCenu);
  Session.PovolitAkce = HasCustomerFlag(customer, tvCustomerFlag_PovolitAkce);
  Session.PovolitZavoz = payment.ShippingEnabled;
  Session.ZdrazitBaleni = HasCustomerFlag(customer, tvCustomerFlag_ZdrazitBaleni);
  Session.OrderDisabled = HasCustomerFlag(customer, tvCustomerFlag_OrderDisabled);
  Session.PromoDisabled = HasCustomerFlag(customer, tvCustomerFlag_PromoDisabled);
  Session.ExportDatabase = HasCustomerFlag(customer, tvCustomerFlag_ExportDatabase);
  Session.CenyIndividual = HasCustomerFlag(customer, tvCustomerFlag_CenyIndividual);
  Session.JenUcelenaBaleni = HasCustomerFlag(customer, tvCustomerFlag_JenUcelenaBaleni);
  // The meaning is inverted: NoShippingFee true gives NauctovatDopravu false.
  Session.NauctovatDopravu = !payment.NoShippingFee;
  Session.ObchodniPrirazka = customer.Surcharge;
  Session.SaleBudgetEnabled = budget.Enabled;
  Session.SaleBudgetPercent = budget.Percent;
  Session.SaleBudgetMinValue = budget.MinValue;
  Session.PriceCalcType = static_cast<TPriceCalcType>(customer.PriceCalcType);
  Session.PriceCalcMode = static_cast<TPriceCalcMode>(data.User->PriceCalcMode);
  if (HasNetwork(membership, 1)) Session.Membership.include(FarebnyZorel);
  if (HasNetwork(membership, 3)) Session.Membership.include(FiremnyDen);
  if (HasNetwork(membership, 5)) Session.Membership.include(AkceOmietky);
  if (HasNetwork(membership, -1)) Session.Membership.include(SortVandrol);
}

// The order matters: the tables load from the full answer, the streams are then dropped, and only
// then is the answer copied into SessionData and cached.
void TMainDM::UpdateSession(tvRTSessionData& ASessionData) {
  InitSaldo(ASessionData);
  UpdateRabat(ASessionData);
  ShrinkSessionData(ASessionData);
  SessionData = Struct<tvRTSessionData>(ASessionData);
  InitSessionCache();

  const tvRTSessionData& data = *SessionData;
  const tvRTCustomer& customer = *data.Customer;
  const tvRTUser& user = *data.User;
  LoginParams.CDo = customer.CDo;
  LoginParams.UserID = user.UserID;
  LoginParams.AccessID = user.AccessID;

  if (LoginParams.SetDefault) {
    GlobalConfig->fCDo = LoginParams.CDo;
    GlobalConfig->fUserID = LoginParams.UserID;
    GlobalConfig->fUsername = LoginParams.Username;
    GlobalConfig->fPassword = LoginParams.SavePassword ? LoginParams.Password : std::string();
  }

  // A profile too long for its column is not stored at all: an offline
  // start then asks for an online login instead of reading a cut text.
  std::string xml = StructToXml(data);
  // Utf8Length counts characters, matching the column's character limit. A profile of 20001
  // characters is stored as an empty text.
  if (Utf8Length(xml) > XmlDataSize) xml.clear();

  const std::vector<Variant> key{Variant(LoginParams.CDo), Variant(static_cast<long long>(LoginParams.UserID))};
  vtUser.SetIndexFieldNames("CDo;UserID");
  // An existing row is edited. A new row first gets a zero LoginCount and empty credentials, so
  // the code below reads defined values.
  if (vtUser.FindKey(key)) {
    vtUser.Edit();
  } else {
    vtUser.Append();
    vtUser.FieldByName("CDo").SetAsInteger(LoginParams.CDo);
    vtUser.FieldByName("UserID").SetAsLargeInt(LoginParams.UserID);
    vtUser.FieldByName("LoginCount").SetAsInteger(0);
    vtUser.FieldByName("Username").SetAsString("");
    vtUser.FieldByName("Password").SetAsString("");
  }
  try {
    vtUser.FieldByName("XmlData").SetAsString(xml);
    vtUser.FieldByName("Company").SetAsString(customer.Name);
    vtUser.FieldByName("Address").SetAsString(ShippingAddressText(customer));
    TField& username = vtUser.FieldByName("Username");
    TField& password = vtUser.FieldByName("Password");
    if (LoginParams.UserID != 0) {
      // Staff log in for a customer with their own credentials: never kept
      // in the customer's profile.
      username.SetAsString("");
      password.SetAsString("");
    } else {
      username.SetAsString(LoginParams.Username);
      // The current password is written when saving was asked for or a password is already stored.
      // A stored password is therefore replaced by the new one, while an empty one stays empty
      // unless saving was asked for.
      if (LoginParams.SavePassword || !password.AsString().empty()) password.SetAsString(LoginParams.Password);
    }
    vtUser.FieldByName("ContactName").SetAsString(user.ContactName);
    TField& loginCount = vtUser.FieldByName("LoginCount");
    // A new row goes from 0 to 1 on its first login.
    loginCount.SetAsInteger(loginCount.AsInteger() + 1);
    vtUser.FieldByName("LastLogin").SetAsDateTime(DateTime::now());
    vtUser.Post();
  } catch (...) {
    // Cancel discards the half-written record before the error goes on, so the table is not left
    // in edit state.
    vtUser.Cancel();
    throw;
  }

  // Only the user and discount tables are saved here.
  SaveTables({dbUser, dbRabat});
}

// Restores a session offline from the stored profile row of LoginParams.CDo and UserID.
void TMainDM::InitSession() {
  // With no customer number, the cached session is cleared and SessionData is left as it is.
  if (LoginParams.CDo <= 0) {
    Session.Reset();
    return;
  }
  vtUser.SetIndexFieldNames("CDo;UserID");
  if (!vtUser.FindKey({Variant(LoginParams.CDo), Variant(static_cast<long long>(LoginParams.UserID))})) {
    ShowWarningDialog("Offline přihlášení se nezdařilo!", "Zkuste se přihlásit nejprve v režimu online.",
                      "Uživatelský profil nebyl v databázi nalezen.", "Offline přihlášení");
    // When no profile row exists, the session state stays as it was.
    return;
  }
  // Cleared before parsing, so a failure cannot leave an older profile in place.
  SessionData.reset();
  try {
    Struct<tvRTSessionData> restored;
    StructFromXml(vtUser.FieldByName("XmlData").AsStringView(), restored.get());
    SessionData = std::move(restored);
    ProfileActive = true;
  } catch (const std::exception&) {
    // An empty XmlData, as stored for an overlong profile, does not parse and ends here. The
    // session is then built from empty data and ProfileActive is not set.
    SessionData.emplace();
    ShowWarningDialog("Chyba načítání profilu!",
                      "Pokus o načtení uživatelského profilu skončil chybou. Přihlaste se na server pro "
                      "odstranění problému.");
  }
  // Credentials are read from the row even when parsing failed; staff profiles hold empty values
  // here.
  LoginParams.Username = vtUser.FieldByName("Username").AsString();
  LoginParams.Password = vtUser.FieldByName("Password").AsString();
  InitSessionCache();
}

// A found backup takes precedence over the configured default. With neither, LoginParams stay as
// they are and InitSession uses them.
void TMainDM::RestoreDefaultProfile(bool backupFound, int32_t backupCDo, int64_t backupUserID) {
  if (backupFound) {
    LoginParams.CDo = backupCDo;
    LoginParams.UserID = backupUserID;
  } else if (GlobalConfig->fCDo > 0) {
    LoginParams.CDo = GlobalConfig->fCDo;
    LoginParams.UserID = GlobalConfig->fUserID;
  }
  InitSession();
}

// Data counts as fresh when the Product table file exists, its recorded time is not before today,
// and its age in minutes is below fClientDataLife.
bool TMainDM::IsProductDataFresh(DateTime now) const {
  std::error_code ec;
  // The error_code overload does not throw, and a failed check counts as the file missing.
  if (!std::filesystem::exists(TableFileName("Product"), ec)) return false;
  if (ProductFileTime.isZero() || ProductFileTime.days() < DateTime::today().days()) return false;
  // For example, with a file time of 08:00 today and now 09:30, 0.0625 days gives 5,400,000 ms,
  // which is 90 minutes. The data is fresh only if fClientDataLife exceeds 90. abs also covers a
  // file time later than now.
  const double millis = std::abs(now.days() - ProductFileTime.days()) * 86400000.0;
  const auto minutes = static_cast<int64_t>(std::llround(millis)) / 60000;
  return minutes < GlobalConfig->fClientDataLife;
}

// Fresh data is only recalculated, through the hook or ProcessUpdateOrder. Stale data is
// downloaded, and DataDownloadFailed is set only on that path.
void TMainDM::CheckData() {
  AlertDisabled = true;
  DataDownloadFailed = false;
  if (IsProductDataFresh(DateTime::now())) {
    if (OnDataCheckRecalc) OnDataCheckRecalc();
    else ProcessUpdateOrder(false);
  } else if (OnDataCheckDownload) {
    DataDownloadFailed = !OnDataCheckDownload();
  } else {
    DataDownloadFailed = !ProcessGetData();
  }
}

} // namespace tonvel
