#include "client/core/ClientApplication.h"

#include "client/core/AppFolders.h"
#include "client/core/InstanceLock.h"
#include "client/core/PasswordSources.h"
#include "client/core/TMainDM.h"
#include "client/core/UnattendedOrder.h"
#include "client/server/ServerAddress.h"
#include "common/AppPaths.h"
#include "common/DailyLog.h"
#include "common/MessageDialog.h"
#include "common/TextCase.h"
#include "crypto/TableKeys.h"

#include <exception>
#include <memory>

namespace tonvel {

namespace {

constexpr const char* ExportOperation = "Export databáze";
constexpr const char* CommandLineOperation = "Příkazová řádka";

// The default profile's stored user name and password, when that profile
// exists; the command line may override them afterwards.
void TakeDefaultProfileCredentials(TMainDM& dm) {
  dm.vtUser.SetIndexFieldNames("CDo;UserID");
  const std::vector<Variant> key{Variant(dm.GlobalConfig->fCDo),
                                 Variant(static_cast<long long>(dm.GlobalConfig->fUserID))};
  if (!dm.vtUser.FindKey(key)) return;
  dm.LoginParams.Username = dm.vtUser.FieldByName("Username").AsString();
  dm.LoginParams.Password = dm.vtUser.FieldByName("Password").AsString();
}

// The unattended goods database export: log in (which downloads the
// database when it is stale), show the whole database and write it. A
// refused login exports nothing, so a job never delivers a file built
// from a stale or foreign offline profile.
int RunDatabaseExport(TMainDM& dm, const CommandLine& args) {
  std::string fileName = args.value("FileName");
  if (fileName.empty()) fileName = Paths().AppDir + "TEMP/export-db.csv";
  const int32_t exportFormat = SameText(args.value("DataFormat"), "US") ? 1 : 2;
  const bool exportHeader = args.value("ExportHeader") == "1";
  const bool forceUtf8 = args.value("Encoding") == "UTF8";

  try {
    // What the goods window starts with: its first warehouse.
    dm.SkladChanged(dm.CurrentStockField);
    const DateTime productsLoaded = dm.ProductFileTime;
    if (!dm.ProcessLogin()) {
      WriteLog(true, "Export databáze nebyl proveden, přihlášení k serveru se nezdařilo.", fileName);
      return ExitFailed;
    }
    // Without the download it needed there is nothing (or yesterday's
    // prices) to write: the last export stays as it was.
    if (dm.DataDownloadFailed) {
      WriteLog(true, "Export databáze nebyl proveden, databázi zboží se nepodařilo stáhnout.", fileName);
      return ExitFailed;
    }
    // The flags follow the session just logged in: a download has set them
    // already (the product table was loaded anew), fresh data has not.
    if (dm.ProductFileTime == productsLoaded) dm.InitProductFlags();
    dm.Filter.Reset();
    dm.ProcessFilters();
    const int rows = dm.vtProduct.RecordCount();
    if (!dm.ExportDatabase(30, exportFormat, 301, 31, exportHeader, forceUtf8, fileName)) {
      WriteLog(true, "Export databáze se nezdařil.", fileName);
      return ExitFailed;
    }
    WriteLog(false, "Export databáze: " + std::to_string(rows) + " položek zapsáno do souboru.", fileName);
    return ExitOk;
  } catch (const std::exception& e) {
    ShowErrorDialog("Export databáze se nezdařil!", "Během exportu databáze došlo k chybě.", e.what(),
                    ExportOperation);
    return ExitFailed;
  }
}

} // namespace

bool HasUnattendedJob(const CommandLine& args) { return args.has("Import-Order") || args.has("Export-DB"); }

int ProcessCommandLine(TMainDM& dm, const CommandLine& args) {
  if (args.has("Batch")) SetBatchMode(true);
  const bool job = HasUnattendedJob(args);
  if (job) dm.UnattendedCart = true;
  // A job must not run against another server, or without its password,
  // than the one it names.
  if (std::string url = args.value("ServerURL"); !url.empty()) {
    // Judged before anything is sent or saved: a refused address is
    // neither used nor kept for the next start.
    if (const std::string why = ServerAddressProblem(url, dm.GlobalConfig->fAllowPlainHttp); !why.empty()) {
      ShowErrorDialog("Adresu serveru nelze použít!", "Adresa \"" + url + "\" z příkazové řádky: " + why,
                      job ? "Úloha nebyla provedena." : "Program použije adresu z nastavení.", CommandLineOperation);
      if (job) return ExitFailed;
    } else {
      dm.SetServerURL(url);
      dm.GlobalConfig->fServerURL = url;
    }
  }
  // A CA named for one run is trusted for that run only; the settings keep
  // what the user chose on the settings page.
  if (std::string caFile = args.value("CAFile"); !caFile.empty()) {
    dm.GlobalConfig->fRunCaFile = caFile;
    dm.ApplyChannelSettings();
  }
  TakeDefaultProfileCredentials(dm);
  if (std::string username = args.value("Username"); !username.empty()) dm.LoginParams.Username = username;
  try {
    if (std::string password = CommandLinePassword(args); !password.empty()) {
      // Kept for the login window after a logout.
      dm.LoginParams.Password = dm.StartPassword = password;
      dm.StartUsername = dm.LoginParams.Username;
    }
  } catch (const std::exception& e) {
    ShowErrorDialog("Heslo nelze načíst!", e.what(),
                    job ? "Úloha nebyla provedena." : "Program použije heslo uložené v profilu.", CommandLineOperation);
    if (job) return ExitFailed;
  }
  if (args.has("Import-Order")) return RunUnattendedOrder(dm, args);
  if (args.has("Export-DB")) return RunDatabaseExport(dm, args);
  return -1;
}

int RunClient(const ClientRun& run) {
  // A headless run must never wait for a dialog, even before the command
  // line is processed in full.
  if (run.args.has("Batch")) SetBatchMode(true);
  try {
    BuildTableKeys();
  } catch (const std::exception& e) {
    ShowErrorDialog("Chyba spuštění aplikace!", "Nelze načíst soubor klíčů.", e.what(), "");
    return ExitFailed;
  }
  InitFolders(FindAppDir());
  if (!AcquireInstanceLock()) return ExitLocked;

  int code = ExitOk;
  {
    TMainDM dm;
    if (run.runWindows && !BatchMode()) {
      // The main window runs the start sequence once it has been painted.
      code = run.runWindows(dm);
    } else {
      // The start sequence: the default profile comes back offline before
      // the command line may log in with it.
      dm.RestoreDefaultProfile();
      const int jobCode = ProcessCommandLine(dm, run.args);
      if (jobCode >= 0) code = jobCode;
    }
  }
  return code;
}

} // namespace tonvel
