/*
 * A main-window page named "tabHistory" that shows only a captioned placeholder.
 */
#include "ui/HistoryPage.h"

namespace tonvel {

HistoryPage::HistoryPage(TMainDM& dm, MainWindow& main, QWidget* parent) : MainPage(dm, main, "tabHistory", parent) {
  showPlaceholder("Odeslané objednávky");
}

} // namespace tonvel
