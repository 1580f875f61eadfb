// The goods window against the demo server, opened with Insert from the
// cart as a user does: searching by code, name and bar code, entering a
// quantity under the cell, the filter panel, Esc on the pages, the search
// warnings, and bar codes: typed into the window they ask for the
// quantity, scanned into the cart page's scanner entry they add a piece.
#include "client/DemoServerFixture.h"
#include "ui/goods/FilterWindow.h"
#include "ui/goods/GoodsWindow.h"
#include "ui/goods/GoodsWindowTestSupport.h"
#include "ui/main/CartPage.h"
#include "ui/main/MainWindow.h"
#include "ui/UiTestSupport.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <map>
#include <set>

namespace tonvel::test {
namespace {

// Each test starts with a main window that is shown, has run its start sequence and is logged in
// as "demo". The dialog record is cleared after login, so dialog counts in a test see only what
// that test triggers.
class GoodsWindowTest : public DemoServerFixture {
protected:
  // The base SetUp runs first so that dm exists before the MainWindow is built from it. A failed
  // login stops the test and reports the last dialog's text.
  void SetUp() override {
    DemoServerFixture::SetUp();
    window = std::make_unique<MainWindow>(*dm, CommandLine{});
    window->show();
    window->runStartSequence();
    ASSERT_TRUE(login("demo")) << lastDialogText();
    dialogs->clear();
  }
  // The window is destroyed before the base fixture tears down, so it goes before the state it was
  // built from.
  void TearDown() override {
    window.reset();
    DemoServerFixture::TearDown();
  }

  // Tests check state both inside the steps and after this call returns. For example,
  // vtProductOrder controls are checked again once the goods window is gone.
  void inGoodsWindow(const std::function<void(GoodsWindow&)>& steps) { InGoodsWindow(*window, steps); }

  // Shorthand for the named child controls of the goods window that every test looks up.
  template <class T>
  static T* in(const QWidget* goods, const char* name) {
    return Child<T>(goods, name);
  }
  static QString label(const QWidget* goods, const char* name) { return in<QLabel>(goods, name)->text(); }
  // Reads the WindowText palette role. Tests compare it with UiColor values to tell blue, grey and
  // red labels apart.
  static QColor textColor(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
  // Processes pending events once, so labels that follow the current row, such as lZbozi and
  // lItemCount, are up to date before they are read.
  static void settle() { QCoreApplication::processEvents(); }

  // Keys as the keyboard delivers them: to the control that has the focus.
  static void type(QWidget* window, const QString& text) {
    // The focus is read again for each character because a keystroke can move it. The first letter
    // typed on the grid moves the focus to eSearchZbo. Characters are sent as toLatin1(), so one
    // outside Latin-1 arrives as 0. A failed ASSERT_NE only leaves this helper, not the test.
    for (const QChar c : text) {
      QWidget* focus = window->focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, c.toLatin1());
    }
  }
  // Same delivery to the focused control, with modifiers such as Alt for Alt+Z.
  static void key(QWidget* window, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* focus = window->focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, k, mods);
  }

  // Field of the product view's current row.
  std::string current(const char* field) { return dm->vtProduct.FieldByName(field).AsString(); }

  // Puts pieces of the n-th product into the cart before the window opens.
  int32_t orderNth(int n, int32_t mnoz) {
    TMemTable& t = dm->vtProduct;
    t.First();
    t.MoveBy(n);
    const int32_t cis = t.FieldByName("Cis").AsInteger();
    t.Edit();
    t.FieldByName("Mnoz").SetAsInteger(mnoz);
    t.Post();
    return cis;
  }

  // Bar codes of single pieces of products sold by the piece.
  std::vector<std::pair<std::string, int32_t>> pieceCodes(size_t count) {
    std::vector<std::pair<std::string, int32_t>> codes;
    std::set<int32_t> seen;
    TMemTable& b = dm->vtBarcode;
    for (b.First(); !b.Eof() && codes.size() < count; b.Next()) {
      const int32_t cis = b.FieldByName("Cis").AsInteger();
      // Only rows with UnitID 0 are taken, and a product already taken is skipped. So every code
      // belongs to a different product, which the scan test relies on to count pieces per product.
      if (b.FieldByName("UnitID").AsInteger() != 0 || seen.count(cis)) continue;
      // The product must have a vtProductLink row whose Flagy does not have bit 32 set. Otherwise
      // the code is skipped.
      if (!dm->vtProductLink.FindKey({Variant(cis)}) || (dm->vtProductLink.FieldByName("Flagy").AsInteger() & 32))
        continue;
      seen.insert(cis);
      codes.emplace_back(b.FieldByName("EAN").AsString(), cis);
    }
    return codes;
  }
  // Returns -1 when the product has no vtProductLink row, keeping "not present" apart from a
  // quantity of 0. FindKey moves vtProductLink's cursor to that product.
  int32_t cartQuantity(int32_t cis) {
    return dm->vtProductLink.FindKey({Variant(cis)}) ? dm->vtProductLink.FieldByName("Mnoz").AsInteger() : -1;
  }

  std::unique_ptr<MainWindow> window;
};

// Checks the freshly opened window: the first page, tabs 3 and 4 hidden, the default "Název"
// order, the customer, empty cart totals, the current row's labels, and focus on the grid.
TEST_F(GoodsWindowTest, OpensOnTheProductPageWithTheCustomerAndTotals) {
  inGoodsWindow([&](GoodsWindow& goods) {
    EXPECT_EQ(goods.windowTitle(), "Tonvel Client TARVO - Výber tovaru");
    auto* pages = in<QTabWidget>(&goods, "pgcMain");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->tabText(0), "Výběr zboží");
    EXPECT_EQ(pages->tabText(1), "Pomocník - Akční sady");
    EXPECT_EQ(pages->tabText(2), "Pomocník - Zboží zdarma");
    EXPECT_FALSE(pages->isTabVisible(3));
    EXPECT_FALSE(pages->isTabVisible(4));
    EXPECT_FALSE(in<QLabel>(&goods, "lUcelenost")->isVisible());
    EXPECT_FALSE(in<QWidget>(&goods, "panZboPreOrder")->isVisible());
    EXPECT_EQ(in<QComboBox>(&goods, "coSort")->currentText(), "Název");
    // The customer label begins with the header company followed by ", ".
    EXPECT_TRUE(label(&goods, "lCustomerInfo").startsWith(Q(dm->HeaderCompany) + ", "));
    EXPECT_EQ(textColor(in<QLabel>(&goods, "lCustomerInfo")), UiColor::Blue);
    EXPECT_EQ(label(&goods, "lOrderItems"), "0 položek");
    // An empty cart shows the total of a default-constructed Currency.
    EXPECT_EQ(label(&goods, "lOrderTotal"), MoneyText(Currency()));
    settle();
    EXPECT_EQ(label(&goods, "lItemCount"), RecordsText(dm->vtProduct.RecordCount()));
    EXPECT_EQ(label(&goods, "lZbozi"), Q(current("Naz")));
    EXPECT_EQ(label(&goods, "lBarcode"), "EAN " + Q(current("EAN")));
    EXPECT_TRUE(goods.focusWidget() == goods.productGrid());
    EXPECT_TRUE(dm->vtProductOrder.ControlsDisabled()) << "the cart waits while the window is open";
  });
  EXPECT_FALSE(dm->vtProductOrder.ControlsDisabled());
}

TEST_F(GoodsWindowTest, SearchFindsByShortCodeNameAndTyping) {
  // A product the window shows, looked up by each key the user can choose.
  dm->ProcessFilters();
  // The 31st row of the filtered view is used, so the product is one the window lists. The view
  // then goes back to the first row, so the search itself must move the cursor.
  dm->vtProduct.First();
  dm->vtProduct.MoveBy(30);
  const std::string zkr1 = current("Zkr1");
  const std::string naz = current("Naz");
  dm->vtProduct.First();
  inGoodsWindow([&](GoodsWindow& goods) {
    auto* search = in<QLineEdit>(&goods, "eSearchZbo");
    auto* sort = in<QComboBox>(&goods, "coSort");
    // Alt+Z steps through the orders: Název, EAN, Zkratka 1.
    key(&goods, Qt::Key_Z, Qt::AltModifier);
    // Two presses from "Název" reach "Zkratka 1". Together with the later steps the order cycles
    // through four keys: Název, EAN, Zkratka 1, Zkratka 2.
    key(&goods, Qt::Key_Z, Qt::AltModifier);
    ASSERT_EQ(sort->currentText(), "Zkratka 1");
    // Typing on the grid starts a search in the edit, in upper case.
    goods.productGrid()->setFocus();
    type(&goods, Q(zkr1).toLower());
    EXPECT_EQ(goods.focusWidget(), search);
    EXPECT_EQ(search->text(), Q(zkr1));
    // Return sends the focus back to the grid, with the view on the product whose Zkr1 was typed.
    key(&goods, Qt::Key_Return);
    EXPECT_TRUE(goods.focusWidget() == goods.productGrid());
    EXPECT_EQ(current("Zkr1"), zkr1);
    settle();
    EXPECT_EQ(label(&goods, "lZbozi"), Q(naz));

    // By name: the first letters position the view while typing.
    key(&goods, Qt::Key_Z, Qt::AltModifier);
    // From "Zkratka 1" two more presses wrap past "Zkratka 2" back to "Název".
    key(&goods, Qt::Key_Z, Qt::AltModifier);
    ASSERT_EQ(sort->currentText(), "Název");
    goods.productGrid()->setFocus();
    const QString prefix = Q(naz).left(12).toUpper();
    // The 12-character prefix has equal Latin-1 and UTF-8 bytes only when it is plain ASCII. Only
    // then is it typed whole; otherwise just the first letter is sent, since type() sends
    // toLatin1() per character.
    type(&goods, prefix.toLatin1() == prefix.toUtf8() ? prefix : Q(naz).left(1).toUpper());
    EXPECT_TRUE(Q(current("Naz")).toUpper().startsWith(search->text())) << current("Naz");
    key(&goods, Qt::Key_Return);
    // After Return the search text is compared trimmed.
    EXPECT_TRUE(Q(current("Naz")).toUpper().startsWith(search->text().trimmed()));
    EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
  });
}

TEST_F(GoodsWindowTest, EnterOpensTheItemDialogUnderTheCellAndTheQuantityEntersTheCart) {
  inGoodsWindow([&](GoodsWindow& goods) {
    settle();
    DataGrid* grid = goods.productGrid();
    grid->setFocus();
    // Down moves off the first row, and Cis is read after the move, so the product tested is the
    // second row.
    QTest::keyClick(grid, Qt::Key_Down);
    const int32_t cis = dm->vtProduct.FieldByName("Cis").AsInteger();
    const QString before = label(&goods, "lZadanoKc");
    // The handler is registered before the Return that opens the dialog, since the dialog is
    // answered from inside it.
    WhenModal([&](QWidget* dialog) {
      const int column = grid->tableModel()->columnOf("Mnoz");
      const QRect cell = grid->visualRect(grid->model()->index(grid->currentRow(), column));
      // The dialog's top may be at most 2 px above the bottom edge of the current row's Mnoz cell,
      // in global coordinates.
      EXPECT_GE(dialog->y(), grid->viewport()->mapToGlobal(cell.bottomLeft()).y() - 2) << "below the cell";
      auto* quantity = Child<QLineEdit>(dialog, "neMnozstvi");
      // Selecting all first makes "4" replace whatever quantity the dialog shows.
      quantity->selectAll();
      QTest::keyClicks(quantity, "4");
      QTest::keyClick(quantity, Qt::Key_Return);
    });
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_GE(cartQuantity(cis), 4);
    EXPECT_EQ(label(&goods, "lOrderItems"), "1 položka");
    EXPECT_NE(label(&goods, "lZadanoKc"), before);
    // lOrderTotal shows FinalTotalAvail and lZadanoKc shows FinalTotal of the data module's
    // totals.
    EXPECT_EQ(label(&goods, "lOrderTotal"), MoneyText(dm->Totals.FinalTotalAvail));
    EXPECT_EQ(label(&goods, "lZadanoKc"), MoneyText(dm->Totals.FinalTotal));
    EXPECT_NE(textColor(in<QLabel>(&goods, "lZbozi")), UiColor::Grey) << "the product is in the cart";

    // Delete takes it out again once the question is answered Yes.
    QTest::keyClick(grid, Qt::Key_Delete);
    // The confirmation question is recorded as a dialog. Afterwards the product's link row holds
    // Mnoz 0 rather than being absent (-1).
    ASSERT_GE(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->last().instruction, "Odstranit položku z košíku?");
    EXPECT_EQ(cartQuantity(cis), 0);
    EXPECT_EQ(label(&goods, "lOrderItems"), "0 položek");
  });
}

TEST_F(GoodsWindowTest, BarCodeSearchOpensTheItemDialogOrWarns) {
  // A bar code of a product the catalogue view shows.
  std::string ean;
  int32_t cis = 0;
  for (dm->vtBarcode.First(); !dm->vtBarcode.Eof() && ean.empty(); dm->vtBarcode.Next()) {
    cis = dm->vtBarcode.FieldByName("Cis").AsInteger();
    if (dm->vtBarcode.RecNo() > 5 && dm->vtProduct.Locate("Cis", {Variant(cis)}))
      ean = dm->vtBarcode.FieldByName("EAN").AsString();
  }
  ASSERT_FALSE(ean.empty());
  dm->vtProduct.First();
  inGoodsWindow([&](GoodsWindow& goods) {
    auto* sort = in<QComboBox>(&goods, "coSort");
    // One press from "Název" selects "EAN".
    key(&goods, Qt::Key_Z, Qt::AltModifier);
    ASSERT_EQ(sort->currentText(), "EAN");
    auto* search = in<QLineEdit>(&goods, "eSearchZbo");
    search->setFocus();
    // Written in by hand (pasted), not at a scanner's speed.
    search->setText(Q(ean));
    bool opened = false;
    WhenModal([&](QWidget* dialog) {
      opened = true;
      EXPECT_EQ(dialog->objectName(), "EditItemForm");
      // The dialog is closed with Esc from the quantity field.
      QTest::keyClick(Child<QLineEdit>(dialog, "neMnozstvi"), Qt::Key_Escape);
    });
    key(&goods, Qt::Key_Return);
    EXPECT_TRUE(opened);
    // The search moved the view to the bar code's product.
    EXPECT_EQ(dm->vtProduct.FieldByName("Cis").AsInteger(), cis);
    EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();

    search->setFocus();
    // A code the test expects to match no bar code. Return then records exactly one warning dialog
    // with this content.
    search->setText("8580000000000");
    key(&goods, Qt::Key_Return);
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->last().content, "Hledaný čárový kód (EAN) nebyl nalezen!");
  });
}

TEST_F(GoodsWindowTest, ShortCode2SearchWarnsOnlyForAMissingSixDigitNumber) {
  struct Case {
    const char* text;
    bool warns;
  } cases[] = {{"123456", true}, {"12345", false}, {"000000", false}, {"1234567", false}};
  inGoodsWindow([&](GoodsWindow& goods) {
    // Three presses from "Název" reach "Zkratka 2".
    for (int i = 0; i < 3; ++i) key(&goods, Qt::Key_Z, Qt::AltModifier);
    ASSERT_EQ(in<QComboBox>(&goods, "coSort")->currentText(), "Zkratka 2");
    for (const Case& c : cases) {
      // Cleared per case, so each count covers one search only.
      dialogs->clear();
      goods.productGrid()->setFocus();
      type(&goods, c.text);
      key(&goods, Qt::Key_Return);
      EXPECT_EQ(dialogs->count(), c.warns ? 1u : 0u) << c.text;
      if (c.warns && dialogs->count() == 1) {
        EXPECT_EQ(dialogs->last().instruction, "Během hledání došlo k chybě!");
        EXPECT_EQ(dialogs->last().content, "Hledaný kód (Zkratka 2) nebyl nalezen!");
        EXPECT_EQ(dialogs->last().footer, "Vyhledání zboží");
      }
    }
  });
}

TEST_F(GoodsWindowTest, FilterSwitchesChangeTheRowsShown) {
  // Two products of the catalogue as the window shows it go into the cart.
  dm->ProcessFilters();
  const int32_t a = orderNth(3, 2);
  const int32_t b = orderNth(9, 1);
  inGoodsWindow([&](GoodsWindow& goods) {
    settle();
    // Row count with no switch on, the baseline for the checks below.
    const int all = dm->vtProduct.RecordCount();
    auto* zadane = in<QCheckBox>(&goods, "chZadane");
    auto* row2 = in<QLabel>(&goods, "lSortiment2");
    EXPECT_EQ(textColor(row2), UiColor::Grey);
    // With chZadane on, only the two ordered products remain, both in the table and in the grid's
    // model. lSortiment2 turns red while the switch is on and grey again when it is off.
    QTest::mouseClick(zadane, Qt::LeftButton);
    settle();
    EXPECT_EQ(dm->vtProduct.RecordCount(), 2);
    EXPECT_EQ(goods.productGrid()->model()->rowCount(), 2);
    // Compared as sets, since the rows come in the window's sort order.
    const std::vector<int32_t> shown = column(dm->vtProduct, "Cis");
    EXPECT_EQ(std::set<int32_t>({a, b}), std::set<int32_t>(shown.begin(), shown.end()));
    EXPECT_EQ(textColor(row2), UiColor::Red);
    EXPECT_TRUE(goods.focusWidget() == goods.productGrid()) << "the focus goes back to the grid";
    QTest::mouseClick(zadane, Qt::LeftButton);
    settle();
    EXPECT_EQ(dm->vtProduct.RecordCount(), all);
    EXPECT_EQ(textColor(row2), UiColor::Grey);

    // In stock only: every row shown has stock in the chosen warehouse.
    QTest::mouseClick(in<QCheckBox>(&goods, "chSkladem"), Qt::LeftButton);
    settle();
    EXPECT_LT(dm->vtProduct.RecordCount(), all);
    // CurrentStockField names the stock column of the chosen warehouse.
    for (int32_t stock : column(dm->vtProduct, dm->CurrentStockField.c_str())) EXPECT_GT(stock, 0);
    // Switched off again, so the next steps start from all rows.
    QTest::mouseClick(in<QCheckBox>(&goods, "chSkladem"), Qt::LeftButton);

    // A product group and the exact filter exclude each other.
    auto* presny = in<QComboBox>(&goods, "coPresny");
    ASSERT_GT(presny->count(), 0);
    // setCurrentIndex alone does not emit activated, which in Qt comes only from user interaction.
    // The signal is emitted to act as the user's pick.
    presny->setCurrentIndex(0);
    emit presny->activated(0);
    EXPECT_TRUE(in<QCheckBox>(&goods, "chPresny")->isChecked());
    EXPECT_TRUE(dm->Filter.JenPresny);
    // The filter's ID is the chosen item's data.
    EXPECT_EQ(dm->Filter.JenPresnyID, presny->currentData().toInt());
    // Turning on chFarby clears the exact filter both in the checkbox and in dm->Filter.
    QTest::mouseClick(in<QCheckBox>(&goods, "chFarby"), Qt::LeftButton);
    EXPECT_FALSE(in<QCheckBox>(&goods, "chPresny")->isChecked());
    EXPECT_TRUE(dm->Filter.JenFarby);
    EXPECT_FALSE(dm->Filter.JenPresny);
  });
}

TEST_F(GoodsWindowTest, EscReturnsToTheProductPageThenCloses) {
  // A fresh goods window is opened for each helper page. On the page the product view's controls
  // are disabled. The first Esc returns to page 0 and enables them; the second Esc closes the
  // window.
  for (int page : {1, 2}) {
    inGoodsWindow([&](GoodsWindow& goods) {
      auto* pages = in<QTabWidget>(&goods, "pgcMain");
      pages->setCurrentIndex(page);
      EXPECT_TRUE(dm->vtProduct.ControlsDisabled()) << "the product view waits on page " << page;
      key(&goods, Qt::Key_Escape);
      EXPECT_EQ(pages->currentIndex(), 0) << page;
      EXPECT_TRUE(goods.isVisible());
      EXPECT_FALSE(dm->vtProduct.ControlsDisabled());
      key(&goods, Qt::Key_Escape);
      EXPECT_FALSE(goods.isVisible()) << "Esc on the product page closes the window";
    });
  }
}

TEST_F(GoodsWindowTest, PricesAreInViewAt1280AndTheCustomerArrangesTheColumns) {
  inGoodsWindow([&](GoodsWindow& goods) {
    // The window leaves any maximised or other state so the resize takes effect at 1280×800.
    goods.setWindowState(Qt::WindowNoState);
    goods.resize(1280, 800);
    settle();
    DataGrid* grid = goods.productGrid();
    MemTableModel* model = grid->tableModel();
    for (const char* field : {"Cena", "Cena1", "Cena2", "DPH", "Body"}) {
      const int c = model->columnOf(field);
      ASSERT_GE(c, 0) << field;
      // Hidden price columns are skipped; only the shown ones must fit.
      if (grid->isColumnHidden(c)) continue;
      // Each shown price column must end within the viewport's width and must not start left of
      // it.
      EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), grid->viewport()->width())
          << field << " is cut off at 1280 px";
      EXPECT_GE(grid->columnViewportPosition(c), 0) << field;
    }

    // Hidden from the header's menu: kept for this customer in the settings.
    const int naz = model->columnOf("Naz");
    // The column's header title is the text of its entry in the header menu.
    const QString title = model->headerData(naz, Qt::Horizontal).toString();
    WhenColumnMenu([&](QMenu* menu) {
      QAction* column = MenuAction(menu, title);
      ASSERT_NE(column, nullptr);
      column->trigger();
    });
    // Emitting the header's context-menu signal at (5, 5) opens the column menu that the handler
    // above answers.
    emit grid->horizontalHeader()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(grid->isColumnHidden(naz));
    // The layout is kept under the customer's CDo joined with "/xgProduct". One entry exists after
    // hiding a column, and none after the reset.
    const std::string key = std::to_string(dm->Session.CDo) + "/xgProduct";
    EXPECT_EQ(dm->GlobalConfig->fGridLayouts.count(key), 1u);

    // "Obnovit výchozí sloupce": everything back, nothing kept.
    WhenColumnMenu([&](QMenu* menu) {
      QAction* reset = MenuAction(menu, "Obnovit výchozí sloupce");
      ASSERT_NE(reset, nullptr);
      reset->trigger();
    });
    emit grid->horizontalHeader()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_FALSE(grid->isColumnHidden(naz));
    EXPECT_EQ(dm->GlobalConfig->fGridLayouts.count(key), 0u);
  });
}

TEST_F(GoodsWindowTest, ADraggedColumnWidthComesBackForTheSameCustomer) {
  int width = 0;
  inGoodsWindow([&](GoodsWindow& goods) {
    DataGrid* grid = goods.productGrid();
    const int naz = grid->tableModel()->columnOf("Naz");
    // A width 40 px narrower than the current one.
    width = grid->columnWidth(naz) - 40;
    grid->horizontalHeader()->resizeSection(naz, width);  // as a drag of the header's edge ends
  });
  // A second opening of the window for the same customer must restore the stored width.
  inGoodsWindow([&](GoodsWindow& goods) {
    DataGrid* grid = goods.productGrid();
    EXPECT_EQ(grid->columnWidth(grid->tableModel()->columnOf("Naz")), width) << "the customer's width holds";
  });
}

TEST_F(GoodsWindowTest, TwentyQuickScansIntoTheScannerEntryAddEveryCode) {
  // 19 different products plus the first one again make 20 scans. That gives 19 cart lines, with 2
  // pieces of the first product.
  auto codes = pieceCodes(19);
  ASSERT_EQ(codes.size(), 19u);
  codes.push_back(codes.front());  // scanned twice: one more piece
  auto* scan = Child<QLineEdit>(&window->cartPage(), "eScanCode");
  for (const auto& [ean, cis] : codes) {
    window->cartPage().grid()->setFocus();
    type(window.get(), Q(ean));
    key(window.get(), Qt::Key_Return);
    EXPECT_EQ(window->focusWidget(), scan) << "ready for the next scan";
    EXPECT_TRUE(scan->text().isEmpty());
  }
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
  // Expected pieces per product: 1 each, and 2 for the product scanned twice.
  std::map<int32_t, int32_t> expected;
  for (const auto& [ean, cis] : codes) ++expected[cis];
  for (const auto& [cis, pieces] : expected) EXPECT_EQ(cartQuantity(cis), pieces) << cis;
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 19);
  // The main window's status labels show the line count and the last addition.
  EXPECT_EQ(Child<QLabel>(window.get(), "spOrderItems")->text(), "19 položek");
  EXPECT_TRUE(Child<QLabel>(window.get(), "spStatusText")->text().startsWith("Přidáno do košíku: "));
}

TEST_F(GoodsWindowTest, BarCodeTypedQuicklyInTheGoodsWindowAsksForTheQuantity) {
  // The first piece-sold code with its product.
  const auto [ean, cis] = pieceCodes(1).front();
  inGoodsWindow([&](GoodsWindow& goods) {
    key(&goods, Qt::Key_Z, Qt::AltModifier);
    ASSERT_EQ(in<QComboBox>(&goods, "coSort")->currentText(), "EAN");
    goods.productGrid()->setFocus();
    // At a scanner's speed, from the grid: every digit reaches the search.
    type(&goods, Q(ean));
    // Every digit arrives in the search, including the first one typed while the grid had the
    // focus.
    EXPECT_EQ(in<QLineEdit>(&goods, "eSearchZbo")->text(), Q(ean));
    QString asked;
    WhenModal([&](QWidget* dialog) {
      asked = dialog->objectName();
      auto* quantity = Child<QLineEdit>(dialog, "neMnozstvi");
      quantity->selectAll();
      QTest::keyClicks(quantity, "3");
      QTest::keyClick(quantity, Qt::Key_Return);
    });
    key(&goods, Qt::Key_Return);
    EXPECT_EQ(asked, "EditItemForm") << "a typed bar code opens the item dialog";
  });
  // Checked after the window has closed: the cart holds the 3 entered in the item dialog.
  EXPECT_EQ(cartQuantity(cis), 3) << "the quantity the customer typed, not one piece";
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
}

TEST_F(GoodsWindowTest, EveryLetterTypedOnTheGridReachesTheSearch) {
  inGoodsWindow([&](GoodsWindow& goods) {
    auto* search = in<QLineEdit>(&goods, "eSearchZbo");
    // Each word starts from the grid. The search must hold exactly that word, so the first letter
    // is not lost and the previous word does not remain.
    for (const char* text : {"FARBA", "FASA", "ZINOL"}) {
      goods.productGrid()->setFocus();
      type(&goods, text);
      EXPECT_EQ(search->text(), text);
    }
  });
}

TEST_F(GoodsWindowTest, AChangedSortKeySearchesTheTypedTextAgain) {
  inGoodsWindow([&](GoodsWindow& goods) {
    auto* sort = in<QComboBox>(&goods, "coSort");
    ASSERT_EQ(sort->currentText(), "Název");
    // The last row's code and name are taken, then the code is put into the search while the order
    // is still "Název".
    dm->vtProduct.Last();
    const std::string code = current("Zkr1");
    const std::string name = current("Naz");
    auto* search = in<QLineEdit>(&goods, "eSearchZbo");
    search->setFocus();
    search->setText(Q(code));
    // Under the name the code finds some other product; under Zkratka 1 its own.
    while (sort->currentText() != "Zkratka 1") key(&goods, Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(current("Zkr1"), code);
    EXPECT_EQ(current("Naz"), name);
  });
}

TEST_F(GoodsWindowTest, QuickFillAsksFirstAndNoLeavesTheCartAlone) {
  inGoodsWindow([&](GoodsWindow& goods) {
    goods.productGrid()->setFocus();
    // The next question is answered No. Ctrl+Shift+F must ask Yes/No with No as the default, and
    // No leaves the cart without lines.
    dialogs->queueAnswer(DialogResultNo);
    key(&goods, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->last().buttons, DialogButtons::YesNoDefaultNo);
    EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0);
    EXPECT_EQ(in<QLineEdit>(&goods, "eSearchZbo")->text(), "") << "the key typed nothing";
  });
}

TEST_F(GoodsWindowTest, UnknownScannedCodeChangesNothingAndSaysSo) {
  const std::string unknown = "8589999999998";  // a valid EAN-13 no product has
  // Confirms the demo data has no bar code row for this code.
  ASSERT_FALSE(dm->vtBarcode.FindKey({Variant(unknown)}));
  const std::string known = pieceCodes(1).front().first;
  const int32_t knownCis = pieceCodes(1).front().second;
  // The cart page: digits typed on the cart grid go to the scan field.
  auto* scan = Child<QLineEdit>(&window->cartPage(), "eScanCode");
  auto* status = Child<QLabel>(window.get(), "spStatusText");
  struct Case {
    std::string code;
    int lines;
    const char* says;
  } cases[] = {{unknown, 0, "nebyl nalezen"}, {known, 1, "Přidáno do košíku: "}, {"12AB", 1, "Neplatný čárový kód"}};
  for (const Case& c : cases) {
    window->cartPage().grid()->setFocus();
    type(window.get(), Q(c.code));
    EXPECT_EQ(window->focusWidget(), scan) << c.code;
    key(window.get(), Qt::Key_Return);
    EXPECT_EQ(dm->vtProductOrder.RecordCount(), c.lines) << c.code;
    EXPECT_TRUE(status->text().contains(c.says)) << status->text().toStdString();
    EXPECT_EQ(window->focusWidget(), scan);
    EXPECT_TRUE(scan->text().isEmpty());
  }
  // The known code added exactly one piece.
  EXPECT_EQ(cartQuantity(knownCis), 1);
  // Every outcome goes to the status bar; no dialog is shown for any case.
  EXPECT_EQ(dialogs->count(), 0u) << "no dialog stops the next scan";
}

} // namespace
} // namespace tonvel::test
