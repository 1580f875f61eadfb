// Sending the cart from start to end, the same for the window and for an
// unattended job: recalculate online, check, confirm, complete the order
// head, send, archive, keep a template or drop the draft, empty the cart.
#include "client/core/TMainDM.h"

#include "common/MessageDialog.h"

namespace tonvel {

bool TMainDM::SendOrder(const std::string& OrderRef, TSendOrderDialog& Dialog) {
  OrderParams.Reset();
  OrderParams.OrderRef = OrderRef;
  if (!ProcessUpdateOrder(false) || Session.OrderDisabled || !CheckOrder(true)) return false;
  if (ShowQuestionDialog("Pokračovat k odeslání?",
                         "Objednávka byla online přepočítána s ohledem na aktuální stav skladu.\r\n\r\nPřed "
                         "odesláním můžete objednávku ještě zkontrolovat, případně upravit.",
                         "Pokud zvolíte Ne, můžete v objednávce ještě provést změny a následně ji odeslat znovu.",
                         "Přepočet objednávky") != DialogResultYes)
    return false;
  bool keepAsTemplate = false;
  if (!Dialog.ShowAsOrder(OrderParams, keepAsTemplate)) return false;
  if (!ProcessSaveOrder()) return false;
  // The order is at the server now: whatever happens to the local copies,
  // the cart is emptied so it cannot be sent twice.
  try {
    SaveOrderHistory(OrderParams.OrderRef);
    if (keepAsTemplate) SaveOrderBackup(otTemplate, OrderParams.OrderRef, true);
    else DeleteBackup(CurrentBackupID, false);
  } catch (const std::exception& e) {
    ShowErrorDialog("Uložení objednávky se nezdařilo!",
                    "Objednávka " + LastOrderNumber + " byla odeslána, ale její kopii se nepodařilo uložit.", e.what(),
                    Operation);
  }
  ResetOrder();
  return true;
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
