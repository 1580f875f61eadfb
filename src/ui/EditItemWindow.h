#pragma once
// The item dialog: the quantity of a product, cart line, action-set item
// or goods-free item, entered under the grid's quantity cell. (For now a
// plain quantity editor; the notes and the budget discount come next.)

#include <QDialog>

class QLineEdit;

namespace tonvel {

class DataGrid;
class TMainDM;
class TCustomMemTable;

// Which row the dialog writes: the grid's own table (product view or cart),
// an action-set item or a goods-free item (both write the product view).
enum class EditItemMode { Grid = 0, ActionSetItem = 1, GoodsFreeItem = 2 };

class EditItemWindow : public QDialog {
  Q_OBJECT
public:
  EditItemWindow(TMainDM& dm, QWidget* parent = nullptr);
  // Edits the current row of `table` (the grid's own table when null); true
  // when the user confirmed a change and the row was posted.
  bool EditItem(DataGrid& grid, TCustomMemTable* table, EditItemMode mode);

private:
  TMainDM& dm_;
  QLineEdit* neMnozstvi_;
};

// EditItem(Grid, Table, Mode) as the windows call it.
bool EditItem(TMainDM& dm, DataGrid& grid, TCustomMemTable* table, EditItemMode mode, QWidget* parent);

} // namespace tonvel
