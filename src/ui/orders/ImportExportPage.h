#pragma once
// Orders read from and written to delimited text files, and the goods database export.

#include "ui/main/MainPage.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tonvel {

class SettingsPage;
class TpGlobalConfig;

class ImportExportPage : public MainPage {
  Q_OBJECT
public:
  ImportExportPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);

  void RefreshForm() override;
  void Activate() override;

  // The count and date of the order export's source.
  void RefreshExportInfo();
  // The count and date of the database export's source (0: the one selected).
  void RefreshExportDBInfo(int32_t Source);
  // Writes the import and order-export choices into the settings (the
  // settings page's "Uložit změny" does it; they come back at each refresh
  // while "Pamatovat nastavení" is checked).
  void SaveSettings(TpGlobalConfig& config) const;

private:
  void buildImportGroup(QGroupBox* group);
  void buildExportGroup(QGroupBox* group);
  void buildExportDBGroup(QGroupBox* group);
  void FillLists();
  // The settings page: "Pamatovat nastavení" and the default folders (as typed).
  const SettingsPage& settings() const;
  // The file dialog: open (import) or save (export); an empty result when
  // cancelled. It starts where the last file was chosen, else in
  // `startFolder`, else in the customer's documents.
  QString SelectFile(bool save, bool csv, QLineEdit* edit, const QString& startFolder);
  void butSelectImportFileClick();
  void butSelectExportFileClick();
  void butSelectExportFileDBClick();
  void butImportFileClick();
  void butExportFileClick();
  void butExportFileDBClick();

  QComboBox* coImportType_ = nullptr;
  QComboBox* coImportLineType_ = nullptr;
  QComboBox* coImportFormat_ = nullptr;
  QCheckBox* chImportHeader_ = nullptr;
  QLineEdit* eImportFileName_ = nullptr;
  QPushButton* butImportFile_ = nullptr;

  // The order export and the database export have the same controls; the
  // database ones carry "DB" at the end of their names.
  struct ExportControls {
    QComboBox* type = nullptr;      // coExportType
    QComboBox* lineType = nullptr;  // coExportLineType
    QComboBox* source = nullptr;    // coExportSource
    QComboBox* format = nullptr;    // coExportFormat
    QCheckBox* header = nullptr;    // chExportHeader
    QCheckBox* utf8 = nullptr;      // chExportUTF8
    QLineEdit* fileName = nullptr;  // eExportFileName
    QLineEdit* items = nullptr;     // eExportItems
    QLineEdit* dateTime = nullptr;  // eExportDateTime
    QPushButton* run = nullptr;     // butExportFile
    QPushButton* select = nullptr;  // butSelectExportFile
  };
  static ExportControls buildExportControls(QGroupBox* group, const QString& suffix, const QString& runCaption);

  ExportControls order_;
  QGroupBox* grExportDatabase_ = nullptr;
  ExportControls database_;
  QString lastFolder_;  // where the customer last chose a file, this session
};

} // namespace tonvel
