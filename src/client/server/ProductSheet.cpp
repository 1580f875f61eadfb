#include "client/server/ProductSheet.h"

#include "client/core/TMainDM.h"
#include "client/server/ServerAddress.h"
#include "common/MessageDialog.h"

namespace tonvel {

bool OpenProductSheet(TMainDM& dm, const std::string& url, bool verifiedConnection) {
  constexpr const char* operation = "Otevření dokumentu";
  if (!ServerAddressProblem(url, dm.GlobalConfig->fAllowPlainHttp).empty()) {
    ShowWarningDialog("Dokument nebyl otevřen!", "Adresa dokumentu není zabezpečená internetová adresa (https).", url,
                      operation);
    return false;
  }
  if (!verifiedConnection &&
      ShowQuestionDialog("Otevřít adresu dokumentu?",
                         "Seznam dokumentů nepřišel přes ověřené spojení, adresu mohl podvrhnout někdo jiný: " + url,
                         "Otevřete ji, jen pokud adrese věříte.", operation) != DialogResultYes)
    return false;
  return dm.OpenShellDocument(url, true);
}

} // namespace tonvel
