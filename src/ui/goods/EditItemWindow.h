#pragma once
// The item dialog: pops up under the quantity cell of a product, cart line,
// action-set item or goods-free item. The user types the quantity (rounded
// to whole packages or sale units where the goods require it), reads the
// notes about the item (packaging rules, action conditions, price breaks,
// the default price) and, for cart lines of customers with a discount
// budget, lowers the line's price paid from the budget or cancels such a
// discount. Writing the row is all it does; recalculation is the caller's.

#include <QDialog>

#include "client/catalogue/TZbo.h"
#include "common/Currency.h"

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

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
  // when the user confirmed and the row was posted.
  bool EditItem(DataGrid& grid, TCustomMemTable* table, EditItemMode mode);

  // What the dialog works with, read when it is shown.
  int SaleBy() const { return SaleBy_; }
  int UnitID() const { return UnitID_; }
  int UnitQty() const { return UnitQty_; }
  const std::string& UnitAbbr() const { return UnitAbbr_; }
  const std::string& EditField() const { return EditField_; }
  Currency Remaining() const { return Remaining_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // False (after an error dialog) when the row cannot be edited.
  bool FormShow();
  void placeUnder(const DataGrid& grid, const QRect& cell);
  void AddNote(const QString& text, const QColor& color, bool bold);
  void AddPackagingNotes();
  void AddPriceNotes();
  void OnRecalcSale();
  void chUplatnitClick();
  // Enter in the quantity (apply false) and "Uplatnit slevu" (apply true).
  void Confirm(bool apply);
  void butZrusitClick();
  // Rounds `quantity` up to whole packages when the goods require it or
  // the user agrees.
  int PackagingCheck(int quantity);
  // The lowered price typed, or -1 when blank or unreadable.
  Currency LoweredPrice() const;
  Currency ReferencePrice() const;
  bool WriteRow(int quantity, bool apply);

  TMainDM& dm_;
  TZbo Zbo_;
  DataGrid* Grid_ = nullptr;
  TCustomMemTable* DataSet_ = nullptr;
  EditItemMode EditMode_ = EditItemMode::Grid;
  std::string EditField_ = "Mnoz";
  int SaleBy_ = 1;
  int UnitID_ = 1;
  int UnitQty_ = 1;
  std::string UnitAbbr_;
  Currency Remaining_;
  bool AllItems_ = false;
  // The row's prices and budget flag as the dialog opened.
  Currency Cena_, CenaX1_, OrigFinalPrice_;
  bool BudgetPriceApplied_ = false;

  QLineEdit* neMnozstvi_;
  QLabel* lJednotka_;
  QWidget* panBudget_;
  QLabel* lBudgetRemaining_;
  QLabel* lBudgetSale_;
  QLabel* lItemPrice_;
  QLineEdit* neProlevnit_;
  QCheckBox* chUplatnit_;
  QLabel* lItemSale_;
  QPushButton* butUplatnit_;
  QPushButton* butZrusit_;
  QWidget* panText_;
  QVBoxLayout* panTextLayout_;
};

// EditItem(Grid, Table, Mode) as the windows call it.
bool EditItem(TMainDM& dm, DataGrid& grid, TCustomMemTable* table, EditItemMode mode, QWidget* parent);

} // namespace tonvel
