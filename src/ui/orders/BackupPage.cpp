/*
 * Shows the locally kept draft and template orders in a read-only grid bound to dm_.vtBackup, with
 * buttons to load the selected one or delete one or all. Loading, from the button or by activating
 * a row, goes to LoadSavedOrder with the Draft kind; both deletions first ask a Yes/No question
 * and call dm_.DeleteBackup only on Yes. The grid's column layout is kept through KeepColumnLayout
 * and put back by RefreshForm.
 */
#include "ui/orders/BackupPage.h"

#include "client/core/TMainDM.h"
#include "common/MessageDialog.h"
#include "ui/ColumnLayouts.h"
#include "ui/orders/SavedOrderLoad.h"
#include "ui/orders/SavedOrderPageParts.h"
#include "ui/widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tonvel {

BackupPage::BackupPage(TMainDM& dm, MainWindow& main, QWidget* parent) : MainPage(dm, main, "tabBackup", parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageHeaderLabel(
      "lBackupInfo",
      "V tomto okně vidíte vaše rozpracované (neodeslané) objednávky a pak ty, které jste označili jako šablonu - "
      "takové objednávky zůstávají viditelné i po úspěšném odeslání pro opakované použití.",
      this));
  auto* buttons = new QHBoxLayout;
  QPushButton* load = PageButton("butBackupLoadCurrent", "Načíst vybranou", this);
  QPushButton* remove = PageButton("butBackupDeleteCurrent", "Smazat vybranou", this);
  QPushButton* removeAll = PageButton("butBackupDeleteAll", "Smazat všechny", this);
  buttons->addWidget(load);
  buttons->addWidget(remove);
  buttons->addWidget(removeAll);
  buttons->addStretch();
  layout->addLayout(buttons);

  xgBackup_ = new DataGrid(this);
  xgBackup_->setObjectName("xgBackup");
  xgBackup_->setAccessibleName("Rozpracované objednávky");
  // The grid is bound to vtBackup in read-only mode before its columns are built.
  xgBackup_->setupGrid(dm_.vtBackup, DataGrid::Mode::ReadOnly);
  xgBackup_->buildGridColumns();
  KeepColumnLayout(dm_, *xgBackup_);
  layout->addWidget(xgBackup_, 1);

  connect(load, &QPushButton::clicked, this, &BackupPage::butBackupLoadCurrentClick);
  connect(remove, &QPushButton::clicked, this, &BackupPage::butBackupDeleteCurrentClick);
  connect(removeAll, &QPushButton::clicked, this, &BackupPage::butBackupDeleteAllClick);
  // Activating a row loads it, exactly as the load button does.
  connect(xgBackup_, &DataGrid::rowActivated, this, &BackupPage::butBackupLoadCurrentClick);
}

// A refresh only restores the saved column widths and order; the rows come from vtBackup itself.
void BackupPage::RefreshForm() { RestoreColumnLayout(dm_, *xgBackup_); }

void BackupPage::Activate() { xgBackup_->setFocus(); }

void BackupPage::butBackupLoadCurrentClick() { LoadSavedOrder(dm_, main_, *xgBackup_, SavedOrderKind::Draft); }

void BackupPage::butBackupDeleteCurrentClick() {
  TMemTable& t = dm_.vtBackup;
  // With no active table, no rows or no current grid row the click does nothing and no question is
  // shown.
  if (!t.Active() || t.IsEmpty() || xgBackup_->currentRow() < 0) return;
  // The id is read from the table's current record before the dialog opens, so the answer acts on
  // the row that was current at the click.
  const int32_t id = t.FieldByName("ID").AsInteger();
  // No is the default button, so confirming with Enter keeps the order.
  if (ShowQuestionDialog("Smazat objednávku?", "Opravdu si přejete smazat vybranou rozpracovanou objednávku?",
                         "Pokud zvolíte Ne, vybraná rozpracovaná objednávka nebude smazána.",
                         "Smazání objednávky", DialogButtons::YesNoDefaultNo) == DialogResultYes)
    dm_.DeleteBackup(id, true);
}

void BackupPage::butBackupDeleteAllClick() {
  TMemTable& t = dm_.vtBackup;
  // No current-row check here: the question is about every order, not a selected one.
  if (!t.Active() || t.IsEmpty()) return;
  if (ShowQuestionDialog("Smazat všechny objednávky?", "Opravdu si přejete smazat všechny rozpracované objednávky?",
                         "Pokud zvolíte Ne, rozpracované objednávky nebudou smazány.",
                         "Smazání všech objednávek", DialogButtons::YesNoDefaultNo) == DialogResultYes)
    dm_.DeleteBackup(0, true);
}

} // namespace tonvel
