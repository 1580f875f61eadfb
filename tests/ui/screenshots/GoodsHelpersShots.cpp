// The goods window's action pages with a set reached and a gift earned, and
// the item dialog for a product and for a cart line the budget may lower.
#include "client/core/TMainDM.h"
#include "screenshots/ShotContext.h"
#include "ui/goods/ActionSetHelperPage.h"
#include "ui/goods/EditItemWindow.h"
#include "ui/goods/GoodsFreeHelperPage.h"
#include "ui/main/CartPage.h"
#include "ui/main/MainWindow.h"
#include "ui/widgets/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace tonvel {

namespace {

// Quantities put into the cart here, taken out again at the end.
class CartChanges {
public:
  explicit CartChanges(TMainDM& dm) : dm_(dm) {}
  ~CartChanges() {
    for (auto it = before_.rbegin(); it != before_.rend(); ++it) set(it->first, it->second);
    dm_.RecalcOrder(false, false, true);
  }
  void order(int32_t cis, int32_t mnoz) {
    if (!dm_.SyncProduct(cis, true)) return;
    before_.emplace_back(cis, dm_.vtProduct.FieldByName("Mnoz").AsInteger());
    set(cis, mnoz);
  }

private:
  void set(int32_t cis, int32_t mnoz) {
    if (!dm_.SyncProduct(cis, true)) return;
    dm_.vtProduct.Edit();
    dm_.vtProduct.FieldByName("Mnoz").SetAsInteger(mnoz);
    dm_.vtProduct.Post();
  }
  TMainDM& dm_;
  std::vector<std::pair<int32_t, int32_t>> before_;
};

// The Cis of the first item of action `rid` with `stock` pieces in stock.
int32_t ItemInStock(TMemTable& head, TMemTable& items, int64_t rid, int32_t stock) {
  if (!head.Locate("RID", {Variant(rid)})) return 0;
  for (items.First(); !items.Eof(); items.Next())
    if (items.FieldByName("Disp").AsInteger() >= stock) return items.FieldByName("Cis").AsInteger();
  return 0;
}

// A goods-free action counted in pieces with an item in stock for its
// condition: its RID, the item's Cis and the pieces needed.
struct Reachable {
  int64_t rid = 0;
  int32_t cis = 0, need = 0;
};
Reachable ReachableGoodsFree(TMainDM& dm) {
  TMemTable& head = dm.vtGoodsFree;
  for (head.First(); !head.Eof(); head.Next()) {
    const int32_t need = static_cast<int32_t>(head.FieldByName("Qty").AsCurrency().trunc());
    if (head.FieldByName("UnitID").AsInteger() != 1 || (head.FieldByName("Flags").AsInteger() & ((1 << 22) | (1 << 20))) || need <= 0)
      continue;
    const int64_t rid = head.FieldByName("RID").AsLargeInt();
    if (const int32_t cis = ItemInStock(head, dm.vtGoodsFreeItem, rid, need)) return {rid, cis, need};
  }
  return {};
}

void Settle() {
  for (int pass = 0; pass < 3; ++pass) QApplication::processEvents();
}

// Opens the item dialog from `grid` with Enter, lets `prepare` fill it in,
// saves it and closes it with Esc.
void ShootItemDialog(ShotContext& shot, QWidget& grid, const char* name, std::function<void(QWidget*)> prepare) {
  QTimer::singleShot(200, [&shot, name, prepare] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    if (prepare) prepare(dialog);
    shot.save(*dialog, name);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Return);
}

} // namespace

void ShootGoodsHelpers(ShotContext& shot) {
  TMainDM& dm = shot.dm;
  CartChanges cart(dm);

  // Action sets: twenty pieces of an item of the set counted in pieces.
  {
    QWidget host;
    host.resize(1280, 760);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new ActionSetHelperPage(dm, &host);
    layout->addWidget(page);
    if (const int32_t cis = ItemInStock(dm.vtActionSet, dm.vtActionSetItem, 20001, 20)) cart.order(cis, 20);
    host.show();
    page->Activate();
    dm.vtActionSet.Locate("RID", {Variant(int64_t(20001))});
    Settle();
    shot.save(host, "goods-action-sets");
  }

  // Goods free: ten pieces of an item of the action counted in pieces.
  {
    QWidget host;
    host.resize(1280, 760);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new GoodsFreeHelperPage(dm, &host);
    layout->addWidget(page);
    const Reachable reachable = ReachableGoodsFree(dm);
    if (reachable.cis) cart.order(reachable.cis, reachable.need);
    dm.RecalcOrder(false, false, true);
    host.show();
    page->Activate();
    if (reachable.rid) dm.vtGoodsFree.Locate("RID", {Variant(reachable.rid)});
    Settle();
    shot.save(host, "goods-free");
  }

  // The item dialog over a product grid: a product of an action set sold in
  // packages, so that its notes show.
  {
    QWidget host;
    host.resize(1280, 760);
    auto* layout = new QVBoxLayout(&host);
    auto* grid = new DataGrid(&host);
    grid->setupGrid(dm.vtProduct, DataGrid::Mode::ReadOnly);
    grid->buildGridColumns();
    layout->addWidget(grid);
    QObject::connect(grid, &DataGrid::keyPressed, grid, [&dm, grid, &host](QKeyEvent* e, bool* handled) {
      if (e->key() != Qt::Key_Return) return;
      *handled = true;
      EditItem(dm, *grid, nullptr, EditItemMode::Grid, &host);
    });
    TMemTable& t = dm.vtProduct;
    for (t.First(); !t.Eof(); t.Next()) {
      dm.InitZbo(t);
      if (dm.Zbo.FlagSada && dm.Zbo.Baleni > 1) break;
    }
    if (t.Eof()) t.First();
    host.show();
    QApplication::processEvents();
    ShootItemDialog(shot, *grid, "item-dialog", nullptr);
  }

  // The item dialog over a cart line the budget may lower (the budget
  // shows after Alt+B in the main window).
  auto* xgOrder = shot.window.cartPage().findChild<DataGrid*>("xgOrder");
  if (xgOrder) {
    xgOrder->setFocus();
    QTest::keyClick(xgOrder, Qt::Key_B, Qt::AltModifier);
  }
  if (!dm.Session.IsBudgetEnabled()) std::fprintf(stderr, "item-dialog-budget: the customer has no budget shown\n");
  if (xgOrder && dm.Session.IsBudgetEnabled()) {
    // A few lines the budget may lower, so that the budget has something to
    // spend.
    std::vector<int32_t> budgetGoods;
    TMemTable& t = dm.vtProduct;
    for (t.First(); !t.Eof() && budgetGoods.size() < 3; t.Next())
      if (t.FieldByName("BudgetPriceAllowed").AsBoolean() && t.FieldByName("Mnoz").AsInteger() == 0) {
        dm.InitZbo(t);
        if (dm.Zbo.Disp >= 20) budgetGoods.push_back(dm.Zbo.Cis);
      }
    for (const int32_t cis : budgetGoods) cart.order(cis, 20);
    dm.RecalcOrder(false, false, true);
    Settle();
    TMemTable& order = dm.vtProductOrder;
    for (order.First(); !order.Eof(); order.Next())
      if (order.FieldByName("BudgetPriceAllowed").AsBoolean()) break;
    if (order.Eof()) std::fprintf(stderr, "item-dialog-budget: no cart line the budget may lower\n");
    if (xgOrder && !order.Eof()) {
      const Currency lowered = order.FieldByName("Cena").AsCurrency() - Currency::fromRaw(500);
      QApplication::processEvents();
      ShootItemDialog(shot, *xgOrder, "item-dialog-budget", [lowered](QWidget* dialog) {
        if (auto* e = dialog->findChild<QLineEdit*>("neProlevnit")) e->setText(QString::fromStdString(lowered.toFixed(2, ',')));
        if (auto* c = dialog->findChild<QCheckBox*>("chUplatnit")) c->click();
      });
    }
  }
  if (xgOrder && dm.Session.SaleBudgetVisible) QTest::keyClick(xgOrder, Qt::Key_B, Qt::AltModifier);
}

} // namespace tonvel
