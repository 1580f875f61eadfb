#pragma once
// The server address and the trusted certificate authority, the columns of
// the goods window, the import and export folders and remembered choices,
// and the program's version. "Uložit změny" checks and keeps them.

#include "ui/main/MainPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tonvel {

class GroupBar;

class SettingsPage : public MainPage {
  Q_OBJECT
public:
  SettingsPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);

  void RefreshForm() override;
  void Activate() override;
  void LoadSettings() override;
  // The server address in use (one given on the command line too).
  void ShowServerURL();

  // "Pamatovat nastavení": the import and export choices are remembered.
  bool InitImpExp() const;
  // The default folders of the import and export files (as typed).
  QString ImportPath() const;
  QString ExportPath() const;
  GroupBar& groups() const { return *groups_; }

private:
  void buildConnection(QWidget* group);
  void buildColumns(QWidget* group);
  void buildImpExp(QWidget* group);
  QWidget* buildBottom();
  // Warns and returns false when a typed value cannot be kept.
  bool checkInput();
  void butSaveSettingsClick();
  void openLink(const QString& link);

  GroupBar* groups_;
  QLineEdit* eServer_ = nullptr;
  QLineEdit* eCaFile_ = nullptr;
  QLabel* lDataLife_ = nullptr;
  QCheckBox* chShowPaleta_ = nullptr;
  QCheckBox* chShowBody_ = nullptr;
  QCheckBox* chShowCena1_ = nullptr;
  QCheckBox* chShowCena2_ = nullptr;
  QCheckBox* chShowDPH_ = nullptr;
  QCheckBox* chShowCenaDPH_ = nullptr;
  QCheckBox* chInitImpExp_ = nullptr;
  QLineEdit* eImportPath_ = nullptr;
  QLineEdit* eExportPath_ = nullptr;
  QLabel* urlDataFolder_ = nullptr;
  QLabel* urlCustomer_ = nullptr;
  QLabel* lVersion_ = nullptr;
  QPushButton* butSaveSettings_ = nullptr;
};

} // namespace tonvel
