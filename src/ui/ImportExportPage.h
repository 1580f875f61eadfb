#pragma once
// Orders read from and written to delimited text files, and the goods database export.

#include "ui/MainPage.h"

namespace tonvel {

class ImportExportPage : public MainPage {
  Q_OBJECT
public:
  ImportExportPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);
};

} // namespace tonvel
