// Sending the cart from start to end, the same for the window and for an
// unattended job: settle an earlier unanswered send, recalculate online,
// check, confirm, complete the order head and send (which archives, keeps a
// template or drops the draft, and empties the cart).
#include "client/core/TMainDM.h"

#include "common/MessageDialog.h"

namespace tonvel {

TMainDM::TSendResult TMainDM::SendOrder(const std::string& OrderRef, TSendOrderDialog& Dialog) {
  // An earlier send that went out without an answer is settled first.
  if (HasPendingOrder()) {
    switch (ResolvePendingOrder()) {
    case prReceived: return srAlreadyReceived;
    case prUnknown: return srOutcomeUnknown;
    case prDeclined: return srNotSent;
    case prNone:
    case prReceivedCartChanged:
    case prNotReceived: break;
    }
  }
  OrderParams.Reset();
  OrderParams.OrderRef = OrderRef;
  if (!ProcessUpdateOrder(false) || Session.OrderDisabled || !CheckOrder(true)) return srNotSent;
  if (ShowQuestionDialog("Pokračovat k odeslání?",
                         "Objednávka byla online přepočítána s ohledem na aktuální stav skladu.\r\n\r\nPřed "
                         "odesláním můžete objednávku ještě zkontrolovat, případně upravit.",
                         "Pokud zvolíte Ne, můžete v objednávce ještě provést změny a následně ji odeslat znovu.",
                         "Přepočet objednávky") != DialogResultYes)
    return srNotSent;
  bool keepAsTemplate = false;
  if (!Dialog.ShowAsOrder(OrderParams, keepAsTemplate)) return srNotSent;
  if (ProcessSaveOrder(keepAsTemplate)) return srSent;
  return HasPendingOrder() ? srOutcomeUnknown : srNotSent;
}

void TMainDM::ResetOrder() {
  LastOrderRID = 0;
  LastOrderNumber.clear();
  LastRecalcTime = DateTime();
  CurrentBackupID = 0;
  ResetOrderData();
  DeleteQuickBackup();
  RecalcOrder(false, false, true);
}

} // namespace tonvel
