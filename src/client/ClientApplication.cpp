#include "client/ClientApplication.h"

#include "client/AppFolders.h"
#include "client/InstanceLock.h"
#include "client/TMainDM.h"
#include "common/MessageDialog.h"
#include "crypto/TableKeys.h"

#include <cstdlib>
#include <exception>
#include <memory>

namespace tonvel {

int ProcessCommandLine(TMainDM& dm, const CommandLine& args) {
  if (args.has("Batch")) SetBatchMode(true);
  if (std::string url = args.value("ServerURL"); !url.empty()) {
    dm.SetServerURL(url);
    dm.GlobalConfig->fServerURL = url;
  }
  if (std::string caFile = args.value("CAFile"); !caFile.empty()) {
    dm.GlobalConfig->fCaFile = caFile;
    dm.ApplyChannelSettings();
  }
  if (std::string username = args.value("Username"); !username.empty()) dm.LoginParams.Username = username;
  // The environment keeps an unattended job's password out of the process list.
  std::string password = args.value("Password");
  if (password.empty()) {
    if (const char* env = std::getenv("TONVEL_PASSWORD")) password = env;
  }
  if (!password.empty()) dm.LoginParams.Password = password;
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
    int jobCode = ProcessCommandLine(dm, run.args);
    if (jobCode >= 0) code = jobCode;
    else if (run.runWindows && !BatchMode()) code = run.runWindows(dm);
  }
  return code;
}

} // namespace tonvel
