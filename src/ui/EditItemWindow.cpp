/*
 * A modal quantity editor for the current row of a memory table, placed just under the grid's
 * quantity cell. The constructor builds a bold name label, a right-aligned line edit held to whole
 * numbers by a validator, and OK and Zrušit buttons. EditItem fills these from the row's "Naz" and
 * "Mnoz" fields and runs the dialog. It writes back only a changed value, through Edit, the data
 * module's package rounding and Post. The free EditItem function builds a fresh dialog on the
 * stack for each call.
 */
#include "ui/EditItemWindow.h"

#include "client/core/TMainDM.h"
#include "common/MessageDialog.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tonvel {

EditItemWindow::EditItemWindow(TMainDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog), dm_(dm), neMnozstvi_(new QLineEdit(this)) {
  setObjectName("EditItemForm");
  setWindowTitle("Množství");
  neMnozstvi_->setObjectName("neMnozstvi");
  // The validator, owned by the edit, admits only digits within 0..9999999; a field left empty
  // reads as 0 through toInt after OK.
  neMnozstvi_->setValidator(new QIntValidator(0, 9999999, neMnozstvi_));
  neMnozstvi_->setAlignment(Qt::AlignRight);
  neMnozstvi_->setMinimumWidth(140);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  buttons->button(QDialogButtonBox::Cancel)->setText("Zrušit");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(this);
  // EditItem finds this label by its object name through findChild, so the name must stay "lNaz".
  name->setObjectName("lNaz");
  QFont f = name->font();
  f.setBold(true);
  name->setFont(f);
  layout->addWidget(name);
  layout->addWidget(neMnozstvi_);
  layout->addWidget(buttons);
}

bool EditItemWindow::EditItem(DataGrid& grid, TCustomMemTable* dataSet, EditItemMode) {
  // A null table means the grid's own model view is edited.
  if (!dataSet) dataSet = &grid.tableModel()->view();
  TCustomMemTable& table = *dataSet;
  // With no current record the dialog is never shown and the call reports no change.
  if (!table.HasCurrentRecord()) return false;
  TField& mnoz = table.FieldByName("Mnoz");
  findChild<QLabel*>("lNaz")->setText(Q(table.FieldByName("Naz").AsString()));
  // The old quantity is kept for comparison: a row at 5 accepted with 5 returns false without Edit
  // or Post.
  const int before = mnoz.AsInteger();
  neMnozstvi_->setText(QString::number(before));
  neMnozstvi_->selectAll();

  // Under the quantity cell of the current line, as if the cell opened.
  const int column = grid.tableModel()->columnOf("Mnoz");
  const int row = grid.currentRow();
  // A negative column or row leaves the dialog at its default position.
  if (column >= 0 && row >= 0) {
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    // The cell's bottom-left corner is mapped from viewport to screen coordinates, so the dialog's
    // top-left corner sits just under the cell.
    move(grid.viewport()->mapToGlobal(cell.bottomLeft()));
  }
  neMnozstvi_->setFocus();
  if (exec() != QDialog::Accepted) return false;
  const int after = neMnozstvi_->text().toInt();
  if (after == before) return false;
  try {
    table.Edit();
    mnoz.SetAsInteger(after);
    // Rounding runs between setting the value and Post, so the posted quantity is the rounded one.
    dm_.RoundToWholePackages(table);
    table.Post();
    return true;
  } catch (const std::exception& e) {
    // A failure after Edit cancels the pending edit, so the row keeps its old quantity while the
    // error is shown.
    if (table.IsEditMode()) table.Cancel();
    ShowErrorDialog("Změna množství se nezdařila!", "Množství položky nebylo změněno.", e.what(), "Změna množství");
    return false;
  }
}

// Each call gets its own dialog, destroyed when the call returns.
bool EditItem(TMainDM& dm, DataGrid& grid, TCustomMemTable* table, EditItemMode mode, QWidget* parent) {
  EditItemWindow dialog(dm, parent);
  return dialog.EditItem(grid, table, mode);
}

} // namespace tonvel
