/*
 * A main-window page named "tabSettings" that shows only a captioned placeholder.
 */
#include "ui/SettingsPage.h"

namespace tonvel {

SettingsPage::SettingsPage(TMainDM& dm, MainWindow& main, QWidget* parent) : MainPage(dm, main, "tabSettings", parent) {
  showPlaceholder("Nastavení");
}

} // namespace tonvel
