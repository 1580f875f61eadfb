#include "client/core/TMainDM.h"

#include "client/catalogue/PriceCalculation.h"
#include "common/AppPaths.h"
#include "common/MessageDialog.h"
#include "crypto/MachineKey.h"
#include "store/TStockList.h"

namespace tonvel {

TMainDM::TMainDM() { DataModuleCreate(); }

TMainDM::~TMainDM() { DataModuleDestroy(); }

std::string TMainDM::ConfigFileName() const { return Paths().LocalDBDir + "Config"; }

void TMainDM::DataModuleCreate() {
  if (GlobalStockList().Count() > 0) CurrentStockField = GlobalStockList().Items(0).FieldName;
  Handlers.ProductAfterEdit = [this](TCustomMemTable& t) { DoProductAfterEdit(t); };
  Handlers.ProductBeforePost = [this](TCustomMemTable& t) { DoProductBeforePost(t); };
  FPriceCalculation = std::make_unique<TPriceCalculation>(*this);
  Handlers.CalcFields = [this](TCustomMemTable& t) { DoCalcFields(t); };
  CreateRemoteServices();
  GlobalConfig = LoadGlobalConfig(ConfigFileName());
  if (!GlobalConfig->fDocServiceURL.empty()) SetDocServerURL(GlobalConfig->fDocServiceURL);
  else GlobalConfig->fDocServiceURL = DefaultDocServerURL;
  if (!GlobalConfig->fServerURL.empty()) SetServerURL(GlobalConfig->fServerURL);
  ApplyChannelSettings();
  MachineKey = InitMachineKey(GlobalConfig->fInternalGUID);
  SystemInfo.InternalGUID = GlobalConfig->fInternalGUID;
  SystemInfo.MachineGUID = MachineKey;
  CreateResultTables();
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
  if (GlobalConfig) SaveGlobalConfig(*GlobalConfig, ConfigFileName());
}

void TMainDM::MainTimerTimer() {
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

void TMainDM::DisconnectUser() {
  Ticker = 0;
  LoggedIn = false;
  RefreshForm();
}

} // namespace tonvel
