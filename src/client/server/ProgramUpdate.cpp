// A new program version demanded by the server: download it, tell the user,
// end the program, and start the installer on the way out.
#include "client/core/TMainDM.h"

#include "common/AppPaths.h"
#include "common/MessageDialog.h"
#include "common/Process.h"
#include "common/SafeFileName.h"
#include "common/TonvelError.h"
#include "crypto/EncryptedStream.h"

#include <filesystem>

namespace tonvel {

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
      PendingUpdateFile = Paths().UpdatesDir + SafeBaseName(update->UpdateFileName, "update.bin");
      WriteFileAtomically(PendingUpdateFile, update->UpdateStream);
      // The installer is a program of its own.
      std::filesystem::permissions(PendingUpdateFile, std::filesystem::perms::owner_exec,
                                   std::filesystem::perm_options::add);
      done = true;
    }
  } catch (const std::exception& e) {
    keptMessage = e.what();
  }

  if (!done) {
    UpdatePending = false;
    PendingUpdateFile.clear();
    ShowErrorDialog("Při stažení nové verze nastala chyba!",
                    keptMessage.empty() ? "Nepodařilo se stáhnout novou verzi, aktualizace nebude provedena." : keptMessage,
                    "Zkuste spustit aplikaci znovu nebo zrestartujte počítač.", Operation);
    return;
  }
  const char* content =
      "Bude instalována nová verze a program bude znovu spuštěn. Následně můžete pokračovat v práci.";
  if (interruptedRequest != rtLogin)
    ShowWarningDialog("Operace byla přerušena, protože je dostupná nová verze!", content, FUpdateMessage, Operation);
  else
    ShowInfoDialog("Je dostupná nová verze!", content, FUpdateMessage, Operation);
  RequestTerminate();
}

void TMainDM::LaunchPendingUpdate() {
  if (!UpdatePending || PendingUpdateFile.empty()) return;
  try {
    RunLauncher(PendingUpdateFile, FUpdatePassword, FUpdateParams);
  } catch (const std::exception& e) {
    // The program is closing; the file stays in the updates folder for a
    // manual start.
    ShowErrorDialog("Nelze spustit instalaci nové verze!", e.what(), PendingUpdateFile, "Aktualizace programu");
  }
}

} // namespace tonvel
