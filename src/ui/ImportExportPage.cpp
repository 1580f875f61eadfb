/*
 * Builds the main window's import and export page from three groups: order import, order export,
 * and a database export group that stays hidden until Activate finds the session allows it.
 * FillLists fills the order lists with fixed items whose data values are the codes handed to the
 * core, then restores positions saved in the global config. SaveSettings writes those positions
 * back, so both depend on the items keeping their order. Activate refreshes the item counts and
 * times. The click handlers pass the selected codes, check box states and trimmed file name to the
 * data module's import and export calls.
 */
#include "ui/ImportExportPage.h"

#include "client/core/GlobalConfig.h"
#include "client/core/TMainDM.h"
#include "client/orders/DelimitedText.h"
#include "client/orders/PreviewedMerge.h"
#include "ui/MainWindow.h"
#include "ui/MergePreviewWindow.h"
#include "ui/SavedOrderPageParts.h"
#include "ui/SettingsPage.h"
#include "ui/UiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace tonvel {

namespace {

// Each format text is stored with its code, FormatSK or FormatUS, as the list's item data.
const char* const SkFormatText = "SK-formát [středník pro sloupce, čárka pro desetinná místa]";
const char* const UsFormatText = "US-formát [čárka pro sloupce, tečka pro desetinná místa]";
// Shown in the time fields whenever no time is known.
const char* const UnknownTime = "??:??:??";

QString DateTimeText(DateTime value) { return Q(value.format("d.m.yyyy h:nn:ss")); }

// The list's value; 0 when it holds no number.
int32_t SelectedValue(const QComboBox* list) {
  // An empty list has no item data, so toInt fails and 0 is returned, a value no list in this page
  // carries.
  bool ok = false;
  const int value = list->currentData().toInt(&ok);
  return ok ? value : 0;
}

void Fill(QComboBox* list, std::initializer_list<std::pair<QString, int>> items) {
  // Index 0 is selected after each refill, so the first item is the default until a saved position
  // is restored.
  list->clear();
  for (const auto& [text, value] : items) list->addItem(text, value);
  list->setCurrentIndex(0);
}

void FillLineTypes(QComboBox* list, std::initializer_list<int32_t> lineTypes) {
  list->clear();
  // The description of each line format is shown, and the format code is stored as the item data.
  for (int32_t t : lineTypes) list->addItem(Q(LineDescription(LineFormat(t))), t);
  list->setCurrentIndex(0);
}

void FillFormats(QComboBox* list) { Fill(list, {{SkFormatText, FormatSK}, {UsFormatText, FormatUS}}); }

// A position kept in the settings; one that no longer fits keeps the first item.
void Restore(QComboBox* list, int32_t position) {
  // A saved position out of range, such as 3 for a two-item list, is ignored, and the selection
  // made by the fill stays.
  if (position >= 0 && position < list->count()) list->setCurrentIndex(position);
}

QComboBox* List(const char* name, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  // The list widens to its longest text, such as the long export source entries.
  list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return list;
}

QLineEdit* Edit(const char* name, QWidget* parent, bool readOnly = false) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // Read-only edits are used for the item count and time, which only the refresh methods fill.
  edit->setReadOnly(readOnly);
  return edit;
}

QCheckBox* Check(const char* name, const QString& caption, QWidget* parent) {
  auto* check = new QCheckBox(caption, parent);
  check->setObjectName(name);
  return check;
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

} // namespace

ImportExportPage::ImportExportPage(TMainDM& dm, MainWindow& main, QWidget* parent)
    : MainPage(dm, main, "tabImport", parent) {
  auto* layout = new QVBoxLayout(this);
  auto* grImportOrder = new QGroupBox(" Import objednávky ", this);
  grImportOrder->setObjectName("grImportOrder");
  buildImportGroup(grImportOrder);
  layout->addWidget(grImportOrder);
  auto* grExportOrder = new QGroupBox(" Export objednávky ", this);
  grExportOrder->setObjectName("grExportOrder");
  buildExportGroup(grExportOrder);
  layout->addWidget(grExportOrder);
  // Kept as a member because Activate switches its visibility each time the page is shown.
  grExportDatabase_ = new QGroupBox(" Export databáze", this);
  grExportDatabase_->setObjectName("grExportDatabase");
  buildExportDBGroup(grExportDatabase_);
  grExportDatabase_->setVisible(false);
  layout->addWidget(grExportDatabase_);
  layout->addStretch();
  // Runs after every group is built, because it fills lists in both the import and the export
  // group; the database lists are already filled by their builder.
  FillLists();
}

void ImportExportPage::buildImportGroup(QGroupBox* group) {
  auto* g = new QGridLayout(group);
  coImportType_ = List("coImportType", group);
  coImportLineType_ = List("coImportLineType", group);
  auto* select = PageButton("butSelectImportFile", "Vybrat soubor", group);
  eImportFileName_ = Edit("eImportFileName", group);
  butImportFile_ = PageButton("butImportFile", "Import objednávky", group, true);
  chImportHeader_ = Check("chImportHeader", "Obsahuje záhlaví", group);
  coImportFormat_ = List("coImportFormat", group);

  g->addWidget(Caption("Typ importu:", coImportType_, group), 0, 0);
  g->addWidget(coImportType_, 0, 1);
  g->addWidget(Caption("Formát řádku:", coImportLineType_, group), 0, 2);
  g->addWidget(coImportLineType_, 0, 3, 1, 2);
  g->addWidget(select, 1, 0);
  g->addWidget(eImportFileName_, 1, 1, 1, 3);
  g->addWidget(butImportFile_, 1, 4);
  g->addWidget(Caption("Parametry:", chImportHeader_, group), 2, 0);
  g->addWidget(chImportHeader_, 2, 1);
  g->addWidget(Caption("Oddělovače:", coImportFormat_, group), 2, 2);
  g->addWidget(coImportFormat_, 2, 3, 1, 2);
  // Column 3 takes all spare width, so the file name edit and the format list grow with the page.
  g->setColumnStretch(3, 1);

  connect(select, &QPushButton::clicked, this, &ImportExportPage::butSelectImportFileClick);
  connect(butImportFile_, &QPushButton::clicked, this, &ImportExportPage::butImportFileClick);
}

void ImportExportPage::buildExportGroup(QGroupBox* group) {
  auto* g = new QGridLayout(group);
  coExportType_ = List("coExportType", group);
  coExportLineType_ = List("coExportLineType", group);
  auto* select = PageButton("butSelectExportFile", "Vybrat soubor", group);
  eExportFileName_ = Edit("eExportFileName", group);
  butExportFile_ = PageButton("butExportFile", "Export objednávky", group, true);
  coExportSource_ = List("coExportSource", group);
  eExportItems_ = Edit("eExportItems", group, true);
  eExportDateTime_ = Edit("eExportDateTime", group, true);
  chExportHeader_ = Check("chExportHeader", "Vytvořit záhlaví", group);
  coExportFormat_ = List("coExportFormat", group);
  chExportUTF8_ = Check("chExportUTF8", "Kódování UTF8", group);

  g->addWidget(Caption("Typ exportu:", coExportType_, group), 0, 0);
  g->addWidget(coExportType_, 0, 1);
  g->addWidget(Caption("Formát řádku:", coExportLineType_, group), 0, 2);
  g->addWidget(coExportLineType_, 0, 3, 1, 2);
  g->addWidget(select, 1, 0);
  g->addWidget(eExportFileName_, 1, 1, 1, 3);
  g->addWidget(butExportFile_, 1, 4);
  g->addWidget(Caption("Zdroj exportu:", coExportSource_, group), 2, 0);
  g->addWidget(coExportSource_, 2, 1);
  // The count and time fields share one nested row spanning columns 2 to 4.
  auto* counts = new QHBoxLayout;
  counts->addWidget(Caption("Počet položek:", eExportItems_, group));
  counts->addWidget(eExportItems_);
  counts->addWidget(Caption("Z data:", eExportDateTime_, group));
  counts->addWidget(eExportDateTime_);
  counts->addStretch();
  g->addLayout(counts, 2, 2, 1, 3);
  g->addWidget(Caption("Parametry:", chExportHeader_, group), 3, 0);
  g->addWidget(chExportHeader_, 3, 1);
  g->addWidget(Caption("Oddělovače:", coExportFormat_, group), 3, 2);
  auto* format = new QHBoxLayout;
  format->addWidget(coExportFormat_);
  format->addWidget(chExportUTF8_);
  format->addStretch();
  g->addLayout(format, 3, 3, 1, 2);
  g->setColumnStretch(3, 1);
  eExportItems_->setMaximumWidth(80);
  eExportDateTime_->setMaximumWidth(160);

  connect(select, &QPushButton::clicked, this, &ImportExportPage::butSelectExportFileClick);
  connect(butExportFile_, &QPushButton::clicked, this, &ImportExportPage::butExportFileClick);
  // Changing the source refreshes the count and time; FillLists blocks this signal while it
  // refills the list.
  connect(coExportSource_, &QComboBox::currentIndexChanged, this, [this] { RefreshExportInfo(); });
}

void ImportExportPage::buildExportDBGroup(QGroupBox* group) {
  auto* g = new QGridLayout(group);
  coExportTypeDB_ = List("coExportTypeDB", group);
  coExportLineTypeDB_ = List("coExportLineTypeDB", group);
  auto* select = PageButton("butSelectExportFileDB", "Vybrat soubor", group);
  eExportFileNameDB_ = Edit("eExportFileNameDB", group);
  butExportFileDB_ = PageButton("butExportFileDB", "Export databáze", group, true);
  coExportSourceDB_ = List("coExportSourceDB", group);
  eExportItemsDB_ = Edit("eExportItemsDB", group, true);
  eExportDateTimeDB_ = Edit("eExportDateTimeDB", group, true);
  chExportHeaderDB_ = Check("chExportHeaderDB", "Vytvořit záhlaví", group);
  coExportFormatDB_ = List("coExportFormatDB", group);
  chExportUTF8DB_ = Check("chExportUTF8DB", "Kódování UTF8", group);

  g->addWidget(Caption("Typ exportu:", coExportTypeDB_, group), 0, 0);
  g->addWidget(coExportTypeDB_, 0, 1);
  g->addWidget(Caption("Formát řádku:", coExportLineTypeDB_, group), 0, 2);
  g->addWidget(coExportLineTypeDB_, 0, 3, 1, 2);
  g->addWidget(select, 1, 0);
  g->addWidget(eExportFileNameDB_, 1, 1, 1, 3);
  g->addWidget(butExportFileDB_, 1, 4);
  g->addWidget(Caption("Zdroj exportu:", coExportSourceDB_, group), 2, 0);
  g->addWidget(coExportSourceDB_, 2, 1);
  auto* counts = new QHBoxLayout;
  counts->addWidget(Caption("Počet položek:", eExportItemsDB_, group));
  counts->addWidget(eExportItemsDB_);
  counts->addWidget(Caption("Z data:", eExportDateTimeDB_, group));
  counts->addWidget(eExportDateTimeDB_);
  counts->addStretch();
  g->addLayout(counts, 2, 2, 1, 3);
  g->addWidget(Caption("Parametry:", chExportHeaderDB_, group), 3, 0);
  g->addWidget(chExportHeaderDB_, 3, 1);
  g->addWidget(Caption("Oddělovače:", coExportFormatDB_, group), 3, 2);
  auto* format = new QHBoxLayout;
  format->addWidget(coExportFormatDB_);
  format->addWidget(chExportUTF8DB_);
  format->addStretch();
  g->addLayout(format, 3, 3, 1, 2);
  g->setColumnStretch(3, 1);
  eExportItemsDB_->setMaximumWidth(80);
  eExportDateTimeDB_->setMaximumWidth(160);

  // The database lists are filled once: they are not part of the remembered choices.
  Fill(coExportTypeDB_, {{"soubor CSV", ExportTypeDatabaseCSV}});
  FillLineTypes(coExportLineTypeDB_, {LineExportDatabase});
  // Codes 301 to 304 go to ExportDatabase as the source; RefreshExportDBInfo treats only 302
  // differently.
  Fill(coExportSourceDB_,
       {{"celá databáze", 301}, {"pouze skladem", 302}, {"sortiment barvy", 303}, {"sortiment drogerie", 304}});
  FillFormats(coExportFormatDB_);

  connect(select, &QPushButton::clicked, this, &ImportExportPage::butSelectExportFileDBClick);
  connect(butExportFileDB_, &QPushButton::clicked, this, &ImportExportPage::butExportFileDBClick);
  // Passing 0 makes the refresh read the source from this list.
  connect(coExportSourceDB_, &QComboBox::currentIndexChanged, this, [this] { RefreshExportDBInfo(0); });
}

// Refilling drops any choices not yet saved and brings back the saved ones.
void ImportExportPage::RefreshForm() { FillLists(); }

void ImportExportPage::FillLists() {
  // Clearing and refilling the source list would fire currentIndexChanged and run
  // RefreshExportInfo mid-refill; the blocker mutes it until the method returns.
  const QSignalBlocker sourceSignals(coExportSource_);
  Fill(coImportType_, {{"soubor CSV", ImportTypeCSV}});
  FillLineTypes(coImportLineType_, {LineImportEAN, LineImportZkr2});
  FillFormats(coImportFormat_);
  Fill(coExportType_, {{"soubor CSV", ExportTypeOrderCSV}});
  FillLineTypes(coExportLineType_, {LineExportEAN, LineExportZkr2, LineExportFull});
  // These codes are the values RefreshExportInfo switches on and ExportOrder receives as the
  // source.
  Fill(coExportSource_, {{"objednávka v košíku", 201},
                         {"rozpracovaná objednávka - vybraná v příslušné záložce", 202},
                         {"odeslaná objednávka - vybraná v příslušné záložce", 203}});
  FillFormats(coExportFormat_);
  // The choices come back when "Pamatovat nastavení" was saved with them.
  if (!dm_.GlobalConfig || !dm_.GlobalConfig->fInitImpExp) return;
  const TpGlobalConfig& c = *dm_.GlobalConfig;
  // Positions are stored as list indexes, not codes, so they depend on the item order used in the
  // fills above.
  Restore(coImportType_, c.fImportType);
  Restore(coImportLineType_, c.fImportLineType);
  Restore(coImportFormat_, c.fImportFormat);
  chImportHeader_->setChecked(c.fImportHeader);
  Restore(coExportType_, c.fExportType);
  Restore(coExportLineType_, c.fExportLineType);
  Restore(coExportFormat_, c.fExportFormat);
  chExportHeader_->setChecked(c.fExportHeader);
  chExportUTF8_->setChecked(c.fExportUTF8);
}

void ImportExportPage::SaveSettings(TpGlobalConfig& c) const {
  // Mirrors FillLists: the same nine controls, stored as indexes and states. The export source is
  // neither saved nor restored, so it returns to the cart order (201) on each refill.
  c.fImportType = coImportType_->currentIndex();
  c.fImportLineType = coImportLineType_->currentIndex();
  c.fImportFormat = coImportFormat_->currentIndex();
  c.fImportHeader = chImportHeader_->isChecked();
  c.fExportType = coExportType_->currentIndex();
  c.fExportLineType = coExportLineType_->currentIndex();
  c.fExportFormat = coExportFormat_->currentIndex();
  c.fExportHeader = chExportHeader_->isChecked();
  c.fExportUTF8 = chExportUTF8_->isChecked();
}

void ImportExportPage::Activate() {
  RefreshExportInfo();
  RefreshExportDBInfo(0);
  // Visible only when the session's ExportDatabase flag is set, re-checked on every activation.
  grExportDatabase_->setVisible(dm_.Session.ExportDatabase);
}

void ImportExportPage::RefreshExportInfo() {
  eExportItems_->setText("0");
  eExportDateTime_->setText(UnknownTime);
  // The row each list has current; none when the list is empty.
  const auto current = [](TMemTable& t) { return t.Active() && !t.IsEmpty(); };
  switch (SelectedValue(coExportSource_)) {
  case 201:
    // For the cart, the count is the table's row count and the time is the data module's
    // timestamp.
    if (current(dm_.vtProductOrder)) {
      eExportItems_->setText(QString::number(dm_.vtProductOrder.RecordCount()));
      eExportDateTime_->setText(DateTimeText(dm_.TimeStamp()));
    }
    break;
  case 202:
    if (current(dm_.vtBackup)) {
      // Backup and history report the ItemCount and time stored on their current row, the order
      // selected on that tab.
      eExportItems_->setText(QString::number(dm_.vtBackup.FieldByName("ItemCount").AsInteger()));
      eExportDateTime_->setText(DateTimeText(dm_.vtBackup.FieldByName("LastUpdate").AsDateTime()));
    }
    break;
  case 203:
    if (current(dm_.vtHistory)) {
      eExportItems_->setText(QString::number(dm_.vtHistory.FieldByName("ItemCount").AsInteger()));
      eExportDateTime_->setText(DateTimeText(dm_.vtHistory.FieldByName("Created").AsDateTime()));
    }
    break;
  default: break;
  }
}

void ImportExportPage::RefreshExportDBInfo(int32_t Source) {
  eExportItemsDB_->setText("0");
  // A zero file time shows the unknown-time text instead of a formatted date.
  eExportDateTimeDB_->setText(dm_.ProductFileTime.isZero() ? QString(UnknownTime) : DateTimeText(dm_.ProductFileTime));
  // A non-zero argument, such as 302, is used as given without reading the list.
  if (Source == 0) Source = SelectedValue(coExportSourceDB_);
  if (!dm_.vtProduct.Active()) return;
  // The data module's filter is reset, and only source 302 turns on JenSkladem, so 301, 303 and
  // 304 all count with a reset filter.
  dm_.Filter.Reset();
  if (Source == 302) dm_.Filter.JenSkladem = true;
  dm_.ProcessFilters();
  // Read after ProcessFilters, so with 302 the count covers only the goods the filter keeps.
  eExportItemsDB_->setText(QString::number(dm_.vtProduct.RecordCount()));
}

const SettingsPage& ImportExportPage::settings() const {
  // The page at PageSettings is cast to SettingsPage without a check.
  return static_cast<const SettingsPage&>(main_.page(MainWindow::PageSettings));
}

QString ImportExportPage::SelectFile(bool save, bool csv, QLineEdit* edit, const QString& startFolder) {
  // The current file name is used only to preselect its file name part in the dialog.
  const QString name = edit->text().trimmed();
  QFileDialog dialog(this);
  dialog.setObjectName(save ? "ExportFileDialog" : "ImportFileDialog");
  // The program's own dialog, the same on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setSizeGripEnabled(true);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Saving accepts a new name, while opening requires an existing file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({"Soubor CSV (*.CSV *.csv)"});
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({"Soubory CSV (*.CSV *.TXT *.csv *.txt)", "Všechny soubory (*)"});
  }
  // CSV types select the first name filter; otherwise the dialog's default filter stays.
  if (csv) dialog.selectNameFilter(dialog.nameFilters().first());
  QString folder = startFolder;
  // An empty or missing start folder falls back to the user's Documents folder.
  if (folder.isEmpty() || !QDir(folder).exists())
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  dialog.setDirectory(folder);
  if (!name.isEmpty()) dialog.selectFile(QFileInfo(name).fileName());
  // Cancelling, or accepting with nothing selected, returns an empty string, which every caller
  // treats as no change.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString chosen = dialog.selectedFiles().first();
  if (save) {
    const QString extension = csv ? ".csv" : ".txt";
    // The suffix is compared case-insensitively: with csv, "order" becomes "order.csv",
    // "order.CSV" stays, and "order.txt" becomes "order.txt.csv".
    if (QString("." + QFileInfo(chosen).suffix()).compare(extension, Qt::CaseInsensitive) != 0) chosen += extension;
  }
  return chosen;
}

void ImportExportPage::butSelectImportFileClick() {
  const QString name = eImportFileName_->text().trimmed();
  // Starts in the settings' import folder when the field is empty, otherwise in the folder of the
  // name already typed.
  const QString folder = name.isEmpty() ? settings().ImportPath()
                                        : QFileInfo(name).absolutePath();
  const QString chosen = SelectFile(false, SelectedValue(coImportType_) == ImportTypeCSV, eImportFileName_, folder);
  if (chosen.isEmpty()) return;
  eImportFileName_->setText(chosen);
  butImportFile_->setFocus();
}

void ImportExportPage::butSelectExportFileClick() {
  const QString name = eExportFileName_->text().trimmed();
  const QString folder = name.isEmpty() ? settings().ExportPath()
                                        : QFileInfo(name).absolutePath();
  const QString chosen =
      SelectFile(true, SelectedValue(coExportType_) == ExportTypeOrderCSV, eExportFileName_, folder);
  if (chosen.isEmpty()) return;
  eExportFileName_->setText(chosen);
  butExportFile_->setFocus();
}

void ImportExportPage::butSelectExportFileDBClick() {
  const QString name = eExportFileNameDB_->text().trimmed();
  // The database export has no settings folder; an empty name passes an empty folder, which
  // SelectFile turns into Documents.
  const QString chosen = SelectFile(true, SelectedValue(coExportTypeDB_) == ExportTypeDatabaseCSV, eExportFileNameDB_,
                                    name.isEmpty() ? QString() : QFileInfo(name).absolutePath());
  if (chosen.isEmpty()) return;
  eExportFileNameDB_->setText(chosen);
  butExportFileDB_->setFocus();
}

void ImportExportPage::butImportFileClick() {
  // Shows the merge preview; a cancel yields nullopt, and a confirm yields the add flag the window
  // chose, starting from true.
  const auto confirm = [this](const TMergePreview& preview) {
    bool add = true;
    const bool confirmed = MergePreviewWindow::Confirm(preview, MergePreviewWindow::Kind::Import, &main_, add);
    return confirmed ? std::optional<bool>(add) : std::nullopt;
  };
  // Only a successful import switches to the order page.
  if (ImportOrderPreviewed(dm_, SelectedValue(coImportType_), SelectedValue(coImportFormat_),
                           SelectedValue(coImportLineType_), chImportHeader_->isChecked(),
                           eImportFileName_->text().trimmed().toStdString(), confirm))
    main_.ShowPage(MainWindow::PageOrder);
  // The order is recalculated after every import attempt, whether or not it succeeded.
  dm_.RecalcOrder(false, false, true);
}

void ImportExportPage::butExportFileClick() {
  // The list arguments are item codes read through SelectedValue, not list positions.
  dm_.ExportOrder(SelectedValue(coExportType_), SelectedValue(coExportFormat_), SelectedValue(coExportSource_),
                  SelectedValue(coExportLineType_), chExportHeader_->isChecked(), chExportUTF8_->isChecked(),
                  eExportFileName_->text().trimmed().toStdString());
}

void ImportExportPage::butExportFileDBClick() {
  dm_.ExportDatabase(SelectedValue(coExportTypeDB_), SelectedValue(coExportFormatDB_),
                     SelectedValue(coExportSourceDB_), SelectedValue(coExportLineTypeDB_),
                     chExportHeaderDB_->isChecked(), chExportUTF8DB_->isChecked(),
                     eExportFileNameDB_->text().trimmed().toStdString());
}

} // namespace tonvel
