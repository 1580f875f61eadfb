// The main window's online pages (documents, balance) and its settings page
// against the demo server: lists fetched for what the user chose, copies
// opened through the launcher, the server's failures reported, settings
// checked and kept across a restart of the program.
#include "client/DemoServerFixture.h"
#include "ui/main/DocListPage.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SettingsPage.h"
#include "ui/UiTestSupport.h"
#include "ui/UiText.h"
#include "ui/widgets/BalloonHint.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GroupBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace tonvel::test {
namespace {

// Fixture built on the demo server fixture. Every test starts with a main window that is already
// shown and has run its start sequence. The window is torn down before the base fixture, because
// it was built over that fixture's dm.
class OnlinePagesTest : public DemoServerFixture {
protected:
  void SetUp() override {
    // The base setup has to run first, because openWindow builds the window over dm and the window
    // talks to the demo server.
    DemoServerFixture::SetUp();
    openWindow();
  }
  void TearDown() override {
    // The window goes before the base teardown so that no widget is left over the client and
    // server that the base fixture removes.
    window.reset();
    DemoServerFixture::TearDown();
  }

  void openWindow() {
    // An empty CommandLine leaves the server address to the stored settings. The command line test
    // builds its own window so that it can pass one.
    window = std::make_unique<MainWindow>(*dm, CommandLine{});
    window->show();
    window->runStartSequence();
  }
  // A new start of the program on the same installation folder.
  void restart() {
    // The old window is destroyed first, then startClient brings the client up again, and only
    // then is a new window opened over the new dm. This keeps two windows from existing at the
    // same time.
    window.reset();
    startClient();
    openWindow();
  }

  void loginAsDemo() {
    // An ASSERT inside a void helper returns only from the helper, so a failed login still lets
    // the test go on with demo left null.
    ASSERT_TRUE(login("demo")) << lastDialogText();
    demo = data().FindAccount("demo");
    ASSERT_NE(demo, nullptr);
    // Clears the dialogs recorded during login, so later counts see only the dialogs of the page
    // under test.
    dialogs->clear();
  }

  // Looks the named child up in the current window on every call, so after restart it finds the
  // widgets of the new window.
  template <class T>
  T* main(const char* name) {
    return Child<T>(window.get(), name);
  }
  // Clicks the page's tab as the user does.
  void showPage(MainWindow::Page page) {
    QTabBar* bar = main<QTabWidget>("pgcMain")->tabBar();
    // Clicks the centre of the tab's rectangle, so the switch goes through the tab bar's own mouse
    // handling. The page value is used as the tab index.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    settle();
    // Confirms that the click really made the page current, rather than trusting the click.
    ASSERT_EQ(main<QTabWidget>("pgcMain")->currentIndex(), page);
  }
  void click(const char* name) {
    QTest::mouseClick(main<QPushButton>(name), Qt::LeftButton);
    settle();
  }
  // One pass of processEvents runs what the click posted, so queued work has finished before the
  // test checks.
  static void settle() { QCoreApplication::processEvents(); }

  // The texts a grid shows in the column titled `title` (empty when there
  // is no such column).
  static QStringList columnTexts(const DataGrid* grid, const QString& title) {
    QStringList out;
    const QAbstractItemModel* model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c) {
      // Titles are matched exactly. If several columns share a title, their texts are appended one
      // column after another.
      if (model->headerData(c, Qt::Horizontal).toString() != title) continue;
      for (int r = 0; r < model->rowCount(); ++r) out << model->index(r, c).data().toString();
    }
    return out;
  }
  static QStringList headers(const DataGrid* grid) {
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
  }
  // Builds the expected order numbers from the demo data itself, for the demo customer's CDo and
  // the same type and period. It needs demo, which only loginAsDemo sets.
  QStringList expectedNumbers(int32_t docType, QDate from, QDate to) const {
    QStringList out;
    for (const DemoDocument* d :
         data().DocumentsFor(demo->CDo, docType, DateTime::encode(from.year(), from.month(), from.day()),
                             DateTime::encode(to.year(), to.month(), to.day())))
      out << Q(d->Doklad);
    return out;
  }
  void selectRow(DataGrid* grid, int row) {
    // The click lands in the middle of the row's cell in column 1. The grid's current row
    // therefore moves through a real mouse click on the viewport.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    settle();
  }

  // Owned by the fixture and replaced by restart and by tests that need a window built
  // differently.
  std::unique_ptr<MainWindow> window;
  // Stays null until loginAsDemo finds the account in the demo data.
  const DemoAccount* demo = nullptr;
};

// ---------------------------------------------------------------- documents

TEST_F(OnlinePagesTest, DocumentListFillsForTheChosenTypeAndOpensACopy) {
  loginAsDemo();
  showPage(MainWindow::PageDocList);
  auto* grid = main<DataGrid>("xgDocList");
  // today is read once, so every expected date in the test is counted from the same day.
  const QDate today = QDate::currentDate();
  EXPECT_EQ(main<QDateEdit>("dtDocDateTo")->date(), today);
  EXPECT_EQ(main<QDateEdit>("dtDocDateFrom")->date(), today.addDays(-30));
  auto* type = main<QComboBox>("coDocType");
  EXPECT_EQ(type->currentText(), "Objednávky");

  // The first showing fetched the orders of the last 30 days.
  EXPECT_EQ(served("GetDocList"), 1u);
  // The expected list keeps the order of the demo data, and the grid must match it row for row.
  const QStringList orders = expectedNumbers(DemoDocOrder, today.addDays(-30), today);
  // An empty demo list would make the later row comparisons pass without proving anything, so the
  // test stops here.
  ASSERT_FALSE(orders.isEmpty()) << "the demo customer needs orders of the last month";
  EXPECT_EQ(columnTexts(grid, "Doklad"), orders);
  // Only invoices carry the Doplatit column, as the check after the type change shows.
  EXPECT_FALSE(headers(grid).contains("Doplatit"));
  // The newest document is the current one.
  EXPECT_EQ(grid->currentRow(), orders.size() - 1);

  // Invoices of the last 90 days, chosen with the keyboard.
  main<QDateEdit>("dtDocDateFrom")->setDate(today.addDays(-90));
  // The combo takes focus first so that the Down key reaches it. Down moves one entry, from orders
  // to invoices.
  type->setFocus();
  QTest::keyClick(type, Qt::Key_Down);
  settle();
  EXPECT_EQ(type->currentText(), "Faktury");
  // Only one request was served for the date change and the type change together. The new fetch
  // therefore uses the From date already set to 90 days back.
  EXPECT_EQ(served("GetDocList"), 2u);
  const QStringList invoices = expectedNumbers(DemoDocInvoice, today.addDays(-90), today);
  ASSERT_FALSE(invoices.isEmpty());
  EXPECT_EQ(columnTexts(grid, "Doklad"), invoices);
  EXPECT_TRUE(headers(grid).contains("Doplatit"));

  // A copy of the first invoice, saved in the temporary folder and opened.
  selectRow(grid, 0);
  // The fixture's launcher records each path it is asked to open, so the test can inspect the
  // copy.
  click("butShowDocument");
  ASSERT_EQ(launcher->opened().size(), 1u) << lastDialogText();
  const std::filesystem::path copy = launcher->opened().front();
  // The next check uses rfind with position 0, which can only match at index 0. It tests that the
  // copy's path begins with the temporary folder's path.
  EXPECT_TRUE(std::filesystem::exists(copy));
  // Below the user's temporary folder.
  EXPECT_EQ(copy.string().rfind(temp.path().string(), 0), 0u) << copy;
  // A successful copy shows no dialog at all.
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
}

TEST_F(OnlinePagesTest, PeriodStartingAYearBackIsRefusedBeforeAnyRequest) {
  loginAsDemo();
  showPage(MainWindow::PageDocList);
  // Each case gives how many days back From is set, and whether a request should reach the server.
  struct Case {
    int daysBack;
    bool requested;
  };
  // 365 days back is the last start that is accepted; 366 and 800 are refused. This puts the limit
  // exactly between those day counts.
  for (const Case c : {Case{365, true}, Case{366, false}, Case{800, false}}) {
    SCOPED_TRACE(c.daysBack);
    dialogs->clear();
    // Counting requests before the click lets each case check only its own request.
    const size_t before = served("GetDocList");
    main<QDateEdit>("dtDocDateFrom")->setDate(QDate::currentDate().addDays(-c.daysBack));
    click("butGetDocList");
    // A refused period shows its dialog without any request being made.
    EXPECT_EQ(served("GetDocList"), before + (c.requested ? 1 : 0));
    if (c.requested) {
      EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
      EXPECT_FALSE(columnTexts(main<DataGrid>("xgDocList"), "Doklad").isEmpty());
    } else {
      ASSERT_EQ(dialogs->count(), 1u);
      EXPECT_EQ(lastDialogText(), "Datum Od nelze použít! / Nelze vyžádat doklady starší než jeden rok. / "
                                  "Upravte období Od-Do a zkuste načíst seznam dokladů znovu.");
      // The footer names the action that failed, and it is the same one used for server failures.
      EXPECT_EQ(dialogs->last().footer, "Načtení seznamu dokladů");
    }
  }
}

TEST_F(OnlinePagesTest, EmptyPeriodAndServerFailureAreReportedAndTheListStaysUsable) {
  loginAsDemo();
  showPage(MainWindow::PageDocList);
  // A period in the future holds no document.
  main<QDateEdit>("dtDocDateFrom")->setDate(QDate::currentDate().addDays(1));
  main<QDateEdit>("dtDocDateTo")->setDate(QDate::currentDate().addDays(2));
  // The first showing filled the grid, so the empty result below also proves that the old rows are
  // cleared. Only one dialog explains the empty result.
  click("butGetDocList");
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(lastDialogText(), "Nebyl nalezen žádný doklad! / V tomto období nebyl nalezen žádný doklad. / "
                              "Upravte období Od-Do a zkuste načíst seznam dokladů znovu.");
  EXPECT_TRUE(columnTexts(main<DataGrid>("xgDocList"), "Doklad").isEmpty());

  // The server fails: its message reaches the user, nothing is opened.
  dialogs->clear();
  ScenarioSwitches failing;
  // With serverException set, the demo server fails with this text. The check below expects to
  // find it in the dialog.
  failing.serverException = "Databáze dokladů je nedostupná";
  server->setScenario(failing);
  main<QDateEdit>("dtDocDateFrom")->setDate(QDate::currentDate().addDays(-30));
  main<QDateEdit>("dtDocDateTo")->setDate(QDate::currentDate());
  click("butGetDocList");
  // The check accepts one or more dialogs and reads only the last one.
  ASSERT_GE(dialogs->count(), 1u);
  const auto shown = dialogs->last();
  EXPECT_EQ(shown.footer, "Načtení seznamu dokladů");
  // The server's message only has to be contained in the dialog, which can surround it with its
  // own words.
  EXPECT_NE(lastDialogText().find("Databáze dokladů je nedostupná"), std::string::npos) << lastDialogText();
  // With the list failed, asking for a document opens nothing.
  click("butShowDocument");
  EXPECT_TRUE(launcher->opened().empty());

  // Back to normal, the same page works again.
  server->setScenario({});
  // The same dates are fetched again after the failure. The page needs no reopening or new login
  // to work again.
  dialogs->clear();
  click("butGetDocList");
  EXPECT_FALSE(columnTexts(main<DataGrid>("xgDocList"), "Doklad").isEmpty()) << lastDialogText();
}

// ---------------------------------------------------------------- balance

TEST_F(OnlinePagesTest, BalanceFillsFromTheServerWithItsTotalsAndCopies) {
  loginAsDemo();
  showPage(MainWindow::PageSaldo);
  // The due days come from the session's customer data and are shown as soon as the page appears,
  // before any refresh.
  EXPECT_EQ(main<QLabel>("lPaymentDays")->text(),
            "Standardní splatnost: " + QString::number(dm->SessionData->Customer->Payment->DueDays) + " dnů");
  click("butSaldoRefresh");
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();

  // Passes default DateTime values for both ends, unlike the dated document queries.
  const auto open = data().DocumentsFor(demo->CDo, DemoDocOpenInvoices, DateTime(), DateTime());
  ASSERT_FALSE(open.empty()) << "the demo customer needs open invoices";
  auto* grid = main<DataGrid>("xgSaldo");
  QStringList numbers;
  // toPay sums every open invoice. overdue adds only those whose DaysOverdue on today is positive,
  // so an invoice due today counts in toPay but not in overdue.
  Currency toPay, overdue;
  for (const DemoDocument* d : open) {
    numbers << Q(d->Doklad);
    toPay += d->Doplatit;
    if (d->DaysOverdue(DateTime::today()) > 0) overdue += d->Doplatit;
  }
  EXPECT_EQ(columnTexts(grid, "Doklad"), numbers);
  // The total label joins both sums formatted by MoneyText, using the text pattern checked here.
  EXPECT_EQ(main<QLabel>("lSaldoTotal")->text(),
            "Celkem k úhradě: " + MoneyText(toPay) + ", z toho po splatnosti: " + MoneyText(overdue));

  // Overdue invoices are coloured by how late they are, their delay in bold.
  const QStringList delays = columnTexts(grid, "Prodlení");
  // The style is read through the model by field name "Prodleni". columnTexts, by contrast, went
  // by the header title "Prodlení".
  MemTableModel* model = grid->tableModel();
  const int delayColumn = model->columnOf("Prodleni");
  ASSERT_GE(delayColumn, 0);
  int coloured = 0;
  for (int row = 0; row < delays.size(); ++row) {
    const auto style = model->index(row, delayColumn).data(MemTableModel::CellStyleRole).value<TCellStyle>();
    // A positive delay means late; zero or negative means still in time.
    const bool late = delays[row].toInt() > 0;
    // A background of -1 means no colour, so any value of 0 or more means the row was coloured.
    EXPECT_EQ(style.background >= 0, late) << "row " << row << " delay " << delays[row].toStdString();
    EXPECT_EQ(style.bold, late) << "row " << row;
    coloured += late ? 1 : 0;
  }
  // At least one coloured row appears exactly when the overdue sum is positive.
  EXPECT_EQ(coloured > 0, overdue > Currency()) << "the demo shows the balance colours";
  // A copy of the chosen invoice, and the statement of the whole balance.
  selectRow(grid, 0);
  // Each of the two clicks adds one path to the launcher.
  click("butSaldoDocument");
  click("butSaldoBalance");
  ASSERT_EQ(launcher->opened().size(), 2u) << lastDialogText();
  for (const std::string& path : launcher->opened()) EXPECT_TRUE(std::filesystem::exists(path)) << path;
  // The invoice copy and the balance statement are separate files.
  EXPECT_NE(launcher->opened()[0], launcher->opened()[1]);
}

TEST_F(OnlinePagesTest, WithoutALoginTheOnlinePagesAskNothingOfTheServer) {
  showPage(MainWindow::PageDocList);
  showPage(MainWindow::PageSaldo);
  // The count is taken after the pages were shown, so the check covers only the two button clicks.
  const size_t before = requestsServed();
  click("butSaldoDocument");
  click("butSaldoBalance");
  EXPECT_EQ(requestsServed(), before);
  EXPECT_TRUE(launcher->opened().empty());
  // Without a session there are no due days to show, and the label stays empty.
  EXPECT_TRUE(main<QLabel>("lPaymentDays")->text().isEmpty());
}

// ---------------------------------------------------------------- settings

TEST_F(OnlinePagesTest, SettingsAreKeptAcrossARestart) {
  showPage(MainWindow::PageSettings);
  // page returns the base page, which is cast to SettingsPage to reach its group bar.
  auto& groups = static_cast<SettingsPage&>(window->page(MainWindow::PageSettings)).groups();
  // Showing the page closes its groups; the user opens them.
  for (const char* name : {"grSettingsConnectionHeader", "grSettingsColumnsHeader", "grSettingsImpExpHeader"}) {
    // Each group header starts unchecked, meaning closed. One click opens it.
    auto* header = main<QAbstractButton>(name);
    EXPECT_FALSE(header->isChecked()) << name;
    QTest::mouseClick(header, Qt::LeftButton);
  }
  for (int i = 0; i < groups.count(); ++i) EXPECT_TRUE(groups.isExpanded(i));
  EXPECT_EQ(main<QLabel>("lVersion")->text(), "Verze 1.9.2 - TARVO");

  const std::string otherServer = "https://b2b.example.test:1225/TonvelTARVO/bin";
  auto* eServer = main<QLineEdit>("eServer");
  // Before any change, the field holds either nothing or the demo server's address.
  EXPECT_TRUE(eServer->text().isEmpty() || eServer->text() == Q(server->b2bUrl()));
  // selectAll makes the typed text replace what the field held.
  eServer->selectAll();
  QTest::keyClicks(eServer, Q(otherServer));
  auto* eCaFile = main<QLineEdit>("eCaFile");
  eCaFile->selectAll();
  QTest::keyClicks(eCaFile, Q(server->caFile().string()));
  for (const char* box : {"chShowDPH", "chShowBody", "chShowCenaDPH", "chInitImpExp"})
    QTest::mouseClick(main<QCheckBox>(box), Qt::LeftButton, {}, QPoint(6, main<QCheckBox>(box)->height() / 2));
  // The trailing space is typed on purpose; the check after the restart expects it kept.
  QTest::keyClicks(main<QLineEdit>("eImportPath"), "/data/import ");
  QTest::keyClicks(main<QLineEdit>("eExportPath"), "/data/export");
  click("butSaveSettings");
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
  // Saving switches the address in use at once, without a restart.
  EXPECT_EQ(dm->ServerURL(), otherServer);

  restart();
  EXPECT_EQ(dm->ServerURL(), otherServer);
  EXPECT_EQ(main<QLineEdit>("eServer")->text(), Q(otherServer));
  EXPECT_EQ(main<QLineEdit>("eCaFile")->text(), Q(server->caFile().string()));
  struct Box {
    const char* name;
    bool checked;
  };
  // chShowDPH and chShowBody were flipped to off, and chShowCenaDPH and chInitImpExp to on.
  // chShowPaleta, chShowCena1 and chShowCena2 were never clicked and are expected on.
  for (const Box b : {Box{"chShowDPH", false}, Box{"chShowBody", false}, Box{"chShowCenaDPH", true},
                      Box{"chShowPaleta", true}, Box{"chShowCena1", true}, Box{"chShowCena2", true},
                      Box{"chInitImpExp", true}})
    EXPECT_EQ(main<QCheckBox>(b.name)->isChecked(), b.checked) << b.name;
  // Folders are kept as typed.
  EXPECT_EQ(main<QLineEdit>("eImportPath")->text(), "/data/import ");
  EXPECT_EQ(main<QLineEdit>("eExportPath")->text(), "/data/export");
  // Unchecking chShowDPH is stored as fColumnsHideDPH being true, the opposite sense of the box.
  EXPECT_TRUE(dm->GlobalConfig->fColumnsHideDPH);
  EXPECT_TRUE(dm->GlobalConfig->fColumnsShowCenaDPH);

  // The built-in server shows as an empty field.
  showPage(MainWindow::PageSettings);
  main<QLineEdit>("eServer")->selectAll();
  // Types the built-in address itself.
  QTest::keyClicks(main<QLineEdit>("eServer"), TMainDM::DefaultServerURL);
  click("butSaveSettings");
  restart();
  EXPECT_EQ(dm->ServerURL(), TMainDM::DefaultServerURL);
  // The address in use is the built-in one, yet the field shows empty. The built-in address is
  // never displayed.
  EXPECT_TRUE(main<QLineEdit>("eServer")->text().isEmpty());
}

TEST_F(OnlinePagesTest, ServerFromTheCommandLineIsTheOneTheSettingsShowAndKeep) {
  const std::string given = "https://127.0.0.1:1/TonvelTARVO/bin";
  // The window from SetUp is replaced by one started with a ServerURL argument.
  window.reset();
  window = std::make_unique<MainWindow>(*dm, CommandLine(std::vector<std::string>{"ServerURL=" + given}));
  window->show();
  window->runStartSequence();
  // The given address is in the field before the settings page is ever shown.
  EXPECT_EQ(main<QLineEdit>("eServer")->text(), Q(given));
  showPage(MainWindow::PageSettings);
  click("butSaveSettings");
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
  EXPECT_EQ(dm->ServerURL(), given) << "saving keeps the address in use";
  // Saving without changes stores the address from the command line into the stored settings.
  EXPECT_EQ(dm->GlobalConfig->fServerURL, given);
}

TEST_F(OnlinePagesTest, InvalidServerAddressOrCaFileIsRefusedWithAClearMessage) {
  // A plain text file standing in for a certificate file.
  const std::filesystem::path notPem = std::filesystem::path(temp.path()) / "not-a-certificate.txt";
  std::ofstream(notPem) << "hello\n";
  struct Case {
    const char* server;
    std::string caFile;
    const char* instruction;
  };
  // The address must be https with a host: wrong syntax, ftp, http and an empty host are all
  // refused. An empty address is allowed, and the CA cases try a missing file, a non-certificate
  // file and a folder.
  const Case cases[] = {
      {"htp:/bad address", "", "Adresu serveru nelze použít!"},
      {"ftp://b2b.example.test/TonvelTARVO/bin", "", "Adresu serveru nelze použít!"},
      {"http://b2b.example.test/TonvelTARVO/bin", "", "Adresu serveru nelze použít!"},
      {"https:///no-host", "", "Adresu serveru nelze použít!"},
      {"", "/nonexistent/folder/ca.pem", "Soubor certifikační autority nelze použít!"},
      {"", notPem.string(), "Soubor certifikační autority nelze použít!"},
      {"", temp.path().string(), "Soubor certifikační autority nelze použít!"},
  };
  showPage(MainWindow::PageSettings);
  // The values from before the loop are what every refused save must leave untouched.
  const std::string serverBefore = dm->ServerURL();
  const std::string caBefore = dm->GlobalConfig->fCaFile;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server) + " | " + c.caFile);
    dialogs->clear();
    auto* eServer = main<QLineEdit>("eServer");
    eServer->clear();
    QTest::keyClicks(eServer, c.server);
    auto* eCaFile = main<QLineEdit>("eCaFile");
    eCaFile->clear();
    QTest::keyClicks(eCaFile, Q(c.caFile));
    // The box is flipped before each save so the test can see that even checkbox changes are
    // dropped. The click after the checks flips it back, so each case starts from the same state.
    QTest::mouseClick(main<QCheckBox>("chShowDPH"), Qt::LeftButton, {}, QPoint(6, 8));
    click("butSaveSettings");
    ASSERT_EQ(dialogs->count(), 1u);
    // instruction is the dialog's headline. It tells an address error apart from a CA file error.
    EXPECT_EQ(dialogs->last().instruction, c.instruction);
    EXPECT_EQ(dialogs->last().footer, "Uložení nastavení");
    // Nothing of the page was kept.
    EXPECT_EQ(dm->ServerURL(), serverBefore);
    EXPECT_EQ(dm->GlobalConfig->fCaFile, caBefore);
    EXPECT_FALSE(dm->GlobalConfig->fColumnsHideDPH);
    QTest::mouseClick(main<QCheckBox>("chShowDPH"), Qt::LeftButton, {}, QPoint(6, 8));
  }
  // The demo server still answers: the connection was not touched.
  EXPECT_TRUE(login("demo")) << lastDialogText();
}

TEST_F(OnlinePagesTest, ImportPageRemindsOfRememberingTheChoicesUntilTheyAre) {
  // The order false then true matters. Each pass starts from whatever the previous pass left on
  // the settings page.
  for (const bool remember : {false, true}) {
    SCOPED_TRACE(remember);
    showPage(MainWindow::PageSettings);
    auto* box = main<QCheckBox>("chInitImpExp");
    // Showing the page closes its groups, so every pass has to open the import group again.
    QTest::mouseClick(main<QAbstractButton>("grSettingsImpExpHeader"), Qt::LeftButton);
    // The box is clicked only when it differs, so it ends at remember either way. Nothing is
    // saved, so the balloon follows the box itself.
    if (box->isChecked() != remember) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_EQ(box->isChecked(), remember);
    showPage(MainWindow::PageImport);
    // The reminder is shown exactly when the choices are not remembered.
    EXPECT_EQ(window->balloon().isVisible(), !remember);
    if (!remember) {
      EXPECT_EQ(window->balloon().text(),
                "Volby pro Import/Export lze uložit skrze \"Pamatovat nastavení\" v záložce \"Nastavení\"");
    }
  }
}

TEST_F(OnlinePagesTest, CustomerPageIsHiddenWithItsGroupsClosed) {
  // A fresh window with no login hides the customer tab, yet its group headers can still be found
  // and all start closed.
  EXPECT_FALSE(main<QTabWidget>("pgcMain")->isTabVisible(MainWindow::PageCustomer));
  for (const char* name : {"grCustomerBaseHeader", "grCustomerNetworksHeader", "grCustomerPricesHeader"})
    EXPECT_FALSE(main<QAbstractButton>(name)->isChecked()) << name;
  EXPECT_EQ(main<QAbstractButton>("grCustomerBaseHeader")->text(), "Základní data");
}

// Overdue invoices are coloured by how late they are, their delay in bold;
// other customers' documents are grey and italic; a list without these columns is
// shown plainly.
TEST(DocumentRowStyleTest, RowsAreColouredByTheirOverdueGroup) {
  // Prodleni is created but never filled, so only the field name passed in decides bolding.
  TMemTable t;
  t.CreateField(ftInteger, "Type");
  t.CreateField(ftInteger, "CDo");
  t.CreateField(ftInteger, "Skupina");
  t.CreateField(ftInteger, "Prodleni");
  t.Open();
  struct Case {
    int type, cdo, group;
    const char* field;
    int64_t background, foreground;
    bool bold;
  };
  // DocumentRowStyle is called with type 102 and CDo 7. For those rows, Skupina 1, 2 and 3 each
  // give their own background on any field, and bold only on Prodleni. Group 0 gives nothing,
  // group 9 gives bold only, and a type-2 row is plain. A CDo-8 row keeps its group background and
  // turns grey and italic.
  const Case cases[] = {
      {102, 7, 0, "Prodleni", -1, -1, false},      {102, 7, 1, "Prodleni", 0xFFE4B5, -1, true},
      {102, 7, 2, "Doklad", 0xFFA500, -1, false},   {102, 7, 3, "Prodleni", 0xFF4500, -1, true},
      {102, 7, 9, "Prodleni", -1, -1, true},        {2, 7, 3, "Prodleni", -1, -1, false},
      {102, 8, 1, "Doklad", 0xFFE4B5, 0x808080, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.cdo) + "/" + std::to_string(c.group) + "/" + c.field);
    // DocumentRowStyle takes the table rather than a row, so each case relies on the row just
    // posted being the current one.
    t.Append();
    t.FieldByName("Type").SetAsInteger(c.type);
    t.FieldByName("CDo").SetAsInteger(c.cdo);
    t.FieldByName("Skupina").SetAsInteger(c.group);
    t.Post();
    const TCellStyle style = DocumentRowStyle(t, c.field, 102, 7);
    EXPECT_EQ(style.background, c.background);
    EXPECT_EQ(style.foreground, c.foreground);
    EXPECT_EQ(style.bold, c.bold);
    EXPECT_EQ(style.italic, c.cdo != 7) << "other customers' rows are grey and italic";
  }
  // A table with no Type, CDo or Skupina fields gets neither colour nor bold, even on Prodleni.
  TMemTable plain;
  plain.CreateField(ftInteger, "Prodleni");
  plain.Open();
  plain.Append();
  plain.Post();
  const TCellStyle style = DocumentRowStyle(plain, "Prodleni", 102, 7);
  EXPECT_EQ(style.background, -1);
  EXPECT_FALSE(style.bold);
}

} // namespace
} // namespace tonvel::test
