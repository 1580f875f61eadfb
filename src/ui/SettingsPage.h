#pragma once
// The server address, the columns of the goods window, the import and export folders and remembered choices, and the program's version.

#include "ui/MainPage.h"

namespace tonvel {

class SettingsPage : public MainPage {
  Q_OBJECT
public:
  SettingsPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);
};

} // namespace tonvel
