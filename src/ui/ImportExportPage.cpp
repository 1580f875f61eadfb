#include "ui/ImportExportPage.h"

namespace tonvel {

ImportExportPage::ImportExportPage(TMainDM& dm, MainWindow& main, QWidget* parent) : MainPage(dm, main, "tabImport", parent) {
  showPlaceholder("Import / Export");
}

} // namespace tonvel
