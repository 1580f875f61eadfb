#pragma once
// The drafts and templates kept on this computer: load one into the cart, delete one or all.

#include "ui/MainPage.h"

namespace tonvel {

class BackupPage : public MainPage {
  Q_OBJECT
public:
  BackupPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);
};

} // namespace tonvel
