/*
 * Constructs the tabBackup page, which shows only a placeholder with its caption.
 */
#include "ui/BackupPage.h"

namespace tonvel {

BackupPage::BackupPage(TMainDM& dm, MainWindow& main, QWidget* parent) : MainPage(dm, main, "tabBackup", parent) {
  showPlaceholder("Rozpracované objednávky");
}

} // namespace tonvel
