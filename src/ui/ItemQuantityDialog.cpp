/*
 * A modal quantity editor for a table row the caller passes in, placed under the grid's quantity
 * cell. The constructor builds a bold name label, a right-aligned spin box and OK and Zrušit
 * buttons. EditItem fills these from the row's "Naz" and "Mnoz" fields and runs the dialog. It
 * writes back only a changed value, through Edit, the data module's package rounding and Post, and
 * cancels the edit if any step throws.
 */
#include "ui/ItemQuantityDialog.h"

#include "client/core/TMainDM.h"
#include "common/MessageDialog.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tonvel {

ItemQuantityDialog::ItemQuantityDialog(TMainDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog), dm_(dm), eMnoz_(new QSpinBox(this)) {
  setObjectName("EditItemForm");
  setWindowTitle("Množství");
  eMnoz_->setObjectName("eMnoz");
  // The spin box clamps input to 0..9999999, so value() never reads outside that range.
  eMnoz_->setRange(0, 9999999);
  eMnoz_->setAlignment(Qt::AlignRight);
  eMnoz_->setMinimumWidth(140);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  buttons->button(QDialogButtonBox::Cancel)->setText("Zrušit");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(this);
  name->setObjectName("lNaz");
  QFont f = name->font();
  f.setBold(true);
  name->setFont(f);
  layout->addWidget(name);
  layout->addWidget(eMnoz_);
  layout->addWidget(buttons);
}

bool ItemQuantityDialog::EditItem(DataGrid& grid, TCustomMemTable& table) {
  if (!table.HasCurrentRecord()) return false;
  TField& mnoz = table.FieldByName("Mnoz");
  // The label is found by its "lNaz" object name set in the constructor.
  findChild<QLabel*>("lNaz")->setText(Q(table.FieldByName("Naz").AsString()));
  const int before = mnoz.AsInteger();
  eMnoz_->setValue(before);
  eMnoz_->selectAll();

  // Under the quantity cell of the current line, as if the cell opened.
  const int column = grid.tableModel()->columnOf("Mnoz");
  const int row = grid.currentRow();
  if (column >= 0 && row >= 0) {
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    move(grid.viewport()->mapToGlobal(cell.bottomLeft()));
  }
  eMnoz_->setFocus();
  if (exec() != QDialog::Accepted) return false;
  const int after = eMnoz_->value();
  // An unchanged quantity returns false without touching the row, so the caller need not refresh.
  if (after == before) return false;
  try {
    table.Edit();
    mnoz.SetAsInteger(after);
    // Rounding runs before Post, so the stored quantity is the rounded one.
    dm_.RoundToWholePackages(table);
    table.Post();
    return true;
  } catch (const std::exception& e) {
    // A throw after Edit leaves the row in edit mode; cancelling restores the old quantity before
    // the error is shown.
    if (table.IsEditMode()) table.Cancel();
    ShowErrorDialog("Změna množství se nezdařila!", "Množství položky nebylo změněno.", e.what(), "Změna množství");
    return false;
  }
}

} // namespace tonvel
