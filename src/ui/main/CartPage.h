#pragma once
// The cart page of the main window: the buttons that recalculate, send,
// keep or empty the cart, the order type and pre-order action, the
// warehouse, the cart grid with its pictures and colours, and the legend.

#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tonvel {

class DataGrid;
class GoodsWindow;
class LoginWindow;
class MainWindow;
class SaveOrderWindow;
class TMainDM;

class CartPage : public QWidget {
  Q_OBJECT
public:
  CartPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);
  ~CartPage() override;

  DataGrid* grid() const { return xgOrder_; }
  void FocusGrid();
  // The order's own description (a loaded saved order brings its own).
  void SetOrderDesc(const QString& text);

  // Reactions to the data module: login or profile change, data reload.
  void RefreshForm();
  void DataReset();

  // Applies the chosen warehouse, or (Next) the following one, wrapping.
  void SelectStock(bool Next);
  // The goods window (created on first use and kept, with its filter).
  void OpenGoodsWindow();
  GoodsWindow* goodsWindow() const { return goods_; }
  // A bar code from the scan field: adds its product and says what it did.
  void ScanCode();
  // The read-only recapitulation of the cart.
  void ShowOrderPreview();
  // The login window; true when the user completed it.
  bool CheckLogin();
  // Empties the cart and every order state.
  void ResetOrder();

private:
  void buildButtons(QWidget* row);
  void buildOrderType(QWidget* row);
  void buildGrid();
  QWidget* buildLegend();
  void fillPreOrderList();
  void SetOrderType(QRadioButton* button);
  void EnterPreOrderMode();
  void LeavePreOrderMode();
  void gridKey(QKeyEvent* event, bool* handled);
  void editCurrentLine();
  void deleteCurrentLine();
  void stavyClicked();
  void dotazClicked();
  void objednatClicked();
  void ulozitClicked();
  void vymazatClicked();

  TMainDM& dm_;
  MainWindow& main_;
  QPushButton* butZbozi_ = nullptr;
  QPushButton* butStavy_ = nullptr;
  QPushButton* butDotaz_ = nullptr;
  QPushButton* butObjednat_ = nullptr;
  QPushButton* butUlozit_ = nullptr;
  QPushButton* butVymazat_ = nullptr;
  QComboBox* coSklad_ = nullptr;
  QRadioButton* rbOrderNormal_ = nullptr;
  QRadioButton* rbOrderTemplate_ = nullptr;
  QRadioButton* rbPreOrder_ = nullptr;
  QStackedWidget* orderTypePages_ = nullptr;
  QLineEdit* eOrderDesc_ = nullptr;
  // Where a scanner's digits go (digits typed on the cart grid land here).
  QLineEdit* eScanCode_ = nullptr;
  QComboBox* coPreOrderType_ = nullptr;
  DataGrid* xgOrder_ = nullptr;
  LoginWindow* login_ = nullptr;
  SaveOrderWindow* saveOrder_ = nullptr;
  GoodsWindow* goods_ = nullptr;
  bool fillingStock_ = false;
  bool fillingPreOrders_ = false;
};

} // namespace tonvel
