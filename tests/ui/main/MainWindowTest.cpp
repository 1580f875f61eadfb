// The main window against the demo server: the header after a login, the
// cart page's buttons, keys and questions, and the server's error dialog,
// all driven through the controls a user sees.
#include "client/DemoServerFixture.h"
#include "client/core/ClientApplication.h"
#include "common/AppPaths.h"
#include "demo-server/server/DemoServiceState.h"
#include "demo-server/server/OrderStore.h"
#include "ui/main/CartPage.h"
#include "ui/main/MainWindow.h"
#include "ui/UiTestSupport.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/QtMessagePresenter.h"
#include "ui/widgets/QtProgressSink.h"
#include "ui/widgets/WorkerRequestRunner.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace tonvel::test {
namespace {

// Each test gets a fresh MainWindow built on the fixture's data and already started before the
// body runs. Tests drive it only through named child controls, the recorded dialogs and the demo
// server's counters.
class MainWindowTest : public DemoServerFixture {
protected:
  // openWindow uses *dm and talks to the server, so it runs only after the base fixture's SetUp
  // has finished.
  void SetUp() override {
    DemoServerFixture::SetUp();
    openWindow();
  }
  // The window was built from *dm, so it is released before the base fixture's TearDown runs, not
  // after.
  void TearDown() override {
    window.reset();
    DemoServerFixture::TearDown();
  }

  // The empty CommandLine starts the window with no job; the command-line test repeats these same
  // three steps with a filled CommandLine.
  void openWindow() {
    window = std::make_unique<MainWindow>(*dm, CommandLine{});
    window->show();
    window->runStartSequence();
  }

  // Controls of the cart page (the send-order dialog has a "butObjednat" too).
  template <class T>
  T* cart(const char* name) {
    // The search is limited to the cart page, so a control with the same name elsewhere, such as
    // the send-order dialog's butObjednat, is never returned here.
    return Child<T>(&window->cartPage(), name);
  }
  template <class T>
  T* main(const char* name) {
    // Searches the whole window, header and status bar included, unlike cart.
    return Child<T>(window.get(), name);
  }
  QString text(const char* name) { return main<QLabel>(name)->text(); }
  // The grids follow the tables' notifications on the next pass of the
  // event loop.
  static void settle() { QCoreApplication::processEvents(); }
  // Buttons paint their caption with ButtonText and labels with WindowText, so the role depends on
  // whether the widget is a QAbstractButton. For example, butSaldoTotal is checked through
  // ButtonText and lCompany through WindowText.
  static QColor textColor(const QWidget* w) {
    return w->palette().color(qobject_cast<const QAbstractButton*>(w) ? QPalette::ButtonText : QPalette::WindowText);
  }

  // Puts `mnoz` pieces of the n-th product of the catalogue into the cart,
  // as the goods window does, and returns its number.
  int32_t orderNth(int n, int32_t mnoz) {
    // First and then MoveBy(n) make n zero-based, so n = 0 is the first product. Nothing is
    // recalculated here: callers run RecalcOrder and settle themselves before they look at the
    // cart.
    TMemTable& t = dm->vtProduct;
    t.First();
    t.MoveBy(n);
    const int32_t cis = t.FieldByName("Cis").AsInteger();
    t.Edit();
    t.FieldByName("Mnoz").SetAsInteger(mnoz);
    t.Post();
    return cis;
  }

  // Clearing the recorded dialogs after the login lets later counts and last() refer only to what
  // the test itself triggers.
  void loginAsDemo() {
    ASSERT_TRUE(login("demo"));
    dialogs->clear();
  }

  // Owned by the fixture; the command-line test resets it and builds a new one in its place.
  std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, BeforeLoginTheHeaderSaysNobodyIsLoggedIn) {
  EXPECT_EQ(window->windowTitle(), "Tonvel Client TARVO");
  EXPECT_EQ(text("lCompany"), "Firma <nepřihlášen>");
  EXPECT_EQ(text("lAddress"), "Adresa <nepřihlášen>");
  EXPECT_EQ(text("lContactName"), "Uživatel <nepřihlášen>");
  EXPECT_EQ(text("lLoginTypeText"), "Typ přihlášení <nepřihlášen>");
  EXPECT_EQ(main<QPushButton>("butLogin")->text(), "&Přihlásit");
  EXPECT_EQ(textColor(main<QLabel>("lCompany")), UiColor::Grey);
  EXPECT_FALSE(main<QLabel>("lTestMode")->isVisible());
  EXPECT_FALSE(main<QLabel>("lUcelenost")->isVisible());
  EXPECT_EQ(main<QLabel>("spOrderItems")->text(), "0 položek");
  auto* pages = main<QTabWidget>("pgcMain");
  // The tab count and the first and last captions are fixed before any login, and the customer
  // page stays hidden until someone logs in.
  ASSERT_EQ(pages->count(), 8);
  EXPECT_EQ(pages->tabText(0), "Objednávka - Košík");
  EXPECT_EQ(pages->tabText(7), "Nastavení");
  EXPECT_FALSE(pages->isTabVisible(MainWindow::PageCustomer));
  // Checked in the order of a user's eye: captions and hints of the buttons.
  EXPECT_EQ(cart<QPushButton>("butStavy")->toolTip(), "Stáhne databázi zboží ze serveru (offline stavy)");
  EXPECT_EQ(cart<QPushButton>("butDotaz")->text(), "Přepočet");
  EXPECT_EQ(cart<QPushButton>("butUlozit")->text(), "Uložit jako rozpracovanou");
  EXPECT_TRUE(cart<QRadioButton>("rbOrderNormal")->isChecked());
}

// WhenModal is registered before the click because the login window is modal and the click returns
// only after it closes. Both fields are cleared first so the typed text is not appended to
// anything already filled in.
TEST_F(MainWindowTest, CustomerLogsInThroughTheLoginWindow) {
  // Resetting OverdueTotal to zero makes the saldo text and colour checks below depend on what the
  // login sets.
  dm->OverdueTotal = Currency();
  WhenModal([](QWidget* login) {
    auto* name = Child<QLineEdit>(login, "eUsername");
    auto* password = Child<QLineEdit>(login, "ePassword");
    name->clear();
    password->clear();
    QTest::keyClicks(name, "demo");
    QTest::keyClicks(password, "demo");
    QTest::mouseClick(Child<QPushButton>(login, "butConnect"), Qt::LeftButton);
  });
  QTest::mouseClick(main<QPushButton>("butLogin"), Qt::LeftButton);

  // On failure, the last dialog's text is streamed out to show why the login was refused.
  ASSERT_TRUE(dm->LoggedIn) << lastDialogText();
  EXPECT_EQ(main<QPushButton>("butLogin")->text(), "Odhlásit");
  EXPECT_EQ(text("lCompany"), Q(dm->SessionData->Customer->Name));
  EXPECT_EQ(text("lContactName"), Q(dm->SessionData->User->ContactName));
  EXPECT_EQ(text("lLoginTypeText"), "koncový zákazník");
  EXPECT_EQ(textColor(main<QLabel>("lCompany")), UiColor::Blue);
  EXPECT_EQ(textColor(main<QLabel>("lAddress")), UiColor::Red);
  EXPECT_EQ(textColor(main<QLabel>("lContactName")), UiColor::Purple);
  auto* saldo = main<QPushButton>("butSaldoTotal");
  EXPECT_EQ(saldo->text(), MoneyText(dm->OverdueTotal));
  // The colour rule is red when the overdue total is above zero and green otherwise.
  EXPECT_EQ(textColor(saldo), dm->OverdueTotal > Currency() ? UiColor::Red : UiColor::Green);
  EXPECT_EQ(cart<QComboBox>("coSklad")->currentText(), "Banská Bystrica");

  // Logging out greys the header again.
  QTest::mouseClick(main<QPushButton>("butLogin"), Qt::LeftButton);
  EXPECT_FALSE(dm->LoggedIn);
  EXPECT_EQ(main<QPushButton>("butLogin")->text(), "&Přihlásit");
  EXPECT_EQ(text("lCompany"), "Firma <nepřihlášen>");
}

TEST_F(MainWindowTest, OverdueInvoicesShowTheirTotalInRed) {
  ScenarioSwitches overdue;
  overdue.overdue = true;
  // The scenario is set before loginAsDemo because the overdue total is asserted right after the
  // login.
  server->setScenario(overdue);
  loginAsDemo();
  ASSERT_GT(dm->OverdueTotal, Currency());
  auto* saldo = main<QPushButton>("butSaldoTotal");
  EXPECT_EQ(saldo->text(), MoneyText(dm->OverdueTotal));
  EXPECT_EQ(textColor(saldo), UiColor::Red);
  QTest::mouseClick(saldo, Qt::LeftButton);
  // Clicking the saldo button jumps to the saldo page, and Escape on the window returns to the
  // order page.
  EXPECT_EQ(main<QTabWidget>("pgcMain")->currentIndex(), MainWindow::PageSaldo);
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_EQ(main<QTabWidget>("pgcMain")->currentIndex(), MainWindow::PageOrder);
}

TEST_F(MainWindowTest, TestModeShowsItsLabel) {
  ScenarioSwitches test;
  test.testMode = true;
  server->setScenario(test);
  loginAsDemo();
  EXPECT_TRUE(main<QLabel>("lTestMode")->isVisible());
  EXPECT_EQ(text("lTestMode"), "!!! TEST !!!");
}

TEST_F(MainWindowTest, CartLinesShowWithTheirColoursAndTotals) {
  loginAsDemo();
  orderNth(0, 2);
  orderNth(1, 3);
  // The third product is kept aside as the line that will exceed the stock.
  const int32_t scarce = orderNth(2, 1);
  // More pieces than the warehouse has: the quantity is drawn red.
  ASSERT_TRUE(dm->vtProduct.Locate("Cis", {Variant(scarce)}));
  // The available stock is read from the field that CurrentStockField names. Mnoz is then set to
  // that value plus 5, so with 10 in stock the cart asks for 15.
  const int32_t disp = dm->vtProduct.FieldByName(Q(dm->CurrentStockField).toStdString()).AsInteger();
  dm->vtProduct.Edit();
  dm->vtProduct.FieldByName("Mnoz").SetAsInteger(disp + 5);
  dm->vtProduct.Post();
  // The recalculation changes the tables, and the grid reflects them only after settle lets the
  // event loop run.
  dm->RecalcOrder(false, false, true);
  settle();

  DataGrid* grid = cart<DataGrid>("xgOrder");
  MemTableModel* model = grid->tableModel();
  // One row appears for each of the three products with a quantity.
  ASSERT_EQ(model->rowCount(), 3);
  // The item-count label changes its word with the number, as the tests show: "0 položek", "1
  // položka", "3 položky".
  EXPECT_EQ(main<QLabel>("spOrderItems")->text(), "3 položky");
  // Both totals are the MoneyText of the matching Totals field followed by the " bez DPH" suffix.
  EXPECT_EQ(main<QPushButton>("butOrderTotal")->text(), MoneyText(dm->Totals.FinalTotalAvail) + " bez DPH");
  EXPECT_EQ(text("lBasePrice"), MoneyText(dm->Totals.BaseTotalAvail) + " bez DPH");
  EXPECT_GT(dm->Totals.FinalTotalAvail, Currency());

  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "[A]");
  EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), "[S]");
  EXPECT_EQ(model->headerData(11, Qt::Horizontal).toString(), "[C]");
  // columnOf gives a negative index for a missing column. Mnoz must exist, but if Cis is missing
  // the scarce check is skipped and the final expectation passes through cis < 0.
  const int mnoz = model->columnOf("Mnoz");
  const int cis = model->columnOf("Cis");
  ASSERT_GE(mnoz, 0);
  bool sawScarce = false;
  for (int row = 0; row < model->rowCount(); ++row) {
    // Every quantity cell is bold, and only the scarce line's cell is also expected in red.
    const auto style = model->data(model->index(row, mnoz), MemTableModel::CellStyleRole).value<TCellStyle>();
    EXPECT_TRUE(style.bold);
    const bool isScarce = cis >= 0 && model->data(model->index(row, cis), Qt::EditRole).toInt() == scarce;
    if (isScarce) {
      sawScarce = true;
      EXPECT_EQ(style.foreground, 0xFF0000);
    }
    // Column 5 is expected to carry an image index of at least zero on every row.
    EXPECT_GE(model->data(model->index(row, 5), MemTableModel::ImageIndexRole).toInt(), 0);
  }
  EXPECT_TRUE(cis < 0 || sawScarce);
}

TEST_F(MainWindowTest, RecalculationAsksTheServer) {
  loginAsDemo();
  orderNth(0, 2);
  dm->RecalcOrder(false, false, true);
  settle();
  // served counts every call since the server started, so a baseline is taken after the earlier
  // recalculation and exactly one more call is expected from the button.
  const size_t before = served("UpdateOrder");
  QTest::mouseClick(cart<QPushButton>("butDotaz"), Qt::LeftButton);
  EXPECT_EQ(served("UpdateOrder"), before + 1);
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
}

TEST_F(MainWindowTest, OrderIsSentAfterBothConfirmationsAndTheCartEmpties) {
  loginAsDemo();
  orderNth(0, 2);
  orderNth(1, 1);
  dm->RecalcOrder(false, false, true);
  settle();
  QTest::keyClicks(cart<QLineEdit>("eOrderDesc"), "Stavba Nitra");

  // Inside the send-order dialog, the send button stays disabled until the consent box is ticked.
  WhenModal([](QWidget* dialog) {
    auto* send = Child<QPushButton>(dialog, "butObjednat");
    EXPECT_FALSE(send->isEnabled());
    QTest::mouseClick(Child<QCheckBox>(dialog, "chSouhlas"), Qt::LeftButton);
    ASSERT_TRUE(send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
  });
  // Before the send-order dialog opens, the click asks a question through the recorded dialogs; it
  // is the first message checked below.
  QTest::mouseClick(cart<QPushButton>("butObjednat"), Qt::LeftButton);

  ASSERT_GE(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->messages().front().instruction, "Pokračovat k odeslání?");
  // This fails only when no order number was set while the cart still holds lines.
  EXPECT_FALSE(dm->LastOrderNumber.empty() && dm->vtProductOrder.RecordCount() != 0) << lastDialogText();
  EXPECT_EQ(served("SaveOrder"), 1u);
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0);
  EXPECT_EQ(main<QLabel>("spOrderItems")->text(), "0 položek");
  EXPECT_TRUE(cart<QLineEdit>("eOrderDesc")->text().isEmpty());
  // After a successful send, the cart, its description and the order type all return to their
  // starting state.
  EXPECT_TRUE(cart<QRadioButton>("rbOrderNormal")->isChecked());
}

TEST_F(MainWindowTest, OrderIsNotSentWhenTheQuestionIsAnsweredNo) {
  loginAsDemo();
  orderNth(0, 2);
  dm->RecalcOrder(false, false, true);
  settle();
  // queueAnswer makes the next question return No, so the send stops before SaveOrder is ever
  // called.
  dialogs->queueAnswer(DialogResultNo);
  QTest::mouseClick(cart<QPushButton>("butObjednat"), Qt::LeftButton);
  EXPECT_EQ(served("SaveOrder"), 0u);
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 1);
}

TEST_F(MainWindowTest, EmptyingTheCartAsksOnlyWhenThereIsSomethingToLose) {
  // The cart is still empty before login, so no question is asked at all.
  QTest::mouseClick(cart<QPushButton>("butVymazat"), Qt::LeftButton);
  EXPECT_EQ(dialogs->count(), 0u);

  loginAsDemo();
  orderNth(0, 2);
  dm->RecalcOrder(false, false, true);
  settle();
  dialogs->queueAnswer(DialogResultNo);
  QTest::mouseClick(cart<QPushButton>("butVymazat"), Qt::LeftButton);
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Vymazat košík?");
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 1);

  // No answer is queued this time, and the second click empties the cart and resets the item
  // count.
  QTest::mouseClick(cart<QPushButton>("butVymazat"), Qt::LeftButton);
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0);
  EXPECT_EQ(main<QLabel>("spOrderItems")->text(), "0 položek");
}

TEST_F(MainWindowTest, DeleteKeyRemovesTheLineAfterTheQuestion) {
  loginAsDemo();
  orderNth(0, 2);
  orderNth(1, 2);
  dm->RecalcOrder(false, false, true);
  settle();
  DataGrid* grid = cart<DataGrid>("xgOrder");
  // Focus is put on the grid so the Delete key reaches the grid and not another control.
  grid->setFocus();
  dialogs->queueAnswer(DialogResultNo);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(dialogs->last().instruction, "Odstranit položku z košíku?");
  settle();
  EXPECT_EQ(grid->tableModel()->rowCount(), 2);
  // With no answer queued, the second Delete removes the current line, leaving one row.
  QTest::keyClick(grid, Qt::Key_Delete);
  settle();
  EXPECT_EQ(grid->tableModel()->rowCount(), 1);
  EXPECT_EQ(main<QLabel>("spOrderItems")->text(), "1 položka");
}

TEST_F(MainWindowTest, RefusedPreOrderLeavesTheNormalOrderChecked) {
  loginAsDemo();
  auto* preOrder = cart<QRadioButton>("rbPreOrder");
  // The streamed text states the precondition: the demo data must offer a current pre-order
  // action.
  ASSERT_TRUE(preOrder->isEnabled()) << "the demo data has a current pre-order action";
  QTest::keyClicks(cart<QLineEdit>("eOrderDesc"), "popis");
  dialogs->queueAnswer(DialogResultNo);
  QTest::mouseClick(preOrder, Qt::LeftButton);
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Aktivovat režim pro předobjednávky?");
  EXPECT_EQ(dialogs->last().footer, "Nastavení předobjednávky");
  EXPECT_TRUE(cart<QRadioButton>("rbOrderNormal")->isChecked());
  EXPECT_FALSE(dm->PreOrderMode);
  // The typed description is cleared even though the pre-order was refused.
  EXPECT_TRUE(cart<QLineEdit>("eOrderDesc")->text().isEmpty());

  // Yes switches the cart to the pre-order of the chosen action.
  QTest::mouseClick(preOrder, Qt::LeftButton);
  EXPECT_TRUE(preOrder->isChecked());
  EXPECT_TRUE(dm->PreOrderMode);
  EXPECT_GT(dm->PreOrderID, 0);
  // In pre-order mode, the description takes the text of the chosen pre-order type.
  EXPECT_EQ(cart<QLineEdit>("eOrderDesc")->text(), cart<QComboBox>("coPreOrderType")->currentText());
  EXPECT_TRUE(cart<QComboBox>("coPreOrderType")->isVisible());
}

TEST_F(MainWindowTest, AltSOnTheLastWarehouseSelectsTheFirst) {
  loginAsDemo();
  auto* stock = cart<QComboBox>("coSklad");
  ASSERT_GE(stock->count(), 1);
  // The last warehouse is selected first so that Alt+S has to wrap around to index 0.
  stock->setCurrentIndex(stock->count() - 1);
  QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(stock->currentIndex(), 0);
  // The stock field follows the item data of the newly chosen warehouse.
  EXPECT_EQ(Q(dm->CurrentStockField), stock->itemData(0).toString());
}

TEST_F(MainWindowTest, ServerErrorShowsTheErrorDialog) {
  loginAsDemo();
  // For this scope the recorded dialogs are replaced by the real presenter, so a modal dialog
  // appears and WhenModal can read its labels. The captures are by reference because the callback
  // runs during the click.
  ScopedMessagePresenter real(std::make_shared<QtMessagePresenter>());
  ScenarioSwitches failing;
  failing.serverException = "Databáze je v údržbě";
  server->setScenario(failing);
  QString instruction, content, footer;
  WhenModal([&](QWidget* dialog) {
    instruction = Child<QLabel>(dialog, "lInstruction")->text();
    content = Child<QLabel>(dialog, "lContent")->text();
    footer = Child<QLabel>(dialog, "lFooter")->text();
    EXPECT_EQ(dialog->windowTitle(), "Hlášení");
    QTest::mouseClick(Child<QPushButton>(dialog, "butOk"), Qt::LeftButton);
  });
  QTest::mouseClick(cart<QPushButton>("butStavy"), Qt::LeftButton);
  EXPECT_EQ(instruction, "Během požadavku došlo k chybě!");
  EXPECT_EQ(content, "Server buď vrátil chybu nebo vaše připojení selhalo.");
  // Only the fixed prefix of the footer is checked; the rest is streamed out on failure.
  EXPECT_TRUE(footer.startsWith("Reakce na událost: ")) << footer.toStdString();
}

TEST_F(MainWindowTest, UnreachableServerIsExplainedInCzechWithTheTechnicalTextInTheDetail) {
  loginAsDemo();
  // The server is stopped after the login, so the next request fails while connecting instead of
  // getting an answer.
  server->stop();  // nothing listens on the port any more: the connection is refused
  ScopedMessagePresenter real(std::make_shared<QtMessagePresenter>());
  QString content, detail;
  WhenModal([&](QWidget* dialog) {
    content = Child<QLabel>(dialog, "lContent")->text();
    detail = Child<QLabel>(dialog, "lDetail")->text();
    QTest::mouseClick(Child<QPushButton>(dialog, "butOk"), Qt::LeftButton);
  });
  QTest::mouseClick(cart<QPushButton>("butStavy"), Qt::LeftButton);
  EXPECT_EQ(content, "Server odmítl spojení: buď neběží, nebo je adresa serveru v záložce \"Nastavení\" chybná.");
  // The Czech explanation goes to lContent and the technical text to lDetail, which must mention
  // the loopback address.
  EXPECT_TRUE(detail.contains("127.0.0.1")) << "the technical text stays in the detail: " << detail.toStdString();
}

TEST_F(MainWindowTest, DownloadShowsTheProgressWindowWhileItRuns) {
  loginAsDemo();
  // The worker runner and the Qt progress sink replace the fixture's ones for this test, and the
  // last two lines put back the null sink and the inline runner. EXPECT does not abort the test,
  // so those two lines always run.
  dm->Runner = std::make_shared<WorkerRequestRunner>();
  dm->Progress = std::make_shared<QtProgressSink>(window.get());
  ScenarioSwitches slow;
  // The 1200 ms delay keeps the download running long enough for the 50 ms poll to catch the
  // progress window while the click is still being handled.
  slow.delayMs = 1200;
  server->setScenario(slow);
  const size_t downloads = served("GetData");
  bool seen = false;
  QTimer poll;
  // The poll only records whether a visible ProgressForm exists at some moment. It can fire only
  // while an event loop runs during the click.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "ProgressForm" && w->isVisible()) seen = true;
  });
  poll.start(50);
  QTest::mouseClick(cart<QPushButton>("butStavy"), Qt::LeftButton);
  poll.stop();
  EXPECT_TRUE(seen);
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "ProgressForm") {
      EXPECT_FALSE(w->isVisible());
    }
  }
  // Once the download is over, the progress window must be hidden and no override cursor left
  // behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(served("GetData"), downloads + 1);
  dm->Progress = std::make_shared<NullProgressSink>();
  dm->Runner = std::make_shared<InlineRequestRunner>();
}

TEST_F(MainWindowTest, ALostAnswerMarksTheCartAndTheNextSendFindsTheOrderInsteadOfSendingIt) {
  loginAsDemo();
  orderNth(0, 2);
  orderNth(1, 1);
  dm->RecalcOrder(false, false, true);
  settle();
  ScenarioSwitches lose;
  // Exactly one SaveOrder answer is dropped, so the first send stores the order but the client
  // never hears back.
  lose.loseAnswerMethod = "SaveOrder";
  lose.loseAnswers = 1;
  server->setScenario(lose);
  WhenModal([](QWidget* dialog) {
    QTest::mouseClick(Child<QCheckBox>(dialog, "chSouhlas"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(dialog, "butObjednat"), Qt::LeftButton);
  });
  QTest::mouseClick(cart<QPushButton>("butObjednat"), Qt::LeftButton);
  EXPECT_EQ(dialogs->last().instruction, "Objednávka možná byla odeslána!");
  EXPECT_EQ(main<QLabel>("spStatusText")->text(), Q(TMainDM::PendingOrderNotice));
  // The cart keeps both lines and the status bar shows the pending-order notice after the lost
  // answer.
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 2);

  // Clearing here makes last() refer to the second attempt only.
  dialogs->clear();
  QTest::mouseClick(cart<QPushButton>("butObjednat"), Qt::LeftButton);
  EXPECT_EQ(dialogs->last().instruction, "Objednávka již byla serverem přijata!") << lastDialogText();
  // The second attempt finds the stored order instead of sending it again. SaveOrder stays at one
  // call, the cart empties and the history gains one record.
  EXPECT_EQ(served("SaveOrder"), 1u) << "sent once";
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0);
  EXPECT_EQ(dm->vtHistory.RecordCount(), 1);
  EXPECT_EQ(main<QLabel>("spOrderItems")->text(), "0 položek");
}

TEST_F(MainWindowTest, AJobFromTheCommandLineLeavesTheCustomersCartAlone) {
  loginAsDemo();
  orderNth(0, 5);
  orderNth(1, 1);
  dm->RecalcOrder(false, false, true);
  // The backup file must already hold the customer's cart right after the recalculation. It is
  // read before the restart so it can be compared byte for byte afterwards.
  const std::filesystem::path backup = std::filesystem::path(Paths().OrdersDir) / "AutoBackup.txt";
  const std::string customersCart = ReadText(backup);
  ASSERT_FALSE(customersCart.empty());
  dm->vtProduct.First();
  dm->vtProduct.MoveBy(7);
  const int32_t fromFile = dm->vtProduct.FieldByName("Cis").AsInteger();
  const std::filesystem::path file = temp.path() / "erp.csv";
  // The job file has one line: the eighth product's Zkr2 code and a quantity of 2, separated by a
  // semicolon.
  WriteText(file, dm->vtProduct.FieldByName("Zkr2").AsString() + ";2\r\n");

  // The program started again, this time with a job and without Batch.
  window.reset();
  // The client is started again and the SaveOrder baseline is taken only after that, so the job's
  // single send is counted on its own.
  startClient();
  const size_t sent = served("SaveOrder");
  window = std::make_unique<MainWindow>(
      *dm, CommandLine({"ServerURL=" + server->b2bUrl(), "Username=demo", "Password=demo", "Import-Order",
                        "FileName=" + file.string(), "ImportLineType=Zkr2", "Send-Order", "OrderRef=ERP 1"}));
  window->show();
  window->runStartSequence();
  // The job must finish with ExitOk; on failure the last dialog's text explains why.
  EXPECT_EQ(window->jobExitCode(), ExitOk) << lastDialogText();
  ASSERT_EQ(served("SaveOrder"), sent + 1);
  // The last of the customer's orders is taken as the one the job just sent.
  const auto orders = server->state().orders().ordersOf(dm->LoginParams.CDo);
  const std::optional<StoredOrder> stored = server->state().orders().find(orders.back().id);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->lines.size(), 1u) << "only the file's line, nothing of the customer's cart";
  EXPECT_EQ(stored->lines[0].productId, fromFile);
  EXPECT_EQ(ReadText(backup), customersCart) << "the customer's cart is kept byte for byte";
}

} // namespace
} // namespace tonvel::test
