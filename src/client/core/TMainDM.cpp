/*
 * Builds and tears down the central data module, runs the inactivity timer tick, and resets the
 * login state. Construction follows a fixed order: table handlers, the connections, the settings
 * applied to those connections, the machine key made from the settings' internal GUID, the session
 * machine facts, then the local tables opened with that key after unreadable ones are moved aside.
 * Teardown launches a pending update and then writes the settings. The On* callbacks are optional,
 * and each Do wrapper calls its callback only when one is set.
 */
#include "client/core/TMainDM.h"

#include "client/catalogue/PriceCalculation.h"
#include "client/core/UnreadableFile.h"
#include "common/AppPaths.h"
#include "common/MessageDialog.h"
#include "common/SystemFacts.h"
#include "crypto/MachineKey.h"
#include "store/TStockList.h"
#include "store/catalogue/TTableSchema.h"
#include "store/catalogue/TableFile.h"

#include <filesystem>

namespace tonvel {

namespace {

// A local table that exists but cannot be read (a profile written with
// another machine key, a damaged file) would open empty and be overwritten
// at the next save: it is moved aside first.
void SetAsideUnreadableLocalTables(std::string_view machineKey) {
  // Only these four local tables are probed. Each existing one is loaded into a throwaway table
  // with the schema's password for this machine key.
  for (std::string_view name : {"User", "Rabat", "OrderBackup", "OrderHistory"}) {
    const std::string fileName = TDataTables::TableFileName(name);
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) continue;
    const TTableSchema& schema = TTableSchema::Get(name);
    std::string reason;
    try {
      TMemTable probe;
      LoadTableFile(probe, fileName, schema.Password(machineKey));
      // A table that loads and has its schema's fields stays in place. One that loads without
      // them, or throws, is moved aside with the reason.
      if (schema.HasSchemaFields(probe)) continue;
      reason = "Soubor nemá pole tabulky " + std::string(name) + ".";
    } catch (const std::exception& e) {
      reason = e.what();
    }
    SetAsideUnreadable(fileName, reason);
  }
}

} // namespace

TMainDM::TMainDM() { DataModuleCreate(); }

TMainDM::~TMainDM() { DataModuleDestroy(); }

std::string TMainDM::ConfigFileName() const { return Paths().LocalDBDir + "Config"; }

void TMainDM::DataModuleCreate() {
  // The first stock list entry is the default warehouse column; an empty list leaves
  // CurrentStockField unchanged.
  if (GlobalStockList().Count() > 0) CurrentStockField = GlobalStockList().Items(0).FieldName;
  Handlers.ProductAfterEdit = [this](TCustomMemTable& t) { DoProductAfterEdit(t); };
  Handlers.ProductBeforePost = [this](TCustomMemTable& t) { DoProductBeforePost(t); };
  FPriceCalculation = std::make_unique<TPriceCalculation>(*this);
  Handlers.CalcFields = [this](TCustomMemTable& t) { DoCalcFields(t); };
  Handlers.ActionFilterRecord = [this](TCustomMemTable& t) { return DoActionFilterRecord(t); };
  CreateRemoteServices();
  // The connections already exist here, so the stored addresses and TLS settings can be applied to
  // them.
  GlobalConfig = LoadGlobalConfig(ConfigFileName());
  // An empty stored address keeps the built-in default and writes it into the settings, so it is
  // saved at exit.
  if (!GlobalConfig->fDocServiceURL.empty()) SetDocServerURL(GlobalConfig->fDocServiceURL);
  else GlobalConfig->fDocServiceURL = DefaultDocServerURL;
  if (!GlobalConfig->fServerURL.empty()) SetServerURL(GlobalConfig->fServerURL);
  ApplyChannelSettings();
  // Must run before any table is touched, because the key is the tables' password; it depends on
  // the GUID from the settings.
  MachineKey = InitMachineKey(GlobalConfig->fInternalGUID);
  // The machine facts every new server session is told; the windows add
  // the screen's once they exist.
  SystemFacts facts;
  FillSystemInfo(facts);
  SystemInfo.Assign(facts);
  SystemInfo.InternalGUID = GlobalConfig->fInternalGUID;
  SystemInfo.MachineGUID = MachineKey;
  CreateResultTables();
  // Runs before OpenLocalTables, so those tables open from absent files rather than from
  // unreadable ones.
  SetAsideUnreadableLocalTables(MachineKey);
  OpenLocalTables(MachineKey);
  OpenDataTables();
  DoOnDataReset();
}

void TMainDM::SaveTables(TTableList tables) { TDataTables::SaveTables(tables, MachineKey); }

void TMainDM::ResetOrderData() {
  TDataTables::ResetOrderData();
  ResetChangeID();
}

void TMainDM::DataModuleDestroy() {
  LaunchPendingUpdate();
  // Settings are written only at exit, after any pending update has been launched.
  if (GlobalConfig) SaveGlobalConfig(*GlobalConfig, ConfigFileName());
}

void TMainDM::MainTimerTimer() {
  // Ticker counts only while logged in. Once it exceeds 5400 (on tick 5401) it is reset, and the
  // user is disconnected with a notice.
  if (LoggedIn) ++Ticker;
  if (Ticker > AutoLogoutSeconds) {
    Ticker = 0;
    if (LoggedIn) {
      DisconnectUser();
      ShowInfoDialog("Proběhlo odhlášení!",
                     "Proběhlo automatické odhlášení.\nMůžete se přihlásit znovu a pokračovat v práci.",
                     "Přihlaste se svým jménem a heslem a opakujte požadavek znovu.", Operation);
    }
  }
}

bool TMainDM::CheckLogin() {
  if (LoggedIn) return true;
  ShowWarningDialog("Uživatel není přihlášen!", "Pro tuto operaci je vyžadováno přihlášení.",
                    "Přihlaste se svým jménem a heslem a opakujte požadavek znovu.", Operation);
  return false;
}

void TMainDM::RefreshForm() {
  if (OnRefreshForm) OnRefreshForm();
}

void TMainDM::DoOnDataReset() {
  if (OnDataReset) OnDataReset();
}

void TMainDM::DoOnRefreshTotal() {
  if (OnRefreshTotal) OnRefreshTotal();
}

void TMainDM::ResetChangeID() {
  DataChangeID = 0;
  TotalChangeID = 0;
  BackupChangeID = 0;
}

// Unlike DisconnectUser, this also drops the session, the login parameters and the document and
// invoice views.
void TMainDM::ResetUserLogin() {
  Ticker = 0;
  OverdueTotal = Currency();
  Session.Reset();
  SessionData.reset();
  LoggedIn = false;
  ProfileActive = false;
  LoginParams.CDo = 0;
  LoginParams.UserID = 0;
  LoginParams.Username.clear();
  LoginParams.Password.clear();
  vtDocList.Close();
  vtSaldo.Close();
  RefreshForm();
}

// Only the flag and the timer change; the session and login parameters are kept.
void TMainDM::DisconnectUser() {
  Ticker = 0;
  LoggedIn = false;
  RefreshForm();
}

} // namespace tonvel
