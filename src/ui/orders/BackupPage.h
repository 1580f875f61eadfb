#pragma once
// The drafts and templates kept on this computer: load one into the cart, delete one or all.

#include "ui/main/MainPage.h"

class QPushButton;

namespace tonvel {

class DataGrid;

class BackupPage : public MainPage {
  Q_OBJECT
public:
  BackupPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);

  void RefreshForm() override;
  void Activate() override;
  DataGrid* grid() const { return xgBackup_; }

private:
  void butBackupLoadCurrentClick();
  void butBackupDeleteCurrentClick();
  void butBackupDeleteAllClick();

  DataGrid* xgBackup_ = nullptr;
};

} // namespace tonvel
