// The item dialog and the goods window's pages of action sets and goods-free
// actions against the demo server: quantities typed into the dialog under
// the grid cell, rounded as the goods and actions require, the notes, the
// budget discount on a cart line, the pages' grids and status lines after
// quantities are entered, and goods ordered on the product page counted by
// the goods-free page when it opens, all driven with keys and clicks.
#include "client/catalogue/TZbo.h"
#include "client/DemoServerFixture.h"
#include "common/LocaleText.h"
#include "ui/goods/ActionSetHelperPage.h"
#include "ui/goods/EditItemWindow.h"
#include "ui/goods/GoodsFreeHelperPage.h"
#include "ui/goods/GoodsWindow.h"
#include "ui/goods/GoodsWindowTestSupport.h"
#include "ui/main/CartPage.h"
#include "ui/main/MainWindow.h"
#include "ui/UiTestSupport.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

// Readable texts in the failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// PrintTo is declared inside Qt's namespace so GoogleTest finds it by argument-dependent lookup
// when it prints QString values in failure messages.
QT_END_NAMESPACE

namespace tonvel::test {
namespace {

// Reads the WindowText palette role, the colour the tests compare with the UiColor values.
QColor TextColor(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// The texts of the dialog's notes, top to bottom.
QStringList Notes(QWidget* dialog) {
  QStringList out;
  // Child already records a failure when the dialog has no panText; the labels are gathered from
  // every level beneath it.
  auto* pan = Child<QWidget>(dialog, "panText");
  for (QLabel* l : pan->findChildren<QLabel*>()) out << l->text();
  return out;
}

// Logs in as the demo customer and provides a host widget with a vertical layout into which each
// test adds the grids and pages it drives.
class GoodsHelperPagesTest : public DemoServerFixture {
protected:
  void SetUp() override {
    DemoServerFixture::SetUp();
    ASSERT_TRUE(login("demo")) << lastDialogText();
    dialogs->clear();
    // Grids and pages are parented to the host, so resetting it in TearDown deletes them before
    // the base fixture tears down the data module they are bound to.
    host = std::make_unique<QWidget>();
    host->resize(1280, 760);
    new QVBoxLayout(host.get());
  }
  void TearDown() override {
    host.reset();
    DemoServerFixture::TearDown();
  }
  // The main window as the user gets it after logging in.
  std::unique_ptr<MainWindow> openMainWindow() {
    auto window = std::make_unique<MainWindow>(*dm, CommandLine{});
    window->resize(1280, 760);
    window->show();
    // Runs the same start sequence as the program, so the window shows its state after logging in.
    window->runStartSequence();
    return window;
  }
  // The grids and pages follow the tables on the next passes of the event
  // loop.
  static void settle() {
    // Three passes let queued updates that post further events reach the widgets.
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
  }

  // The product view in a grid of the host, Enter opening the item dialog
  // as the goods window does.
  DataGrid* productGrid() {
    auto* grid = new DataGrid(host.get());
    grid->setObjectName("xgProduct");
    grid->setupGrid(dm->vtProduct, DataGrid::Mode::ReadOnly);
    grid->buildGridColumns();
    host->layout()->addWidget(grid);
    // Only Return is taken over; setting handled stops the grid's own processing of the key. A
    // true result from EditItem is followed by a recalculation, as in the goods window.
    QObject::connect(grid, &DataGrid::keyPressed, grid, [this, grid](QKeyEvent* e, bool* handled) {
      if (e->key() != Qt::Key_Return) return;
      *handled = true;
      if (EditItem(*dm, *grid, nullptr, EditItemMode::Grid, host.get())) dm->RecalcOrder(false, false, true);
    });
    host->show();
    settle();
    return grid;
  }

  // Record number of the first product of the catalogue that `fits`.
  int findProduct(const std::function<bool(const TZbo&)>& fits) {
    TMemTable& t = dm->vtProduct;
    // InitZbo loads the current record into dm->Zbo, so on a match the table stays on that product
    // and callers may read dm->Zbo right after the call.
    for (t.First(); !t.Eof(); t.Next()) {
      dm->InitZbo(t);
      if (fits(dm->Zbo)) return t.RecNo();
    }
    return -1;
  }
  void setQuantity(int recNo, int32_t mnoz) {
    TMemTable& t = dm->vtProduct;
    // The table is positioned first, because Edit and Post act on the current record.
    t.SetRecNo(recNo);
    t.Edit();
    t.FieldByName("Mnoz").SetAsInteger(mnoz);
    t.Post();
    settle();
  }
  int32_t quantityOf(int32_t cis) {
    // The check records a failure but still reads the field, wherever SyncProduct left the table.
    EXPECT_TRUE(dm->SyncProduct(cis, true));
    return dm->vtProduct.FieldByName("Mnoz").AsInteger();
  }

  // Presses Enter in `grid` and runs `inDialog` in the item dialog that
  // opens; a dialog still open afterwards is a failure and is closed.
  void editWith(QWidget* grid, std::function<void(QWidget*)> inDialog) {
    bool opened = false;
    // The watcher is set up before the key press: the dialog runs its own event loop inside
    // keyClick, and the timer fires there. So opened and the lambda's references are still valid
    // when it runs.
    WhenModal([&](QWidget* dialog) {
      opened = true;
      inDialog(dialog);
      // A dialog the steps left open is closed with Esc, so the next case does not start under a
      // modal window.
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the item dialog stayed open";
        QTest::keyClick(dialog, Qt::Key_Escape);
      }
    });
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    settle();
    EXPECT_TRUE(opened) << "no item dialog opened";
  }
  static void typeQuantity(QWidget* dialog, const QString& text) {
    auto* edit = Child<QLineEdit>(dialog, "neMnozstvi");
    // Selecting all first makes the typed text replace the proposed quantity instead of being
    // appended to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // The cell text of `field` on the grid's current row.
  static QString cell(DataGrid* grid, const char* field) {
    const int column = grid->tableModel()->columnOf(field);
    // The column comes from the table model and the row from the grid's current row, so the read
    // follows the record the grid points at.
    return grid->model()->index(grid->currentRow(), column).data().toString();
  }

  std::unique_ptr<QWidget> host;
};

// ---------------------------------------------------------------- item dialog

TEST_F(GoodsHelperPagesTest, ItemDialogOpensUnderTheQuantityCellWithAWholePackageProposed) {
  // The product must be packed by at least three and not be in the cart, so all three cases below
  // differ.
  const int rec = findProduct([](const TZbo& z) { return z.Baleni >= 3 && z.Mnoz == 0; });
  ASSERT_GT(rec, 0) << "the demo catalogue has products packed by three and more";
  const int32_t baleni = dm->Zbo.Baleni;
  const int32_t cis = dm->Zbo.Cis;
  DataGrid* grid = productGrid();
  struct Case {
    int32_t inCart;
    int32_t proposed;
  };
  // With a package of 3 the cases run 0 → 3 proposed, 2 → 3 (a partial package is rounded up to a
  // whole one) and 4 → 4 (more than a package is kept).
  for (const Case c : {Case{0, baleni}, Case{baleni - 1, baleni}, Case{baleni + 1, baleni + 1}}) {
    SCOPED_TRACE(c.inCart);
    setQuantity(rec, c.inCart);
    editWith(grid, [&](QWidget* dialog) {
      const int column = grid->tableModel()->columnOf("Mnoz");
      const QRect cellRect = grid->visualRect(grid->model()->index(grid->currentRow(), column));
      // Under the cell, moved left where the screen's edge asks, and whole on the screen.
      const QPoint under = grid->viewport()->mapToGlobal(QPoint(cellRect.left(), cellRect.bottom() + 1));
      const QRect screen = grid->screen()->availableGeometry();
      EXPECT_EQ(dialog->pos().y(), under.y());
      EXPECT_LE(dialog->pos().x(), under.x());
      EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << "the dialog stays on the screen";
      EXPECT_EQ(Child<QLabel>(dialog, "lMnozstvi")->text(), "Zadejte množství:");
      EXPECT_EQ(Child<QLineEdit>(dialog, "neMnozstvi")->text(), QString::number(c.proposed));
      EXPECT_EQ(Child<QLabel>(dialog, "lJednotka")->text(), "KUSŮ");
      EXPECT_EQ(Child<QLabel>(dialog, "lNapoveda")->text(), "Enter (OK) / Esc (Storno)");
      EXPECT_FALSE(Child<QWidget>(dialog, "panBudget")->isVisible());
      QTest::keyClick(Child<QLineEdit>(dialog, "neMnozstvi"), Qt::Key_Escape);
    });
    // Escape must leave the quantity set before the dialog untouched.
    EXPECT_EQ(quantityOf(cis), c.inCart) << "Esc leaves the row as it was";
  }
}

TEST_F(GoodsHelperPagesTest, TypedQuantityIsRoundedToWholePackagesWhereTheGoodsRequireIt) {
  struct Case {
    const char* goods;
    std::function<bool(const TZbo&)> fits;
    std::optional<int> answer;  // to the question, when one is asked
    const char* message;        // instruction of the dialog shown, "" none
    bool roundedUp;
  };
  const std::vector<Case> cases{
      {"whole packages only", [](const TZbo& z) { return z.Baleni >= 2 && z.JenUcelenaBal; }, {},
       "Prodej možný jen po ucelených baleních!", true},
      {"surcharge, rounding refused", [](const TZbo& z) { return z.Baleni >= 2 && !z.JenUcelenaBal && z.ZdrazitBaleni; },
       DialogResultNo, "Nezadáno ucelené balení!", false},
      {"surcharge, rounding accepted",
       [](const TZbo& z) { return z.Baleni >= 2 && !z.JenUcelenaBal && z.ZdrazitBaleni; }, DialogResultYes,
       "Nezadáno ucelené balení!", true},
      {"no packaging rule", [](const TZbo& z) { return z.Baleni >= 2 && !z.JenUcelenaBal && !z.ZdrazitBaleni; }, {},
       "", false},
  };
  DataGrid* grid = productGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goods);
    // Only products not yet in the cart, so the typed quantity is the whole line.
    const int rec = findProduct([&](const TZbo& z) { return z.Mnoz == 0 && c.fits(z); });
    if (rec < 0) {
      ADD_FAILURE() << "no product in the demo catalogue for this case";
      continue;
    }
    const int32_t baleni = dm->Zbo.Baleni, cis = dm->Zbo.Cis;
    dm->vtProduct.SetRecNo(rec);
    settle();
    dialogs->clear();
    // The answer is queued before the dialog opens, because the surcharge question is asked inside
    // it.
    if (c.answer) dialogs->queueAnswer(*c.answer);
    editWith(grid, [&](QWidget* dialog) { typeQuantity(dialog, QString::number(baleni + 1)); });
    // Typing one more than a package, for example 7 with packages of 6, gives 12 when rounded up
    // and otherwise leaves the 7 typed.
    EXPECT_EQ(quantityOf(cis), c.roundedUp ? 2 * baleni : baleni + 1);
    // An empty message means that no dialog may be shown at all.
    if (*c.message) {
      ASSERT_EQ(dialogs->count(), 1u);
      EXPECT_EQ(dialogs->last().instruction, c.message);
    } else {
      EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
    }
  }
}

TEST_F(GoodsHelperPagesTest, NegativeQuantityIsRefusedAndZeroTakesTheGoodsOutOfTheCart) {
  // A product without multi-piece packages, so packaging rules cannot change the quantities typed.
  const int rec = findProduct([](const TZbo& z) { return z.Baleni <= 1; });
  ASSERT_GT(rec, 0);
  const int32_t cis = dm->Zbo.Cis;
  setQuantity(rec, 5);
  DataGrid* grid = productGrid();
  editWith(grid, [&](QWidget* dialog) {
    // A negative value shows the error and keeps the dialog open; the 0 typed next then closes it.
    typeQuantity(dialog, "-3");
    EXPECT_TRUE(dialog->isVisible()) << "a negative quantity keeps the dialog open";
    EXPECT_EQ(lastDialogText(), "Nesprávně zadaná hodnota! / Zadejte prosím kladné číslo nebo nulu. / ");
    typeQuantity(dialog, "0");
  });
  EXPECT_EQ(quantityOf(cis), 0);
  // A zero quantity must also remove the line from the cart table, not only clear the product's
  // quantity.
  EXPECT_FALSE(dm->vtProductOrder.Locate("Cis", {Variant(cis)}));
}

TEST_F(GoodsHelperPagesTest, NotesTellThePackagingRuleAndTheActionsTheGoodsBelongTo) {
  struct Case {
    const char* goods;
    std::function<bool(const TZbo&)> fits;
    const char* note;
    QColor color;
  };
  const std::vector<Case> cases{
      {"whole packages only", [](const TZbo& z) { return z.Baleni >= 2 && z.JenUcelenaBal; },
       "Toto zboží lze koupit jen po ucelených násobcích balení.", UiColor::Red},
      {"in an action set", [](const TZbo& z) { return z.FlagSada; },
       "Toto zboží je součástí akce typu Akční sada - viz Pomocník", UiColor::Red},
      {"in a goods-free action", [](const TZbo& z) { return z.FlagZboZ; },
       "Toto zboží je součástí akce typu Zboží zdarma - viz Pomocník", UiColor::Red},
  };
  DataGrid* grid = productGrid();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.goods);
    const int rec = findProduct(c.fits);
    if (rec < 0) {
      ADD_FAILURE() << "no product in the demo catalogue for this case";
      continue;
    }
    dm->vtProduct.SetRecNo(rec);
    settle();
    editWith(grid, [&](QWidget* dialog) {
      // Each note equal to the expected text is checked for colour, bold type and visibility, so a
      // duplicate note must match as well.
      EXPECT_TRUE(Notes(dialog).contains(c.note)) << Notes(dialog).join(" | ").toStdString();
      for (QLabel* l : Child<QWidget>(dialog, "panText")->findChildren<QLabel*>())
        if (l->text() == c.note) {
          EXPECT_EQ(TextColor(l), c.color);
          EXPECT_TRUE(l->font().bold());
          EXPECT_TRUE(l->isVisible());
        }
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
  }
}

// ---------------------------------------------------------------- budget

class BudgetDiscountTest : public GoodsHelperPagesTest {
protected:
  void SetUp() override {
    GoodsHelperPagesTest::SetUp();
    // An ASSERT in the base SetUp only returns from that SetUp, so the failure is checked here
    // before building on it.
    if (HasFatalFailure()) return;
    window = openMainWindow();
    // The budget shows after Alt+B in the main window.
    xgOrder = Child<DataGrid>(window.get(), "xgOrder");
    xgOrder->setFocus();
    QTest::keyClick(xgOrder, Qt::Key_B, Qt::AltModifier);
    ASSERT_TRUE(dm->Session.IsBudgetEnabled()) << "the demo customer has a discount budget";
    // Enough goods at prices the budget may lower for the budget to open.
    int ordered = 0;
    TMemTable& t = dm->vtProduct;
    // Adds products until the available base total reaches 600 or the catalogue ends. Products
    // with fewer than 20 in stock or without budget pricing are skipped. Each gets at least 10
    // pieces or one package, and RefreshTotal keeps the loop condition current.
    for (t.First(); !t.Eof() && dm->Totals.BaseTotalAvail < Currency::fromInt(600); t.Next()) {
      dm->InitZbo(t);
      if (dm->Zbo.Disp < 20 || !t.FieldByName("BudgetPriceAllowed").AsBoolean()) continue;
      t.Edit();
      t.FieldByName("Mnoz").SetAsInteger(std::max(dm->Zbo.Baleni, 10));
      t.Post();
      dm->RefreshTotal(true);
      ++ordered;
    }
    dm->RecalcOrder(false, false, true);
    settle();
    ASSERT_GT(dm->Totals.BudgetRemaining(), Currency()) << ordered << " lines";
    dialogs->clear();
    // The line of the highest value the budget may lower, priced at its
    // own final price.
    TMemTable& order = dm->vtProductOrder;
    // Picks the highest-value line (price × quantity) the budget may lower and whose price is
    // still its own final price; for example 12,50 × 10 = 125 beats 30 × 4 = 120. Equal values
    // keep the first line.
    Currency best;
    for (order.First(); !order.Eof(); order.Next()) {
      const Currency cena = order.FieldByName("Cena").AsCurrency();
      const Currency value = cena * order.FieldByName("Mnoz").AsInteger();
      if (!order.FieldByName("BudgetPriceAllowed").AsBoolean() || cena != order.FieldByName("OrigFinalPrice").AsCurrency() ||
          value <= best)
        continue;
      best = value;
      cis = order.FieldByName("Cis").AsInteger();
      price = cena;
    }
    ASSERT_NE(cis, 0);
    // Positions the cart table on the chosen line, so Enter in xgOrder opens the dialog for it.
    line();
    settle();
  }
  void TearDown() override {
    window.reset();
    GoodsHelperPagesTest::TearDown();
  }
  TMemTable& line() {
    EXPECT_TRUE(dm->vtProductOrder.Locate("Cis", {Variant(cis)}));
    return dm->vtProductOrder;
  }
  // The comma decimal separator matches what the dialog's field shows and accepts, for example
  // 12,50.
  static QString priceText(Currency value) { return Q(value.toFixed(2, ',')); }

  std::unique_ptr<MainWindow> window;
  DataGrid* xgOrder = nullptr;
  // Zero until SetUp finds a line, which the assertion there relies on.
  int32_t cis = 0;
  Currency price;
};

TEST_F(BudgetDiscountTest, LoweredPriceWithinTheBudgetIsAppliedAndAHigherOneRefused) {
  struct Case {
    const char* what;
    QString lowered;
    const char* refusal;  // "" when accepted
  };
  const Currency cent = Currency::fromRaw(100);
  // A blank field and a price above the current one are refused with the dialog left open;
  // lowering to the price itself is accepted and applied.
  const std::vector<Case> cases{
      {"blank", "", "Nesprávně zadaná hodnota! / Zadejte prosím kladné číslo nebo nulu. / "},
      {"one cent above the price", priceText(price + cent),
       "Nesprávně zadaná hodnota! / Nelze prolevnit položku na vyšší cenu! / "},
      {"the price itself", priceText(price), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    line();
    settle();
    dialogs->clear();
    editWith(xgOrder, [&](QWidget* dialog) {
      EXPECT_TRUE(Child<QWidget>(dialog, "panBudget")->isVisible());
      EXPECT_EQ(Child<QLabel>(dialog, "lItemPrice")->text(), Q(FormatNumber(price, 2)) + " EUR");
      auto* uplatnit = Child<QPushButton>(dialog, "butUplatnit");
      EXPECT_FALSE(uplatnit->isEnabled()) << "nothing applies before the consent";
      Child<QLineEdit>(dialog, "neProlevnit")->setText(c.lowered);
      QTest::mouseClick(Child<QCheckBox>(dialog, "chUplatnit"), Qt::LeftButton);
      ASSERT_TRUE(uplatnit->isEnabled());
      QTest::mouseClick(uplatnit, Qt::LeftButton);
      if (*c.refusal) {
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(lastDialogText(), c.refusal);
        QTest::keyClick(dialog, Qt::Key_Escape);
      }
    });
    // The price itself stays unchanged in every case; only the applied flag tells acceptance from
    // refusal.
    EXPECT_EQ(line().FieldByName("BudgetPriceApplied").AsBoolean(), !*c.refusal);
    EXPECT_EQ(line().FieldByName("Cena").AsCurrency(), price);
  }
}

TEST_F(BudgetDiscountTest, DiscountBeyondTheBudgetCannotBeAppliedAndCancellingRestoresThePrice) {
  const Currency cent = Currency::fromRaw(100);
  const Currency budget = dm->Totals.BudgetRemaining();
  const int32_t mnoz = line().FieldByName("Mnoz").AsInteger();
  editWith(xgOrder, [&](QWidget* dialog) {
    auto* lowered = Child<QLineEdit>(dialog, "neProlevnit");
    QTest::mouseClick(Child<QCheckBox>(dialog, "chUplatnit"), Qt::LeftButton);
    // The whole price off: more than the budget.
    ASSERT_GT(price * mnoz, budget);
    // Zero takes the whole price off, more than the remaining budget, so Apply is disabled and the
    // remaining budget turns red.
    lowered->setText("0");
    EXPECT_FALSE(Child<QPushButton>(dialog, "butUplatnit")->isEnabled());
    EXPECT_EQ(TextColor(Child<QLabel>(dialog, "lBudgetRemaining")), UiColor::Red);
    EXPECT_EQ(Child<QLabel>(dialog, "lItemSale")->text(), "Sleva 100,00 %");
    // One cent a piece: within it.
    lowered->setText(priceText(price - cent));
    EXPECT_EQ(Child<QLabel>(dialog, "lBudgetSale")->text(), Q(FormatNumber(cent * mnoz, 2)) + " EUR");
    EXPECT_EQ(Child<QLabel>(dialog, "lBudgetRemaining")->text(), Q(FormatNumber(budget - cent * mnoz, 2)) + " EUR");
    EXPECT_EQ(TextColor(Child<QLabel>(dialog, "lBudgetRemaining")), UiColor::Grey);
    QTest::mouseClick(Child<QPushButton>(dialog, "butUplatnit"), Qt::LeftButton);
  });
  EXPECT_TRUE(line().FieldByName("BudgetPriceApplied").AsBoolean());
  EXPECT_EQ(line().FieldByName("Cena").AsCurrency(), price - cent) << "the recalculation keeps the budget price";

  // The dialog reopens with the consent and the lowered price it saved; cancelling must return the
  // line to its original price and clear the flag.
  editWith(xgOrder, [&](QWidget* dialog) {
    EXPECT_TRUE(Child<QCheckBox>(dialog, "chUplatnit")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(dialog, "neProlevnit")->text(), priceText(price - cent));
    EXPECT_EQ(Child<QLabel>(dialog, "lItemPrice")->text(), Q(FormatNumber(price, 2)) + " EUR");
    auto* zrusit = Child<QPushButton>(dialog, "butZrusit");
    ASSERT_TRUE(zrusit->isEnabled());
    QTest::mouseClick(zrusit, Qt::LeftButton);
  });
  EXPECT_FALSE(line().FieldByName("BudgetPriceApplied").AsBoolean());
  EXPECT_EQ(line().FieldByName("Cena").AsCurrency(), price);
}

// ---------------------------------------------------------------- pages

class ActionPagesTest : public GoodsHelperPagesTest {
protected:
  // Positions the head table on the action `rid` as a click in its grid
  // would, and the item table on an item with at least `stock` in stock
  // that may be bought in broken packages (a surcharge question is
  // answered No), so the quantities typed are the quantities counted.
  bool chooseAction(TMemTable& head, TMemTable& items, int64_t rid, int32_t stock) {
    // Every question asked from here on is answered No, including surcharge questions for broken
    // packages.
    dialogs->setDefaultAnswer(DialogResultNo);
    if (!head.Locate("RID", {Variant(rid)})) return false;
    settle();
    for (items.First(); !items.Eof(); items.Next()) {
      if (items.FieldByName("Disp").AsInteger() < stock) continue;
      // The item table's position is saved and restored around SyncProductLink, so the loop
      // continues from this item whatever that call moves.
      const TBookmark bm = items.GetBookmark();
      const bool whole = dm->SyncProductLink(items.FieldByName("Cis").AsInteger(), true, true, true) &&
                         dm->Zbo.JenUcelenaBal && dm->Zbo.Baleni > 1;
      items.GotoBookmark(bm);
      // Goods sold only in whole multi-piece packages are skipped, because rounding would change
      // the quantities typed.
      if (whole) continue;
      settle();
      return true;
    }
    return false;
  }
  template <class Page>
  Page* page() {
    // The page is shown in the host before Activate, and settled so its grids hold the tables'
    // rows.
    auto* p = new Page(*dm, host.get());
    host->layout()->addWidget(p);
    host->show();
    p->Activate();
    settle();
    return p;
  }
};

TEST_F(ActionPagesTest, ActionSetIsStartedThenReachedAndTheCartTakesTheSetPrice) {
  auto* as = page<ActionSetHelperPage>();
  int totalsChanged = 0;
  // Counted across both cases; the check after the loop expects one signal per quantity entered.
  QObject::connect(as, &ActionSetHelperPage::totalsChanged, [&] { ++totalsChanged; });
  // The set counted in pieces with levels of 10, 20 and 50.
  ASSERT_TRUE(chooseAction(dm->vtActionSet, dm->vtActionSetItem, 20001, 20));
  EXPECT_FALSE(Child<QPlainTextEdit>(as, "meAsDescr")->toPlainText().isEmpty());
  auto* xgAsBody = Child<DataGrid>(as, "xgAsBody");
  auto* xgAsHead = Child<DataGrid>(as, "xgAsHead");
  const int32_t cis = dm->vtActionSetItem.FieldByName("Cis").AsInteger();
  struct Case {
    int quantity;
    const char* limit;
    const char* total;
    const char* status;
    QColor color;
    int headPicture;
  };
  // 5 pieces fall below the first level of 10 and are refused in red; 20 reach the second level in
  // green. The head row's picture index is expected at 3 and then 0.
  const std::vector<Case> cases{
      {5, "Limit pro nárok: 10 KUSŮ", "Započitatelné množství: 5 KUSŮ",
       "Bohužel, momentálně nesplňujete podmínky akce, akční cena Vám nebude přiznána.", UiColor::Red, 3},
      {20, "Limit pro nárok: 20 KUSŮ", "Započitatelné množství: 20 KUSŮ",
       "V tento okamžik podmínky akce splňujete! Akční cena Vám bude přiznána.", UiColor::Green, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity);
    editWith(xgAsBody, [&](QWidget* dialog) {
      EXPECT_EQ(Child<QLabel>(dialog, "lJednotka")->text(), "KUSŮ");
      typeQuantity(dialog, QString::number(c.quantity));
    });
    settle();
    EXPECT_EQ(quantityOf(cis), c.quantity);
    EXPECT_EQ(Child<QLabel>(as, "lAsActionLimit")->text(), c.limit);
    EXPECT_EQ(Child<QLabel>(as, "lAsActionTotal")->text(), c.total);
    EXPECT_EQ(Child<QLabel>(as, "lAsActionStatus")->text(), c.status);
    EXPECT_EQ(TextColor(Child<QLabel>(as, "lAsActionStatus")), c.color);
    EXPECT_EQ(cell(xgAsBody, "UnitQty"), QString::number(c.quantity));
    const int picture = xgAsHead->tableModel()->columnOf("BMP_Akce");
    EXPECT_EQ(xgAsHead->model()->index(xgAsHead->currentRow(), picture).data(MemTableModel::ImageIndexRole).toInt(),
              c.headPicture);
  }
  EXPECT_EQ(totalsChanged, 2);
  // The reached level's price is what the cart line now costs (or less, when
  // the customer's own price was lower already).
  const Currency setPrice = dm->vtActionSetItem.FieldByName("Cena").AsCurrency();
  ASSERT_TRUE(dm->vtProductOrder.Locate("Cis", {Variant(cis)}));
  EXPECT_LE(dm->vtProductOrder.FieldByName("Cena").AsCurrency(), setPrice);
}

TEST_F(ActionPagesTest, ActionSetSoldInPairsOfPackagesRoundsUpAndCountsPieces) {
  auto* as = page<ActionSetHelperPage>();
  ASSERT_TRUE(chooseAction(dm->vtActionSet, dm->vtActionSetItem, 20002, 0));
  auto* xgAsBody = Child<DataGrid>(as, "xgAsBody");
  const int32_t cis = dm->vtActionSetItem.FieldByName("Cis").AsInteger();
  ASSERT_TRUE(dm->SyncProduct(cis, true));
  // A product without a package size counts as one piece per package.
  const int32_t baleni = std::max(dm->vtProduct.FieldByName("Baleni").AsInteger(), 1);
  editWith(xgAsBody, [&](QWidget* dialog) {
    EXPECT_EQ(Child<QLabel>(dialog, "lJednotka")->text(), "BALENÍ");
    EXPECT_EQ(Child<QLineEdit>(dialog, "neMnozstvi")->text(), "2") << "the least the set sells";
    EXPECT_TRUE(Notes(dialog).contains("Odběr zboží možný pouze po ucelených násobcích 2 BALENÍ."));
    // Three packages are not a multiple of two, so they are rounded up to four; the cart stores
    // pieces, for example 4 × 6 = 24 with packages of six.
    typeQuantity(dialog, "3");
  });
  EXPECT_EQ(lastDialogText(), "Zadané množství neodpovídá podmínkám akce! / Množství bude zaokrouhleno směrem nahoru "
                              "na ucelené násobky 2 BALENÍ. / Odběr zboží možný pouze po ucelených násobcích 2 BALENÍ.");
  EXPECT_EQ(quantityOf(cis), 4 * baleni);
}

TEST_F(ActionPagesTest, GoodsFreePageShowsTheConditionTheStatusAndTheGiftsEarned) {
  auto* zz = page<GoodsFreeHelperPage>();
  // The action counted in pieces, ten for a gift.
  ASSERT_TRUE(chooseAction(dm->vtGoodsFree, dm->vtGoodsFreeItem, 30001, 10));
  EXPECT_TRUE(Child<QLabel>(zz, "lZzCondition")->text().startsWith("Akce platí pro odběr"));
  EXPECT_FALSE(Child<QPlainTextEdit>(zz, "meZzDescr")->toPlainText().isEmpty());
  auto* status = Child<QLabel>(zz, "lZzGoodsFreeStatus");
  EXPECT_EQ(status->text(), "Bohužel, momentálně nesplňujete podmínky akce, dárek Vám nebude přiznán.");
  EXPECT_EQ(TextColor(status), UiColor::Red);
  EXPECT_EQ(Child<QLabel>(zz, "lZzGoodsFreeLimit")->text(), "Limit pro nárok: 10 KUSŮ");
  auto* xgZzGift = Child<DataGrid>(zz, "xgZzGift");
  ASSERT_GE(xgZzGift->currentRow(), 0);
  // Before anything is ordered, the gift row exists and shows zero.
  EXPECT_EQ(cell(xgZzGift, "Mnoz"), "0");

  editWith(Child<DataGrid>(zz, "xgZzBody"), [&](QWidget* dialog) { typeQuantity(dialog, "10"); });
  settle();
  EXPECT_EQ(status->text(), "V tento okamžik podmínky akce splňujete! Dárek Vám bude přiznán.");
  EXPECT_EQ(TextColor(status), UiColor::Green);
  EXPECT_EQ(Child<QLabel>(zz, "lZzGoodsFreeTotal")->text(), "Započitatelné množství: 10 KUSŮ");
  // After one hit the gift grid shows the quantity of the gift table's current row.
  EXPECT_EQ(cell(xgZzGift, "Mnoz"), QString::number(dm->vtGoodsFreeGift.FieldByName("Qty").AsInteger()))
      << "one hit earns each gift once";
}

// ---------------------------------------------------------------- goods-free page from the goods window

// Goods put into the cart on the goods window's product page before its
// goods-free page is ever opened: the page counts them as soon as it opens,
// and every "Přepočítat" after that counts them the same.
class GoodsFreeFromTheGoodsWindowTest : public GoodsHelperPagesTest {
protected:
  static constexpr int64_t Action = 30001;  // counted in pieces, ten for a gift

  void SetUp() override {
    GoodsHelperPagesTest::SetUp();
    if (HasFatalFailure()) return;
    window = openMainWindow();
    dialogs->clear();
    // Surcharge questions for broken packages are answered No: the pieces
    // typed are the pieces counted.
    dialogs->setDefaultAnswer(DialogResultNo);
    // Runs last, once the window exists and questions are answered No.
    chooseProduct();
  }
  void TearDown() override {
    window.reset();
    GoodsHelperPagesTest::TearDown();
  }

  // The action's name and a condition product of it that no other action
  // lists, in stock and sold by the piece. Read through cursors of their
  // own, without the calculation, so that nothing here reads the lines
  // before the page does.
  void chooseProduct() {
    TMemTable head, items, gifts;
    // Cloned cursors leave the data module's own tables where they are, so nothing moves the lines
    // before the page opens.
    head.CloneCursor(dm->vtGoodsFree);
    items.CloneCursor(dm->vtGoodsFreeItem);
    gifts.CloneCursor(dm->vtGoodsFreeGift);
    ASSERT_TRUE(head.Locate("RID", {Variant(Action)}));
    actionName = Q(head.FieldByName("Name1").AsString());
    std::map<int32_t, int> actionsOf;
    std::vector<int32_t> lines;
    for (items.First(); !items.Eof(); items.Next()) {
      const int32_t c = items.FieldByName("Cis").AsInteger();
      // Counts in how many actions each product is listed, so that only a product of this action
      // alone is chosen and no other action counts it.
      ++actionsOf[c];
      if (items.FieldByName("RID").AsLargeInt() == Action) lines.push_back(c);
    }
    for (const int32_t c : lines) {
      if (actionsOf[c] != 1 || !dm->SyncProductLink(c, true, false, false)) continue;
      // At least 20 in stock and not restricted to whole multi-piece packages, so the 10 pieces
      // typed are counted as they are.
      if (dm->Zbo.Disp < 20 || (dm->Zbo.JenUcelenaBal && dm->Zbo.Baleni > 1)) continue;
      cis = c;
      zkr1 = dm->Zbo.Zkr1;
      naz = Q(dm->vtProductLink.FieldByName("Naz").AsString());
      break;
    }
    ASSERT_NE(cis, 0) << "the demo action lists a product of its own in stock";
    for (gifts.First(); !gifts.Eof(); gifts.Next()) {
      if (gifts.FieldByName("RID").AsLargeInt() != Action) continue;
      ASSERT_TRUE(dm->SyncProductLink(gifts.FieldByName("Cis").AsInteger(), false, false, false));
      // A multiset keeps gifts that repeat a name and pieces pair, for comparison with the grid's
      // rows in any order.
      giftsEarned.insert({Q(dm->vtProductLink.FieldByName("Naz").AsString()),
                          QString::number(gifts.FieldByName("Qty").AsInteger())});
    }
    ASSERT_FALSE(giftsEarned.empty());
  }

  void inGoodsWindow(const std::function<void(GoodsWindow&)>& steps) { InGoodsWindow(*window, steps); }

  // Finds the product by its short code and enters `pieces` of it.
  void orderByShortCode(GoodsWindow& goods, int pieces) {
    DataGrid* grid = goods.productGrid();
    grid->setFocus();
    // Alt+Z steps through the orders: Název, EAN, Zkratka 1.
    QTest::keyClick(grid, Qt::Key_Z, Qt::AltModifier);
    // The second press goes to whichever control has the focus after the first one, which may have
    // moved it.
    QTest::keyClick(goods.focusWidget(), Qt::Key_Z, Qt::AltModifier);
    ASSERT_EQ(Child<QComboBox>(&goods, "coSort")->currentText(), "Zkratka 1");
    grid->setFocus();
    // The short code is typed as lowercase key clicks into the focused control, and Return then
    // runs the search.
    for (const QChar c : Q(zkr1).toLower()) QTest::keyClick(goods.focusWidget(), c.toLatin1());
    QTest::keyClick(goods.focusWidget(), Qt::Key_Return);
    settle();
    // A successful search hands the focus back to the product grid, on the matching row.
    ASSERT_EQ(goods.focusWidget(), grid);
    ASSERT_EQ(cell(grid, "Naz"), naz);
    editWith(grid, [&](QWidget* dialog) { typeQuantity(dialog, QString::number(pieces)); });
    ASSERT_TRUE(dm->SyncProductLink(cis, false, false, false));
    // The quantity is checked through the product link table, so the goods-free cursors are not
    // touched.
    ASSERT_EQ(dm->vtProductLink.FieldByName("Mnoz").AsInteger(), pieces);
  }

  // The grid row whose `field` shows `text`, -1 when none does.
  static int rowOf(DataGrid* grid, const char* field, const QString& text) {
    const int column = grid->tableModel()->columnOf(field);
    // A linear scan of the displayed rows; the first match wins.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, column).data().toString() == text) return r;
    return -1;
  }
  // The rows of a grid as the user reads them: `first` and `second` cells.
  static std::multiset<std::pair<QString, QString>> rows(DataGrid* grid, const char* first, const char* second) {
    std::multiset<std::pair<QString, QString>> out;
    QAbstractItemModel* m = grid->model();
    // Each row becomes a pair of cell texts; a multiset keeps duplicate rows and ignores their
    // order.
    const int a = grid->tableModel()->columnOf(first), b = grid->tableModel()->columnOf(second);
    for (int r = 0; r < m->rowCount(); ++r) out.insert({m->index(r, a).data().toString(), m->index(r, b).data().toString()});
    return out;
  }

  std::unique_ptr<MainWindow> window;
  QString actionName, naz;
  std::string zkr1;
  int32_t cis = 0;
  std::multiset<std::pair<QString, QString>> giftsEarned;  // name, pieces for one hit
};

TEST_F(GoodsFreeFromTheGoodsWindowTest, GoodsOrderedBeforeThePageOpensCountAtOnceAndAfterEveryRecount) {
  inGoodsWindow([&](GoodsWindow& goods) {
    settle();
    orderByShortCode(goods, 10);
    if (HasFatalFailure()) return;
    auto* pages = Child<QTabWidget>(&goods, "pgcMain");
    auto* zz = Child<QWidget>(&goods, "TabHelperZZ");
    struct Step {
      const char* what;
      std::function<void()> act;
    };
    const std::vector<Step> steps{
        {"the page opens", [&] { QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(2).center()); }},
        {"Přepočítat", [&] { QTest::mouseClick(Child<QPushButton>(zz, "butZzRefresh"), Qt::LeftButton); }},
        {"Přepočítat again", [&] { QTest::mouseClick(Child<QPushButton>(zz, "butZzRefresh"), Qt::LeftButton); }},
    };
    // Every step must leave the page in the same state: the action reached with 10 counted pieces
    // and each gift earned once.
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.act();
      settle();
      ASSERT_EQ(pages->currentWidget(), zz);
      // The action's row shows it reached before the user picks it.
      auto* head = Child<DataGrid>(zz, "xgZzHead");
      const int row = rowOf(head, "Name1", actionName);
      ASSERT_GE(row, 0);
      const QModelIndex picture = head->model()->index(row, head->tableModel()->columnOf("BMP_Akce"));
      EXPECT_EQ(picture.data(MemTableModel::ImageIndexRole).toInt(), 0);
      // Clicking a cell of the action's row makes it current, so the body and gift grids and the
      // labels show this action.
      QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, head->visualRect(head->model()->index(row, 0)).center());
      settle();
      ASSERT_EQ(cell(head, "Name1"), actionName);
      auto* body = Child<DataGrid>(zz, "xgZzBody");
      const int line = rowOf(body, "Naz", naz);
      ASSERT_GE(line, 0);
      // The condition line must count all 10 pieces ordered on the product page before the page
      // ever opened.
      EXPECT_EQ(body->model()->index(line, body->tableModel()->columnOf("ValidQty")).data().toString(), "10");
      EXPECT_EQ(Child<QLabel>(zz, "lZzGoodsFreeLimit")->text(), "Limit pro nárok: 10 KUSŮ");
      EXPECT_EQ(Child<QLabel>(zz, "lZzGoodsFreeTotal")->text(), "Započitatelné množství: 10 KUSŮ");
      auto* status = Child<QLabel>(zz, "lZzGoodsFreeStatus");
      EXPECT_EQ(status->text(), "V tento okamžik podmínky akce splňujete! Dárek Vám bude přiznán.");
      EXPECT_EQ(TextColor(status), UiColor::Green);
      // One hit: each gift once.
      EXPECT_EQ(rows(Child<DataGrid>(zz, "xgZzGift"), "Naz", "Mnoz"), giftsEarned);
    }
  });
}

} // namespace
} // namespace tonvel::test
