#pragma once
// The goods selection window: the catalogue with the customer's prices and
// stock, where products are found by code, name or bar code and their
// quantities entered; beside it what the cart costs, the price composition
// and the product's documents; the action-set and goods-free helper pages;
// the assortment filter at the bottom. Created once and shown modally again
// and again. A bar code typed into the search asks for the quantity like any
// other key; one piece a scan is the cart page's scanner entry.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace tonvel {

class ActionSetHelperPage;
class DataGrid;
class FilterWindow;
class GoodsFreeHelperPage;
class MainWindow;
class PriceExplanationPanel;
class ProductDocPane;
class TMainDM;

class GoodsWindow : public QDialog {
  Q_OBJECT
public:
  enum Page { PageZbozi = 0, PageHelperAS, PageHelperZZ, PageDetail, PageCeny };

  GoodsWindow(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);
  ~GoodsWindow() override;

  // Shows the window modally (maximised) and returns when it closes.
  void Execute();
  // The steps of each showing: cart updates suspended, page 0, banner,
  // customer, columns, document pane, filter, totals.
  void FormShow();
  // Totals of the top row and the summary groups.
  void RefreshTotals();
  // Search on Enter in the search edit, the fulltext box or the order list.
  void SearchProduct();
  void ApplyFulltext();
  // The order and search key; with Next the following one, wrapping.
  void SelectSort(bool Next);

  DataGrid* productGrid() const { return xgProduct_; }
  FilterWindow* filterPanel() const { return filter_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void done(int result) override;

private:
  void buildHeader(QWidget* header);
  QWidget* buildProductPage();
  QWidget* buildSidePanel(QWidget* parent);
  QWidget* buildDetailPage();
  void buildBottom(QWidget* bottom);
  void setupProductGrid();

  bool FormKeyDown(QKeyEvent* event);
  void OnProductChange();
  void pageChanged(int index);
  void ShowPageHint();
  void suspendProductView();
  void resumeProductView();
  void FormClose();
  void gridKey(QKeyEvent* event, bool* handled);
  void editProduct();
  void deleteProduct();
  void updateCurrentRowOnline();
  void quickFill();
  void searchTextChanged(const QString& text);
  void fulltextClicked();
  void searchAgain();

  TMainDM& dm_;
  MainWindow& main_;
  QTabWidget* pgcMain_ = nullptr;
  // Top row.
  QLabel *lZbozi_, *lBarcode_, *lUcelenostLabel_, *lUcelenost_, *lBudgetLabel_, *lBudgetRemaining_;
  QLabel *lOrderTotal_, *lOrderBody_, *lOrderBase_;
  // Product page.
  QLineEdit* eSearchZbo_ = nullptr;
  QCheckBox* chFulltextZbo_ = nullptr;
  QComboBox* coSort_ = nullptr;
  QWidget* panZboPreOrder_ = nullptr;
  QLabel* lPreOrderInfo_ = nullptr;
  DataGrid* xgProduct_ = nullptr;
  QLabel *spActionInfoText_, *spPriceInfoText_;
  QWidget* spZbozi_ = nullptr;
  QLabel *lZadanoKg_, *lZadanoKc_, *lZadanoDPH_, *lSklademKg_, *lSklademKc_, *lSklademDPH_;
  PriceExplanationPanel* priceExplanation_ = nullptr;
  ProductDocPane* productDocs_ = nullptr;
  FilterWindow* filter_ = nullptr;
  ActionSetHelperPage* actionSets_ = nullptr;
  GoodsFreeHelperPage* goodsFree_ = nullptr;
  // Bottom row.
  QLabel *lCustomerInfo_, *lCustomerMembership_, *lOrderItems_, *lItemCount_;

  // The product view is set aside while a helper page is open.
  bool productSuspended_ = false;
  // The cart's display updates were suspended by this showing.
  bool cartSuspended_ = false;
};

} // namespace tonvel
