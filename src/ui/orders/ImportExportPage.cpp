/*
 * Builds the import, order-export and database-export groups and passes the customer's choices to
 * the data module. Every list holds a caption and an integer value; handlers read the value with
 * SelectedValue and hand it to dm_ (ImportOrderPreviewed, ExportOrder, ExportDatabase). FillLists
 * refills the import and order-export lists at construction and at each RefreshForm, then restores
 * their positions from GlobalConfig when fInitImpExp is set, and SaveSettings writes those
 * positions back. The database group is filled once, stays hidden until Activate shows it for
 * sessions with ExportDatabase, and gets its counts from RefreshExportDBInfo. All three file
 * selectors share lastFolder_ as their starting folder.
 */
#include "ui/orders/ImportExportPage.h"

#include "client/core/GlobalConfig.h"
#include "client/core/TMainDM.h"
#include "client/orders/DelimitedText.h"
#include "client/orders/PreviewedMerge.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SettingsPage.h"
#include "ui/orders/MergePreviewWindow.h"
#include "ui/orders/SavedOrderPageParts.h"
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

const char* const SkFormatText = "SK-formát [středník pro sloupce, čárka pro desetinná místa]";
const char* const UsFormatText = "US-formát [čárka pro sloupce, tečka pro desetinná místa]";
// Shown in the date boxes whenever there is no date to show.
const char* const UnknownTime = "??:??:??";

// Converts with Q after formatting through DateTime::format with the pattern below.
QString DateTimeText(DateTime value) { return Q(value.format("d.m.yyyy h:nn:ss")); }

// The list's value; 0 when it holds no number.
int32_t SelectedValue(const QComboBox* list) {
  // An empty list has no current data, toInt then fails, and the result is 0, which the switches
  // below treat as no source.
  bool ok = false;
  const int value = list->currentData().toInt(&ok);
  return ok ? value : 0;
}

// Each pair's integer is stored as item data, which is what SelectedValue later reads; the first
// item ends up selected.
void Fill(QComboBox* list, std::initializer_list<std::pair<QString, int>> items) {
  list->clear();
  for (const auto& [text, value] : items) list->addItem(text, value);
  list->setCurrentIndex(0);
}

void FillLineTypes(QComboBox* list, std::initializer_list<int32_t> lineTypes) {
  list->clear();
  // The caption comes from LineDescription for the format, the data is the line type number
  // itself.
  for (int32_t t : lineTypes) list->addItem(Q(LineDescription(LineFormat(t))), t);
  list->setCurrentIndex(0);
}

void FillFormats(QComboBox* list) { Fill(list, {{SkFormatText, FormatSK}, {UsFormatText, FormatUS}}); }

// A position kept in the settings; one that no longer fits keeps the first item.
void Restore(QComboBox* list, int32_t position) {
  // Example: position 3 in a two-item list, or -1, leaves the first item that Fill selected.
  if (position >= 0 && position < list->count()) list->setCurrentIndex(position);
}

QComboBox* List(const QString& name, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  // The list widens to its longest caption, which matters for the long source texts.
  list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return list;
}

QLineEdit* Edit(const QString& name, QWidget* parent, bool readOnly = false) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setReadOnly(readOnly);
  return edit;
}

QCheckBox* Check(const QString& name, const QString& caption, QWidget* parent) {
  auto* check = new QCheckBox(caption, parent);
  check->setObjectName(name);
  return check;
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // The buddy links the caption to its control, so the caption's shortcut moves focus to it.
  label->setBuddy(buddy);
  return label;
}

} // namespace

ImportExportPage::ImportExportPage(TMainDM& dm, MainWindow& main, QWidget* parent)
    : MainPage(dm, main, "tabImport", parent) {
  auto* layout = new QVBoxLayout(this);
  auto* grImportOrder = new QGroupBox(" Import objednávky ", this);
  grImportOrder->setObjectName("grImportOrder");
  // The groups are built before FillLists because it fills the lists created here.
  buildImportGroup(grImportOrder);
  layout->addWidget(grImportOrder);
  auto* grExportOrder = new QGroupBox(" Export objednávky ", this);
  grExportOrder->setObjectName("grExportOrder");
  buildExportGroup(grExportOrder);
  layout->addWidget(grExportOrder);
  grExportDatabase_ = new QGroupBox(" Export databáze", this);
  grExportDatabase_->setObjectName("grExportDatabase");
  buildExportDBGroup(grExportDatabase_);
  // Hidden from the start; Activate decides visibility from the session on each activation.
  grExportDatabase_->setVisible(false);
  layout->addWidget(grExportDatabase_);
  layout->addStretch();
  FillLists();
}

void ImportExportPage::buildImportGroup(QGroupBox* group) {
  // Three rows: import and line type, file choice with the run button, then header and delimiters;
  // column 3 takes the extra width.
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
  // Spans columns 3 and 4 so the list ends where the import button's column ends.
  g->addWidget(coImportLineType_, 0, 3, 1, 2);
  g->addWidget(select, 1, 0);
  g->addWidget(eImportFileName_, 1, 1, 1, 3);
  g->addWidget(butImportFile_, 1, 4);
  g->addWidget(Caption("Parametry:", chImportHeader_, group), 2, 0);
  g->addWidget(chImportHeader_, 2, 1);
  g->addWidget(Caption("Oddělovače:", coImportFormat_, group), 2, 2);
  g->addWidget(coImportFormat_, 2, 3, 1, 2);
  g->setColumnStretch(3, 1);

  connect(select, &QPushButton::clicked, this, &ImportExportPage::butSelectImportFileClick);
  connect(butImportFile_, &QPushButton::clicked, this, &ImportExportPage::butImportFileClick);
}

ImportExportPage::ExportControls ImportExportPage::buildExportControls(QGroupBox* group, const QString& suffix,
                                                                      const QString& runCaption) {
  // The suffix is appended to every object name: "" gives coExportType, "DB" gives coExportTypeDB.
  const auto name = [&](const char* base) { return QString(base) + suffix; };
  // Only creates and lays out the widgets; the caller fills the lists and connects the buttons.
  ExportControls x;
  auto* g = new QGridLayout(group);
  x.type = List(name("coExportType"), group);
  x.lineType = List(name("coExportLineType"), group);
  x.select = PageButton(name("butSelectExportFile"), "Vybrat soubor", group);
  x.fileName = Edit(name("eExportFileName"), group);
  x.run = PageButton(name("butExportFile"), runCaption, group, true);
  x.source = List(name("coExportSource"), group);
  // Read-only: filled by RefreshExportInfo or RefreshExportDBInfo, never typed.
  x.items = Edit(name("eExportItems"), group, true);
  x.dateTime = Edit(name("eExportDateTime"), group, true);
  x.header = Check(name("chExportHeader"), "Vytvořit záhlaví", group);
  x.format = List(name("coExportFormat"), group);
  x.utf8 = Check(name("chExportUTF8"), "Kódování UTF8", group);

  g->addWidget(Caption("Typ exportu:", x.type, group), 0, 0);
  g->addWidget(x.type, 0, 1);
  g->addWidget(Caption("Formát řádku:", x.lineType, group), 0, 2);
  g->addWidget(x.lineType, 0, 3, 1, 2);
  g->addWidget(x.select, 1, 0);
  g->addWidget(x.fileName, 1, 1, 1, 3);
  g->addWidget(x.run, 1, 4);
  g->addWidget(Caption("Zdroj exportu:", x.source, group), 2, 0);
  g->addWidget(x.source, 2, 1);
  auto* counts = new QHBoxLayout;
  counts->addWidget(Caption("Počet položek:", x.items, group));
  counts->addWidget(x.items);
  counts->addWidget(Caption("Z data:", x.dateTime, group));
  counts->addWidget(x.dateTime);
  counts->addStretch();
  g->addLayout(counts, 2, 2, 1, 3);
  g->addWidget(Caption("Parametry:", x.header, group), 3, 0);
  g->addWidget(x.header, 3, 1);
  g->addWidget(Caption("Oddělovače:", x.format, group), 3, 2);
  auto* format = new QHBoxLayout;
  format->addWidget(x.format);
  format->addWidget(x.utf8);
  format->addStretch();
  g->addLayout(format, 3, 3, 1, 2);
  g->setColumnStretch(3, 1);
  x.items->setMaximumWidth(80);
  x.dateTime->setMaximumWidth(160);
  return x;
}

void ImportExportPage::buildExportGroup(QGroupBox* group) {
  order_ = buildExportControls(group, "", "Export objednávky");
  connect(order_.select, &QPushButton::clicked, this, &ImportExportPage::butSelectExportFileClick);
  connect(order_.run, &QPushButton::clicked, this, &ImportExportPage::butExportFileClick);
  // Changing the source recounts the items and date of the newly chosen order.
  connect(order_.source, &QComboBox::currentIndexChanged, this, [this] { RefreshExportInfo(); });
}

void ImportExportPage::buildExportDBGroup(QGroupBox* group) {
  database_ = buildExportControls(group, "DB", "Export databáze");
  // The database lists are filled once: they are not part of the remembered choices.
  Fill(database_.type, {{"soubor CSV", ExportTypeDatabaseCSV}});
  FillLineTypes(database_.lineType, {LineExportDatabase});
  Fill(database_.source,
       {{"celá databáze", 301}, {"pouze skladem", 302}, {"sortiment barvy", 303}, {"sortiment drogerie", 304}});
  FillFormats(database_.format);

  connect(database_.select, &QPushButton::clicked, this, &ImportExportPage::butSelectExportFileDBClick);
  connect(database_.run, &QPushButton::clicked, this, &ImportExportPage::butExportFileDBClick);
  // Passing 0 makes RefreshExportDBInfo read the selected source itself.
  connect(database_.source, &QComboBox::currentIndexChanged, this, [this] { RefreshExportDBInfo(0); });
}

void ImportExportPage::RefreshForm() { FillLists(); }

void ImportExportPage::FillLists() {
  // Refilling order_.source emits currentIndexChanged and would run RefreshExportInfo halfway
  // through the refill; the blocker holds its signals until the function returns.
  const QSignalBlocker sourceSignals(order_.source);
  Fill(coImportType_, {{"soubor CSV", ImportTypeCSV}});
  FillLineTypes(coImportLineType_, {LineImportEAN, LineImportZkr2});
  FillFormats(coImportFormat_);
  Fill(order_.type, {{"soubor CSV", ExportTypeOrderCSV}});
  FillLineTypes(order_.lineType, {LineExportEAN, LineExportZkr2, LineExportFull});
  Fill(order_.source, {{"objednávka v košíku", 201},
                         {"rozpracovaná objednávka - vybraná v příslušné záložce", 202},
                         {"odeslaná objednávka - vybraná v příslušné záložce", 203}});
  FillFormats(order_.format);
  // The choices come back when "Pamatovat nastavení" was saved with them.
  if (!dm_.GlobalConfig || !dm_.GlobalConfig->fInitImpExp) return;
  const TpGlobalConfig& c = *dm_.GlobalConfig;
  Restore(coImportType_, c.fImportType);
  Restore(coImportLineType_, c.fImportLineType);
  Restore(coImportFormat_, c.fImportFormat);
  chImportHeader_->setChecked(c.fImportHeader);
  Restore(order_.type, c.fExportType);
  Restore(order_.lineType, c.fExportLineType);
  Restore(order_.format, c.fExportFormat);
  order_.header->setChecked(c.fExportHeader);
  order_.utf8->setChecked(c.fExportUTF8);
}

void ImportExportPage::SaveSettings(TpGlobalConfig& c) const {
  // Positions, not item values, are stored, matching what Restore reads back; the database
  // controls are not saved.
  c.fImportType = coImportType_->currentIndex();
  c.fImportLineType = coImportLineType_->currentIndex();
  c.fImportFormat = coImportFormat_->currentIndex();
  c.fImportHeader = chImportHeader_->isChecked();
  c.fExportType = order_.type->currentIndex();
  c.fExportLineType = order_.lineType->currentIndex();
  c.fExportFormat = order_.format->currentIndex();
  c.fExportHeader = order_.header->isChecked();
  c.fExportUTF8 = order_.utf8->isChecked();
}

void ImportExportPage::Activate() {
  RefreshExportInfo();
  RefreshExportDBInfo(0);
  // Re-evaluated on every activation, so the group follows the current session's right.
  grExportDatabase_->setVisible(dm_.Session.ExportDatabase);
}

void ImportExportPage::RefreshExportInfo() {
  // The defaults are set first, so an empty table or an unknown source leaves "0" and the unknown
  // time.
  order_.items->setText("0");
  order_.dateTime->setText(UnknownTime);
  // The row each list has current; none when the list is empty.
  const auto current = [](TMemTable& t) { return t.Active() && !t.IsEmpty(); };
  switch (SelectedValue(order_.source)) {
  case 201:
    if (current(dm_.vtProductOrder)) {
      // The cart's count is its record count with the data module's time stamp; the other two
      // sources read ItemCount and a date field from whatever record their table has current.
      order_.items->setText(QString::number(dm_.vtProductOrder.RecordCount()));
      order_.dateTime->setText(DateTimeText(dm_.TimeStamp()));
    }
    break;
  case 202:
    if (current(dm_.vtBackup)) {
      order_.items->setText(QString::number(dm_.vtBackup.FieldByName("ItemCount").AsInteger()));
      order_.dateTime->setText(DateTimeText(dm_.vtBackup.FieldByName("LastUpdate").AsDateTime()));
    }
    break;
  case 203:
    if (current(dm_.vtHistory)) {
      order_.items->setText(QString::number(dm_.vtHistory.FieldByName("ItemCount").AsInteger()));
      order_.dateTime->setText(DateTimeText(dm_.vtHistory.FieldByName("Created").AsDateTime()));
    }
    break;
  default: break;
  }
}

void ImportExportPage::RefreshExportDBInfo(int32_t Source) {
  database_.items->setText("0");
  // The date shown is ProductFileTime, or the unknown time when it is zero; it is set before the
  // Active check, so it shows even when no goods are loaded.
  database_.dateTime->setText(dm_.ProductFileTime.isZero() ? QString(UnknownTime) : DateTimeText(dm_.ProductFileTime));
  if (Source == 0) Source = SelectedValue(database_.source);
  // With an inactive goods table the count stays "0".
  if (!dm_.vtProduct.Active()) return;
  // Resets dm_.Filter, so any filter set on the data module before this call is replaced by the
  // one built here.
  dm_.Filter.Reset();
  // Only 302 adds a condition; every other source value counts the goods after a bare reset.
  if (Source == 302) dm_.Filter.JenSkladem = true;
  dm_.ProcessFilters();
  // The count is taken after ProcessFilters, so it is the number of filtered records.
  database_.items->setText(QString::number(dm_.vtProduct.RecordCount()));
}

const SettingsPage& ImportExportPage::settings() const {
  // The cast is unchecked and relies on the page stored under PageSettings being a SettingsPage.
  return static_cast<const SettingsPage&>(main_.page(MainWindow::PageSettings));
}

QString ImportExportPage::SelectFile(bool save, bool csv, QLineEdit* edit, const QString& startFolder) {
  // Only the file-name part of this text is used below, to preselect the name.
  const QString name = edit->text().trimmed();
  QFileDialog dialog(this);
  dialog.setObjectName(save ? "ExportFileDialog" : "ImportFileDialog");
  // The program's own dialog, the same on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setSizeGripEnabled(true);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({"Soubor CSV (*.CSV *.csv)"});
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({"Soubory CSV (*.CSV *.TXT *.csv *.txt)", "Všechny soubory (*)"});
  }
  // For opening this picks the CSV filter over all files.
  if (csv) dialog.selectNameFilter(dialog.nameFilters().first());
  // The folder the customer last chose a file in, else the one the settings
  // name, else the customer's documents (never the program's own folder).
  QString folder = lastFolder_;
  if (folder.isEmpty() || !QDir(folder).exists()) folder = startFolder;
  if (folder.isEmpty() || !QDir(folder).exists())
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  dialog.setDirectory(folder);
  // Example: a typed path ending in order.csv preselects just order.csv; the folder comes from the
  // choice above.
  if (!name.isEmpty()) dialog.selectFile(QFileInfo(name).fileName());
  // Cancelling, or accepting with nothing selected, returns an empty string, which every caller
  // checks.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString chosen = dialog.selectedFiles().first();
  // Remembered before the extension is added, and shared by all three file selectors for the rest
  // of the session.
  lastFolder_ = QFileInfo(chosen).absolutePath();
  if (save) {
    const QString extension = csv ? ".csv" : ".txt";
    // The compare ignores case: "objednavka" becomes "objednavka.csv", "a.CSV" stays, and with csv
    // set "a.txt" becomes "a.txt.csv".
    if (QString("." + QFileInfo(chosen).suffix()).compare(extension, Qt::CaseInsensitive) != 0) chosen += extension;
  }
  return chosen;
}

void ImportExportPage::butSelectImportFileClick() {
  const QString chosen =
      SelectFile(false, SelectedValue(coImportType_) == ImportTypeCSV, eImportFileName_, settings().ImportPath());
  if (chosen.isEmpty()) return;
  eImportFileName_->setText(chosen);
  // Focus moves to the import button so the next step is ready.
  butImportFile_->setFocus();
}

void ImportExportPage::butSelectExportFileClick() {
  const QString chosen =
      SelectFile(true, SelectedValue(order_.type) == ExportTypeOrderCSV, order_.fileName, settings().ExportPath());
  if (chosen.isEmpty()) return;
  order_.fileName->setText(chosen);
  order_.run->setFocus();
}

void ImportExportPage::butSelectExportFileDBClick() {
  const QString chosen = SelectFile(true, SelectedValue(database_.type) == ExportTypeDatabaseCSV, database_.fileName,
                                    settings().ExportPath());
  if (chosen.isEmpty()) return;
  database_.fileName->setText(chosen);
  database_.run->setFocus();
}

void ImportExportPage::butImportFileClick() {
  // Gives nullopt when the preview window is cancelled, else the add flag the window left, true
  // unless it changed it.
  const auto confirm = [this](const TMergePreview& preview) {
    bool add = true;
    const bool confirmed = MergePreviewWindow::Confirm(preview, MergePreviewWindow::Kind::Import, &main_, add);
    return confirmed ? std::optional<bool>(add) : std::nullopt;
  };
  // Taken before the import, to tell afterwards whether the import turned a loaded draft into a
  // new order.
  const int32_t draft = dm_.CurrentBackupID;
  // The order page is shown only when the import reports success.
  if (ImportOrderPreviewed(dm_, SelectedValue(coImportType_), SelectedValue(coImportFormat_),
                           SelectedValue(coImportLineType_), chImportHeader_->isChecked(),
                           eImportFileName_->text().trimmed().toStdString(), confirm))
    main_.ShowPage(MainWindow::PageOrder);
  // The imported cart is a new order: the line that promised to delete the
  // loaded draft after sending no longer holds.
  if (draft != 0 && dm_.CurrentBackupID == 0)
    main_.ShowStatusText("Do košíku byly importovány položky a košík je nyní novou objednávkou. Rozpracovaná "
                         "objednávka, ze které vznikl, zůstane po odeslání uložena.",
                         UiColor::Navy);
  // Runs after every import attempt, whether it succeeded or not.
  dm_.RecalcOrder(false, false, true);
}

void ImportExportPage::butExportFileClick() {
  // Item values, not positions, are passed, with the trimmed file name; the checks on that name
  // are left to ExportOrder.
  dm_.ExportOrder(SelectedValue(order_.type), SelectedValue(order_.format), SelectedValue(order_.source),
                  SelectedValue(order_.lineType), order_.header->isChecked(), order_.utf8->isChecked(),
                  order_.fileName->text().trimmed().toStdString());
}

void ImportExportPage::butExportFileDBClick() {
  // Same as the order export, with the database group's controls and ExportDatabase.
  dm_.ExportDatabase(SelectedValue(database_.type), SelectedValue(database_.format),
                     SelectedValue(database_.source), SelectedValue(database_.lineType),
                     database_.header->isChecked(), database_.utf8->isChecked(),
                     database_.fileName->text().trimmed().toStdString());
}

} // namespace tonvel
