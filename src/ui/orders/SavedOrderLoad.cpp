/*
 * Loads the saved order at the grid's current row into the cart. It reads the row from vtBackup or
 * vtHistory and asks about a differing CDo and about a non-empty cart. When no profile is active,
 * it logs in offline as the row's customer. It then merges the order through a preview window and,
 * on success, sets the status text and the order description and shows the order page.
 */
#include "ui/orders/SavedOrderLoad.h"

#include "client/core/TMainDM.h"
#include "client/orders/PreviewedMerge.h"
#include "common/MessageDialog.h"
#include "ui/main/CartPage.h"
#include "ui/main/MainWindow.h"
#include "ui/orders/MergePreviewWindow.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"

namespace tonvel {

void LoadSavedOrder(TMainDM& dm, MainWindow& main, DataGrid& grid, SavedOrderKind kind) {
  grid.setFocus();
  const bool draft = kind == SavedOrderKind::Draft;
  TMemTable& table = draft ? dm.vtBackup : dm.vtHistory;
  // Returns before any question when the table is closed or empty, or when no row is current.
  if (!table.Active() || table.IsEmpty() || grid.currentRow() < 0) return;
  // Taken now: an offline login below refreshes the window and its tables.
  const int32_t id = table.FieldByName("ID").AsInteger();
  const int32_t cdo = table.FieldByName("CDo").AsInteger();
  const int64_t userId = table.FieldByName("UserID").AsLargeInt();
  const std::string footer = draft ? "Načtení rozpracované objednávky" : "Načtení odeslané objednávky";
  const std::string noAnswer = "Pokud zvolíte Ne, objednávka nebude načtena a košík zůstane beze změn.";

  // A differing CDo matters only with an active profile; without one, the offline login below
  // switches to the row's CDo. Any answer but Yes leaves everything unchanged.
  if (dm.ProfileActive && cdo != dm.LoginParams.CDo &&
      ShowQuestionDialog("Přihlášen jiný uživatel!",
                         "Objednávka byla uložena na jinou společnost, než pod kterou jste aktuálně přihlášeni. "
                         "Opravdu si přejete pokračovat?",
                         noAnswer, footer) != DialogResultYes)
    return;
  if (dm.vtProductOrder.Active() && !dm.vtProductOrder.IsEmpty() &&
      ShowQuestionDialog("Košík není prázdný!",
                         draft ? "Přejete si načíst rozpracovanou objednávku a přidat položky do košíku?"
                               : "Přejete si načíst odeslanou objednávku a přidat položky do košíku?",
                         noAnswer, footer) != DialogResultYes)
    return;
  // The row's CDo and UserID become the login parameters, so the order loads under the company and
  // user it was saved with.
  if (!dm.ProfileActive) {
    dm.LoginParams.CDo = cdo;
    dm.LoginParams.UserID = userId;
    dm.LoginParams.OfflineLogin = true;
    dm.ProcessLogin();
  }

  // Both are read after the load to choose the status text and the cart's description.
  TOrderType orderType = otBackup;
  std::string orderDesc;
  // Returns nullopt when the preview is declined; otherwise it returns the add flag as the window
  // leaves it, which starts as true.
  const auto confirm = [&](const TMergePreview& preview) {
    bool add = true;
    const bool confirmed = MergePreviewWindow::Confirm(
        preview, draft ? MergePreviewWindow::Kind::Draft : MergePreviewWindow::Kind::Reorder, &main, add);
    return confirmed ? std::optional<bool>(add) : std::nullopt;
  };
  const bool loaded = draft ? LoadOrderBackupPreviewed(dm, id, orderType, orderDesc, confirm)
                            : LoadOrderHistoryPreviewed(dm, id, orderType, orderDesc, confirm);
  if (loaded) {
    if (!draft) {
      main.ShowStatusText("Objednávka byla načtena jako kopie historické (již odeslané) objednávky. "
                          "Nevytvářejte duplicitní objednávky!",
                          UiColor::Red);
      main.cartPage().SetOrderDesc(Q(orderDesc));
    } else if (dm.CurrentBackupID != 0) {
      if (orderType == otTemplate)
        main.ShowStatusText("Objednávka byla načtena jako rozpracovaná a po odeslání bude její šablona zachována "
                            "pro opakované použití",
                            UiColor::Purple);
      else
        main.ShowStatusText("Objednávka byla načtena jako rozpracovaná a po odeslání bude její záloha smazána "
                            "(standardní režim)",
                            UiColor::Navy);
      main.cartPage().SetOrderDesc(Q(orderDesc));
    }
    main.ShowPage(MainWindow::PageOrder);
  }
  // Runs on every path past the questions, also when the preview is declined or the load fails.
  dm.RecalcOrder(false, false, true);
}

} // namespace tonvel
