#pragma once
// The quantity of one cart line, entered in a small editor that opens
// under the line's quantity cell. The full item dialog of the goods window
// (notes, budget discount) replaces it later.

#include <QDialog>

class QSpinBox;

namespace tonvel {

class DataGrid;
class TMainDM;
class TCustomMemTable;

class ItemQuantityDialog : public QDialog {
  Q_OBJECT
public:
  ItemQuantityDialog(TMainDM& dm, QWidget* parent = nullptr);
  // Edits the quantity of the grid's current line; true when the user
  // confirmed a change (the line is posted, rounded to whole packages
  // where the product or the customer requires it).
  bool EditItem(DataGrid& grid, TCustomMemTable& table);

private:
  TMainDM& dm_;
  QSpinBox* eMnoz_;
};

} // namespace tonvel
