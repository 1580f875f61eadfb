/*
 * Constructs the tabDocList page, which shows only a placeholder caption.
 */
#include "ui/DocListPage.h"

namespace tonvel {

DocListPage::DocListPage(TMainDM& dm, MainWindow& main, QWidget* parent) : MainPage(dm, main, "tabDocList", parent) {
  showPlaceholder("Online - Doklady");
}

} // namespace tonvel
