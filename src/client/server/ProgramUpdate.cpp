// A new program version demanded by the server: download it, tell the user,
// end the program, and start the installer on the way out; a program
// installed by the package manager only keeps the download and tells the
// user to install the new version with the package manager.
#include "client/core/TMainDM.h"

#include "client/core/InstalledProgram.h"
#include "client/server/PrivateFolder.h"
#include "common/AppPaths.h"
#include "common/MessageDialog.h"
#include "common/Process.h"
#include "common/SafeFileName.h"
#include "common/TonvelError.h"

namespace tonvel {

namespace {

// The installer as it was written and checked, held open until the program
// ends: what starts is this file, whatever its path names by then. One data
// module exists per process, so one holder does.
UniqueFd& PendingInstaller() {
  static UniqueFd installer;
  return installer;
}

} // namespace

void TMainDM::DownloadUpdate(TRequestType interruptedRequest) {
  std::string keptMessage;
  bool done = false;
  UpdatePending = true;
  try {
    Struct<tvRTGetUpdateResponse> update;
    if (InvokeRequest(rtGetUpdate, update, false) && update.ifPresent() && !update->UpdateStream.empty()) {
      // An installer is only run when it came from the server we verified.
      if (!FRemoteService->lastConnectionVerified())
        throw TonvelError("Nová verze nebyla stažena přes ověřené spojení, proto nebude instalována.");
      FUpdateParams = update->UpdateParams;
      FUpdateMessage = update->UpdateMessage;
      FUpdatePassword = update->UpdatePassword;
      // Only this user may write where a program is kept for starting later.
      const PrivateFolder updates(Paths().UpdatesDir);
      const std::string name = SafeBaseName(update->UpdateFileName, "update.bin");
      PendingInstaller() = updates.writeFile(name, update->UpdateStream, 0700);
      PendingUpdateFile = updates.path() + name;
      done = true;
    }
  } catch (const std::exception& e) {
    keptMessage = e.what();
  }

  if (!done) {
    UpdatePending = false;
    PendingUpdateFile.clear();
    PendingInstaller() = UniqueFd();
    ShowErrorDialog("Při stažení nové verze nastala chyba!",
                    keptMessage.empty() ? "Nepodařilo se stáhnout novou verzi, aktualizace nebude provedena." : keptMessage,
                    "Zkuste spustit aplikaci znovu nebo zrestartujte počítač.", Operation);
    return;
  }
  std::string content =
      "Bude instalována nová verze a program bude znovu spuštěn. Následně můžete pokračovat v práci.";
  if (ProgramInstalledSystemWide()) {
    // The package manager owns an installed program: the download waits in
    // the user's own folder and nothing is started at exit.
    UpdatePending = false;
    PendingInstaller() = UniqueFd();
    content = "Novou verzi programu je nutné nainstalovat správcem balíčků (například příkazem "
              "„sudo apt upgrade“ nebo balíčkem od dodavatele); do té doby se program k serveru nepřipojí. "
              "Stažený soubor: " + PendingUpdateFile;
  }
  if (interruptedRequest != rtLogin)
    ShowWarningDialog("Operace byla přerušena, protože je dostupná nová verze!", content, FUpdateMessage, Operation);
  else
    ShowInfoDialog("Je dostupná nová verze!", content, FUpdateMessage, Operation);
  RequestTerminate();
}

void TMainDM::LaunchPendingUpdate() {
  UniqueFd installer = std::move(PendingInstaller());
  if (!UpdatePending || PendingUpdateFile.empty() || !installer.valid()) return;
  try {
    RunLauncher(PendingUpdateFile, FUpdatePassword, FUpdateParams, installer.get());
  } catch (const std::exception& e) {
    // The program is closing; the file stays in the updates folder for a
    // manual start.
    ShowErrorDialog("Nelze spustit instalaci nové verze!", e.what(), PendingUpdateFile, "Aktualizace programu");
  }
}

} // namespace tonvel
