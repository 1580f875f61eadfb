// The client core sending the cart a customer left in the window, as the
// "Objednat" button does: restores the automatic backup, logs in and sends,
// answering every question with Yes. The test kills it at any moment and
// runs it again.
//
// Usage: client_send_crash_child HOME SERVER_URL CA_FILE
// Exit code: 10 + how the send ended (TMainDM::TSendResult), 2 no cart and
// nothing to settle, 3 login refused.
#include "client/core/AppFolders.h"
#include "client/core/TMainDM.h"
#include "common/MessageDialog.h"
#include "common/RecordingMessagePresenter.h"
#include "crypto/TableKeys.h"

#include <memory>
#include <string>

using namespace tonvel;

namespace {

class YesSendDialog final : public TSendOrderDialog {
public:
  bool ShowAsOrder(TOrderParam&, bool& keepAsTemplate) override {
    keepAsTemplate = false;
    return true;
  }
};

} // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 64;
  BuildTableKeys(TONVEL_KEYS_FILE);
  InitFolders(argv[1]);
  SetMessagePresenter(std::make_shared<RecordingMessagePresenter>());
  TMainDM dm;
  dm.GlobalConfig->fCaFile = argv[3];
  dm.ApplyChannelSettings();
  dm.SetServerURL(argv[2]);
  dm.SkladChanged("SKL_SBB");
  if (!dm.LoadQuickBackup() && !dm.HasPendingOrder()) return 2;
  dm.LoginParams.Create(0, 0, "demo", "demo");
  if (!dm.ProcessLogin()) return 3;
  // The cart went with the send but its record stayed: the next send of
  // the window settles it first.
  if (dm.vtProductOrder.IsEmpty()) {
    const TMainDM::TPendingResult r = dm.ResolvePendingOrder();
    return 10 + (r == TMainDM::prReceived || r == TMainDM::prReceivedCartChanged ? TMainDM::srAlreadyReceived
                                                                                  : TMainDM::srNotSent);
  }
  YesSendDialog dialog;
  return 10 + dm.SendOrder("Stavba", dialog);
}
