// The drafts, archive and import/export pages against the demo server: a
// draft saved from the cart comes back and goes away, a sent order is
// archived, opens and is reordered through the merge preview, an import
// shows its unknown lines before anything enters the cart, the export
// writes the chosen file, and the choices survive a restart.
#include "client/core/GlobalConfig.h"
#include "client/DemoServerFixture.h"
#include "client/orders/TpOrderHead.h"
#include "common/AppPaths.h"
#include "ui/main/CartPage.h"
#include "ui/main/MainWindow.h"
#include "ui/orders/BackupPage.h"
#include "ui/orders/HistoryPage.h"
#include "ui/orders/ImportExportPage.h"
#include "ui/UiTestSupport.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <map>
#include <set>

namespace tonvel::test {
namespace {

// Each test starts with the main window open, "demo" logged in and the dialog log empty, so dialog
// counts start from zero.
class SavedOrderPagesTest : public DemoServerFixture {
protected:
  void SetUp() override {
    DemoServerFixture::SetUp();
    openWindow();
    ASSERT_TRUE(login("demo"));
    dialogs->clear();
  }
  void TearDown() override {
    // The window is built on *dm, so it goes before the base fixture tears down.
    window.reset();
    DemoServerFixture::TearDown();
  }

  // Also called after a simulated restart to build a fresh window over the restarted client.
  void openWindow() {
    window = std::make_unique<MainWindow>(*dm, CommandLine{});
    window->resize(1200, 800);
    window->show();
    window->runStartSequence();
  }

  // Child of the main window by object name.
  template <class T>
  T* main(const char* name) {
    return Child<T>(window.get(), name);
  }
  // Lets queued events and signals run so the page, grid and status bar are up to date before the
  // next check.
  static void settle() { QCoreApplication::processEvents(); }
  // A failed ASSERT here returns only from this helper, not from the calling test.
  static void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
  }

  // The page's tab, clicked as a user would.
  void openPage(MainWindow::Page page) {
    // The Page value is the tab index; the click lands on the tab's centre, and the assert checks
    // the page really switched.
    QTabBar* bar = main<QTabWidget>("pgcMain")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    settle();
    ASSERT_EQ(main<QTabWidget>("pgcMain")->currentIndex(), page);
  }

  // Moves n rows past the first product, sets its quantity and returns its Cis so the caller can
  // tell what was ordered.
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
  // The first two products with 2 and 3 pieces; the recalculation puts them into vtProductOrder,
  // giving the two-item carts the tests expect.
  void fillCart() {
    orderNth(0, 2);
    orderNth(1, 3);
    dm->RecalcOrder(false, false, true);
    settle();
  }
  // Keyed by Cis, so comparisons ignore the cart's row order.
  std::map<int32_t, int32_t> cartQuantities() {
    std::map<int32_t, int32_t> out;
    TMemTable& t = dm->vtProductOrder;
    for (t.First(); !t.Eof(); t.Next()) out[t.FieldByName("Cis").AsInteger()] = t.FieldByName("Mnoz").AsInteger();
    return out;
  }

  // Looks the column up by header title, so column order and hidden columns don't matter. An
  // unknown title fails the test and yields an empty string.
  static QString cell(QAbstractItemView* grid, int row, const QString& title) {
    QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == title) return m->data(m->index(row, c)).toString();
    ADD_FAILURE() << "no column " << title.toStdString();
    return {};
  }
  // Clicks the centre of the row's second cell, the way a user selects a row.
  static void clickRow(QAbstractItemView* grid, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
  }

  // Replaces the cart's description and saves; the tests then expect the cart emptied and one more
  // draft.
  void saveDraft(const char* description) {
    auto* desc = Child<QLineEdit>(&window->cartPage(), "eOrderDesc");
    desc->clear();
    QTest::keyClicks(desc, description);
    click(Child<QPushButton>(&window->cartPage(), "butUlozit"));
    settle();
  }

  // The handler ticks the agreement and sends. The empty cart afterwards proves the order went
  // through, and the dialog log is cleared for the caller.
  void sendCart() {
    WhenModal([](QWidget* dialog) {
      QTest::mouseClick(Child<QCheckBox>(dialog, "chSouhlas"), Qt::LeftButton);
      QTest::mouseClick(Child<QPushButton>(dialog, "butObjednat"), Qt::LeftButton);
    });
    click(Child<QPushButton>(&window->cartPage(), "butObjednat"));
    settle();
    ASSERT_EQ(dm->vtProductOrder.RecordCount(), 0) << lastDialogText();
    dialogs->clear();
  }

  // Picks `file` in the page's file dialog opened by `button`.
  static void chooseFile(QPushButton* button, const QString& file) {
    // Fills in Qt's widget-based file dialog as a user would, folder first, then the name field by
    // its object name, then Return, which must accept and close it.
    WhenModal([file](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->setDirectory(QFileInfo(file).absolutePath());
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->setText(QFileInfo(file).fileName());
      QTest::keyClick(name, Qt::Key_Return);
      EXPECT_FALSE(dialog->isVisible());
    });
    click(button);
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(SavedOrderPagesTest, DraftSavedFromTheCartLoadsBackAndIsDeleted) {
  fillCart();
  const auto ordered = cartQuantities();
  saveDraft("Stavba Nitra");
  // Saving a draft empties the cart.
  ASSERT_EQ(dm->vtProductOrder.RecordCount(), 0) << lastDialogText();

  openPage(MainWindow::PageBackup);
  auto* grid = main<DataGrid>("xgBackup");
  ASSERT_EQ(grid->model()->rowCount(), 1);
  EXPECT_EQ(cell(grid, 0, "Popis"), "Stavba Nitra");
  EXPECT_EQ(cell(grid, 0, "Typ"), "Rozpracovaná objednávka");
  EXPECT_EQ(cell(grid, 0, "Položek"), "2");

  bool cartEmptyWhilePreviewed = false;
  WhenModal([&](QWidget* preview) {
    EXPECT_EQ(preview->objectName(), "MergePreviewWindow");
    EXPECT_EQ(Child<QTableWidget>(preview, "xgPreview")->rowCount(), 2);
    // Recorded while the preview is up: the cart is still empty then, so nothing merges before
    // confirming.
    cartEmptyWhilePreviewed = dm->vtProductOrder.RecordCount() == 0;
    QTest::mouseClick(Child<QPushButton>(preview, "butMergeConfirm"), Qt::LeftButton);
  });
  clickRow(grid, 0);
  click(main<QPushButton>("butBackupLoadCurrent"));
  settle();

  EXPECT_TRUE(cartEmptyWhilePreviewed);
  // The cart was empty, so loading asked nothing.
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();  // an empty cart asks nothing
  EXPECT_EQ(cartQuantities(), ordered);
  EXPECT_EQ(main<QTabWidget>("pgcMain")->currentIndex(), MainWindow::PageOrder);
  EXPECT_EQ(Child<QLineEdit>(&window->cartPage(), "eOrderDesc")->text(), "Stavba Nitra");
  // This status says the draft was loaded and its backup will be deleted once the order is sent.
  EXPECT_EQ(main<QLabel>("spStatusText")->text(),
            "Objednávka byla načtena jako rozpracovaná a po odeslání bude její záloha smazána (standardní režim)");
  EXPECT_EQ(main<QLabel>("spStatusText")->palette().color(QPalette::WindowText), UiColor::Navy);

  openPage(MainWindow::PageBackup);
  clickRow(grid, 0);
  click(main<QPushButton>("butBackupDeleteCurrent"));
  settle();
  // The default answer to the one question confirms the delete, and the grid becomes empty.
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Smazat objednávku?");
  EXPECT_EQ(dialogs->last().footer, "Smazání objednávky");
  EXPECT_EQ(grid->model()->rowCount(), 0);

  // Nothing left: "Smazat všechny" asks nothing.
  click(main<QPushButton>("butBackupDeleteAll"));
  EXPECT_EQ(dialogs->count(), 1u);
}

TEST_F(SavedOrderPagesTest, SavingADraftSaysSoAndEnterOnTheDraftsOrArchiveLoadsTheOrder) {
  fillCart();
  const auto ordered = cartQuantities();
  saveDraft("Stavba Nitra");
  ASSERT_EQ(dm->vtProductOrder.RecordCount(), 0) << lastDialogText();
  EXPECT_TRUE(main<QLabel>("spStatusText")->text().startsWith("Košík byl uložen jako rozpracovaná objednávka"))
      << main<QLabel>("spStatusText")->text().toStdString();

  // Drafts first, then the archive. Before the archive round the cart, reloaded from the draft, is
  // sent so that a history row exists.
  for (const auto page : {MainWindow::PageBackup, MainWindow::PageHistory}) {
    if (page == MainWindow::PageHistory) {
      sendCart();
      ASSERT_GT(dm->vtHistory.RecordCount(), 0) << lastDialogText();
    }
    openPage(page);
    auto* grid = page == MainWindow::PageBackup ? main<DataGrid>("xgBackup") : main<DataGrid>("xgHistory");
    ASSERT_GT(grid->model()->rowCount(), 0);
    grid->setFocus();
    // Focus and a current row, so Return reaches the grid and acts on that row.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    bool previewed = false;
    WhenModal([&](QWidget* preview) {
      previewed = preview->objectName() == "MergePreviewWindow";
      // Enter on the preview confirms: its default button.
      QTest::keyClick(preview->focusWidget() ? preview->focusWidget() : preview, Qt::Key_Return);
    });
    QTest::keyClick(grid, Qt::Key_Return);
    settle();
    EXPECT_TRUE(previewed) << "Enter on the grid loads the order";
    // Each round reproduces the quantities first ordered: from the draft, then from the sent
    // order.
    EXPECT_EQ(cartQuantities(), ordered);
  }
}

TEST_F(SavedOrderPagesTest, LoadingIntoAFullCartAsksAndThePreviewDecidesAboutDuplicates) {
  fillCart();
  const auto ordered = cartQuantities();
  saveDraft("Opakovana");
  // The cart now holds the same two products and quantities as the draft, so both lines are
  // duplicates.
  fillCart();  // the same products again: both are duplicates of the draft
  openPage(MainWindow::PageBackup);
  auto* grid = main<DataGrid>("xgBackup");
  clickRow(grid, 0);

  // No to the question: nothing is previewed, nothing changes.
  dialogs->queueAnswer(DialogResultNo);
  click(main<QPushButton>("butBackupLoadCurrent"));
  settle();
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Košík není prázdný!");
  EXPECT_EQ(dialogs->last().content, "Přejete si načíst rozpracovanou objednávku a přidat položky do košíku?");
  EXPECT_EQ(dialogs->last().footer, "Načtení rozpracované objednávky");
  EXPECT_EQ(cartQuantities(), ordered);

  struct Case {
    const char* choice;
    int factor;  // cart quantity after the merge, in multiples of the draft's
  };
  // Keep leaves the cart's quantity (factor 1); Add sums cart and draft, doubling it. Add is
  // preselected.
  for (const Case& c : {Case{"rbDuplicatesKeep", 1}, Case{"rbDuplicatesAdd", 2}}) {
    SCOPED_TRACE(c.choice);
    openPage(MainWindow::PageBackup);
    clickRow(grid, 0);
    WhenModal([&](QWidget* preview) {
      auto* lines = Child<QTableWidget>(preview, "xgPreview");
      ASSERT_EQ(lines->rowCount(), 2);
      // Column 10 holds the per-line change note, headed "Změna" in the archive preview.
      EXPECT_TRUE(lines->item(0, 10)->text().startsWith("Již v košíku"));
      EXPECT_TRUE(Child<QRadioButton>(preview, "rbDuplicatesAdd")->isChecked());
      QTest::mouseClick(Child<QRadioButton>(preview, c.choice), Qt::LeftButton);
      QTest::mouseClick(Child<QPushButton>(preview, "butMergeConfirm"), Qt::LeftButton);
    });
    click(main<QPushButton>("butBackupLoadCurrent"));
    settle();
    std::map<int32_t, int32_t> expected = ordered;
    for (auto& [cis, qty] : expected) qty *= c.factor;
    EXPECT_EQ(cartQuantities(), expected);
    // A draft merged into another cart becomes a new order.
    EXPECT_EQ(dm->CurrentBackupID, 0);
    // Reset and refill, so each case starts from the same duplicate cart.
    dm->ResetOrder();
    fillCart();
  }
}

TEST_F(SavedOrderPagesTest, UnreadableDraftIsReportedAndTheCartStays) {
  fillCart();
  saveDraft("Poskozena");
  dm->vtBackup.First();
  // Overwrites the draft's file with truncated JSON text.
  WriteText(Paths().OrdersDir + dm->vtBackup.FieldByName("FileName").AsString(), "{ nedokonceny");
  openPage(MainWindow::PageBackup);
  clickRow(main<DataGrid>("xgBackup"), 0);
  click(main<QPushButton>("butBackupLoadCurrent"));
  settle();
  ASSERT_GE(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Načtení souboru se nezdařilo!");
  // Loading fails: the cart stays empty and the drafts page stays open.
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0);
  EXPECT_EQ(main<QTabWidget>("pgcMain")->currentIndex(), MainWindow::PageBackup);
}

TEST_F(SavedOrderPagesTest, SentOrderIsArchivedAndItsDocumentOpens) {
  fillCart();
  // Typed before sending, so the archive row shows it as its description.
  QTest::keyClicks(Child<QLineEdit>(&window->cartPage(), "eOrderDesc"), "Archiv");
  sendCart();

  openPage(MainWindow::PageHistory);
  auto* grid = main<DataGrid>("xgHistory");
  ASSERT_EQ(grid->model()->rowCount(), 1);
  EXPECT_EQ(cell(grid, 0, "Popis"), "Archiv");
  const QString number = cell(grid, 0, "Číslo");
  EXPECT_FALSE(number.isEmpty());
  EXPECT_EQ(cell(grid, 0, "Položek"), "2");

  clickRow(grid, 0);
  // The document goes through the launcher, which records the path it was asked to open.
  click(main<QPushButton>("butHistoryDocument"));
  dm->vtHistory.First();
  const std::string file = Paths().OrdersDir + dm->vtHistory.FieldByName("FileName").AsString();
  ASSERT_FALSE(launcher->opened().empty());
  EXPECT_EQ(launcher->opened().back(), file);
  // The archive file is named after its row and the order number, slashes made dashes.
  EXPECT_EQ(Q(file).section('/', -1), QString::number(dm->vtHistory.FieldByName("ID").AsInteger()) + "-" +
                                           QString(number).replace('/', '-') + ".txt");
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(SavedOrderPagesTest, ReorderShowsWhatChangedAndMergesOnlyWhenConfirmed) {
  fillCart();
  const auto ordered = cartQuantities();
  sendCart();

  // Since the order: the first product got dearer (it was ordered for a
  // cent) and the second left the offer.
  dm->vtHistory.First();
  const std::string file = Paths().OrdersDir + dm->vtHistory.FieldByName("FileName").AsString();
  std::string error;
  std::optional<TpOrderHead> head = TpOrderHead::CreateFromJson(ReadText(file), error);
  ASSERT_TRUE(head) << error;
  ASSERT_EQ(head->OrderItems.size(), 2u);
  // Stored at a cent, so today's price is higher and the line reports a price rise; the preview
  // still shows the stored price.
  const Currency stored = Currency::parse("0.01");
  head->OrderItems[0].ItemPrice = stored;
  // An ID with no product, so the line is shown as no longer offered and counted as skipped.
  head->OrderItems[1].ItemID = 99999999;
  head->OrderItems[1].ItemName = "Lak zrusen";
  WriteText(file, head->ToJson());
  const int32_t kept = head->OrderItems[0].ItemID;

  openPage(MainWindow::PageHistory);
  auto* grid = main<DataGrid>("xgHistory");
  // The same row twice: cancelling must leave the cart empty and stay on the archive, confirming
  // then merges.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    clickRow(grid, 0);
    WhenModal([&](QWidget* preview) {
      EXPECT_EQ(preview->windowTitle(), "Náhled načtení odeslané objednávky");
      auto* lines = Child<QTableWidget>(preview, "xgPreview");
      ASSERT_EQ(lines->rowCount(), 2);
      EXPECT_EQ(lines->horizontalHeaderItem(10)->text(), "Změna");
      EXPECT_TRUE(lines->item(0, 10)->text().startsWith("Cena vzrostla o ")) << lines->item(0, 10)->text().toStdString();
      EXPECT_EQ(lines->item(0, 7)->text(), MoneyText(stored));
      EXPECT_EQ(lines->item(1, 10)->text(), "Položka již není v nabídce");
      EXPECT_EQ(lines->item(1, 3)->text(), "Lak zrusen");
      EXPECT_TRUE(Child<QLabel>(preview, "lPreviewSummary")->text().contains("vynecháno: 1"));
      EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0);
      QTest::mouseClick(Child<QPushButton>(preview, confirm ? "butMergeConfirm" : "butMergeCancel"),
                        Qt::LeftButton);
    });
    click(main<QPushButton>("butHistoryLoadCurrent"));
    settle();
    // The cart was empty both times, so no question was asked.
    EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
    if (!confirm) {
      EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0);
      EXPECT_EQ(main<QTabWidget>("pgcMain")->currentIndex(), MainWindow::PageHistory);
    }
  }
  // Only the product still offered is merged, at its original quantity.
  EXPECT_EQ(cartQuantities(), (std::map<int32_t, int32_t>{{kept, ordered.at(kept)}}));
  EXPECT_EQ(main<QLabel>("spStatusText")->text(),
            "Objednávka byla načtena jako kopie historické (již odeslané) objednávky. Nevytvářejte duplicitní "
            "objednávky!");
  EXPECT_EQ(main<QTabWidget>("pgcMain")->currentIndex(), MainWindow::PageOrder);
}

TEST_F(SavedOrderPagesTest, EveryListKeepsTheColumnsTheCustomerHidAcrossARestart) {
  struct Case {
    MainWindow::Page page;
    const char* grid;
  };
  const Case cases[] = {{MainWindow::PageBackup, "xgBackup"},
                        {MainWindow::PageHistory, "xgHistory"},
                        {MainWindow::PageDocList, "xgDocList"},
                        {MainWindow::PageSaldo, "xgSaldo"}};
  // Hides the grid's first column through the header's context menu, whose entries carry the
  // column titles.
  const auto hideFirstColumn = [&](DataGrid* grid) {
    const QString title = grid->model()->headerData(0, Qt::Horizontal).toString();
    WhenColumnMenu([&](QMenu* menu) {
      QAction* column = MenuAction(menu, title);
      ASSERT_NE(column, nullptr) << title.toStdString();
      column->trigger();
    });
    // Emitting the header's signal at a point stands in for a right click; WhenColumnMenu handles
    // the menu that opens.
    emit grid->horizontalHeader()->customContextMenuRequested(QPoint(5, 5));
    settle();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    openPage(c.page);
    hideFirstColumn(main<DataGrid>(c.grid));
    EXPECT_TRUE(main<DataGrid>(c.grid)->isColumnHidden(0));
  }

  window.reset();
  // The old window is destroyed first, so the client writes its settings before the new one reads
  // them.
  startClient();  // the settings are written when the program ends
  openWindow();
  ASSERT_TRUE(login("demo"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    openPage(c.page);
    EXPECT_TRUE(main<DataGrid>(c.grid)->isColumnHidden(0)) << "the arrangement came back";
  }
  // Orders and invoices list other columns: hiding one of the orders' leaves the invoices' alone.
  auto* type = main<QComboBox>("coDocType");
  // Switching to invoices shows a different set of columns, whose first column stays visible.
  type->setCurrentIndex(type->findData(TMainDM::DocTypeInvoices));
  emit type->activated(type->currentIndex());
  settle();
  EXPECT_FALSE(main<DataGrid>("xgDocList")->isColumnHidden(0));

  // Another customer on the same computer kept none: the default arrangement.
  ASSERT_TRUE(login("ceny"));
  settle();
  for (const char* grid : {"xgBackup", "xgHistory"}) EXPECT_FALSE(main<DataGrid>(grid)->isColumnHidden(0)) << grid;
}

class ImportExportTest : public SavedOrderPagesTest {
protected:
  // Bar codes of the first `n` products that have one.
  std::vector<std::pair<std::string, int32_t>> barcodes(size_t n) {
    std::vector<std::pair<std::string, int32_t>> out;
    std::set<int32_t> seen;
    TMemTable& b = dm->vtBarcode;
    for (b.First(); !b.Eof() && out.size() < n; b.Next()) {
      const int32_t cis = b.FieldByName("Cis").AsInteger();
      if (cis > 0 && seen.insert(cis).second && dm->SyncProductLink(cis, false, false, false))
        out.emplace_back(b.FieldByName("EAN").AsString(), cis);
    }
    return out;
  }
  // Always the same name in the temp folder, so each call overwrites the previous file.
  QString importFile(const std::string& text) {
    const std::string file = temp.path().string() + "/objednavka.csv";
    WriteText(file, text);
    return Q(file);
  }
};

TEST_F(ImportExportTest, ImportShowsUnknownLinesAndMergesTheRestOnlyAfterConfirmation) {
  const auto codes = barcodes(2);
  ASSERT_EQ(codes.size(), 2u);
  // Three quoted "code";"quantity" lines ending in CRLF; the middle code is expected to be
  // unknown.
  const QString file = importFile("\"" + codes[0].first + "\";\"4\"\r\n\"9999999999994\";\"1\"\r\n\"" +
                                  codes[1].first + "\";\"3\"\r\n");
  openPage(MainWindow::PageImport);
  // The page's default line type and format, which this file matches.
  EXPECT_EQ(main<QComboBox>("coImportLineType")->currentText(), "\"EAN\",\"Množství\"");
  EXPECT_EQ(main<QComboBox>("coImportFormat")->currentData().toInt(), 3);
  chooseFile(main<QPushButton>("butSelectImportFile"), file);
  EXPECT_EQ(main<QLineEdit>("eImportFileName")->text(), file);

  WhenModal([&](QWidget* preview) {
    auto* lines = Child<QTableWidget>(preview, "xgPreview");
    ASSERT_EQ(lines->rowCount(), 3);
    EXPECT_EQ(lines->item(1, 1)->text(), "9999999999994");
    EXPECT_EQ(lines->item(1, 10)->text(), "Položka nebyla podle klíče nalezena");
    // Column 5 is the quantity.
    EXPECT_EQ(lines->item(0, 5)->text(), "4");
    EXPECT_EQ(lines->item(0, 10)->text().contains("Již v košíku"), false);
    EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0);
    QTest::mouseClick(Child<QPushButton>(preview, "butMergeConfirm"), Qt::LeftButton);
  });
  click(main<QPushButton>("butImportFile"));
  settle();

  // The two known lines are merged and the unknown one is dropped.
  EXPECT_EQ(cartQuantities().size(), 2u);
  EXPECT_EQ(cartQuantities()[codes[0].second], 4);
  ASSERT_EQ(dialogs->count(), 1u);
  // The dropped line is reported once, and the error log opens through the launcher.
  EXPECT_EQ(dialogs->last().instruction, "Některé položky nebyly importovány!");
  ASSERT_FALSE(launcher->opened().empty());
  EXPECT_EQ(launcher->opened().back(), Paths().OrdersDir + "ErrorLog.txt");
  EXPECT_EQ(main<QTabWidget>("pgcMain")->currentIndex(), MainWindow::PageOrder);
}

TEST_F(ImportExportTest, AnImportIntoALoadedDraftSaysTheDraftStaysAndItDoes) {
  fillCart();
  saveDraft("Stavba Nitra");
  ASSERT_EQ(dm->vtBackup.RecordCount(), 1);
  const auto confirmPreview = [] {
    WhenModal([](QWidget* preview) { QTest::mouseClick(Child<QPushButton>(preview, "butMergeConfirm"), Qt::LeftButton); });
  };
  openPage(MainWindow::PageBackup);
  clickRow(main<DataGrid>("xgBackup"), 0);
  // Loading the draft through the confirmed preview leaves a non-zero CurrentBackupID.
  confirmPreview();
  click(main<QPushButton>("butBackupLoadCurrent"));
  settle();
  ASSERT_NE(dm->CurrentBackupID, 0);

  const auto codes = barcodes(3);
  ASSERT_EQ(codes.size(), 3u);
  openPage(MainWindow::PageImport);
  main<QLineEdit>("eImportFileName")->setText(importFile("\"" + codes[2].first + "\";\"1\"\r\n"));
  confirmPreview();
  click(main<QPushButton>("butImportFile"));
  settle();
  const QString status = main<QLabel>("spStatusText")->text();
  // An import into the loaded draft keeps the draft after sending; the status line must say so.
  EXPECT_FALSE(status.contains("bude její záloha smazána")) << status.toStdString();
  EXPECT_TRUE(status.contains("zůstane po odeslání uložena")) << status.toStdString();

  sendCart();
  EXPECT_EQ(dm->vtBackup.RecordCount(), 1) << "the draft stays, as the status line said";
}

TEST_F(ImportExportTest, FileDialogIsCzechAndStartsInTheDocumentsThenWhereTheLastFileWas) {
  openPage(MainWindow::PageImport);
  // Created if missing, so the dialog can start in it.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QDir().mkpath(documents);
  QString started, cancel;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    started = dialog->directory().absolutePath();
    // A "Zrušit" button shows Qt's own texts are translated.
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text().contains("Zrušit")) cancel = b->text();
    dialog->reject();
  });
  QTest::mouseClick(main<QPushButton>("butSelectImportFile"), Qt::LeftButton);
  EXPECT_EQ(started, QDir(documents).absolutePath()) << "not the program's folder";
  EXPECT_FALSE(cancel.isEmpty()) << "Qt's own buttons speak Czech";

  const QString file = importFile("\"1\";\"1\"\r\n");
  // The export dialog then starts in the folder the import file came from, so the last folder is
  // shared.
  chooseFile(main<QPushButton>("butSelectImportFile"), file);
  WhenModal([&](QWidget* modal) {
    started = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
    qobject_cast<QFileDialog*>(modal)->reject();
  });
  QTest::mouseClick(main<QPushButton>("butSelectExportFile"), Qt::LeftButton);
  EXPECT_EQ(started, QFileInfo(file).absolutePath()) << "the folder used last";
}

TEST_F(ImportExportTest, CancelledPreviewChangesNothing) {
  const auto codes = barcodes(1);
  ASSERT_EQ(codes.size(), 1u);
  fillCart();
  // An arbitrary ID, checked afterwards to show cancelling left it alone.
  dm->CurrentBackupID = 7;
  const auto before = cartQuantities();
  const QString file = importFile("\"" + codes[0].first + "\";\"5\"\r\n");
  openPage(MainWindow::PageImport);
  main<QLineEdit>("eImportFileName")->setText(file);
  WhenModal([](QWidget* preview) {
    QTest::mouseClick(Child<QPushButton>(preview, "butMergeCancel"), Qt::LeftButton);
  });
  click(main<QPushButton>("butImportFile"));
  settle();
  EXPECT_EQ(cartQuantities(), before);
  EXPECT_EQ(dm->CurrentBackupID, 7);
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
  // Nothing was merged, so no error log was opened.
  EXPECT_TRUE(launcher->opened().empty());
  EXPECT_EQ(main<QTabWidget>("pgcMain")->currentIndex(), MainWindow::PageImport);
}

TEST_F(ImportExportTest, MissingImportFileIsReportedWithoutAPreview) {
  openPage(MainWindow::PageImport);
  // The path does not exist; it is reported before any preview.
  main<QLineEdit>("eImportFileName")->setText(Q(temp.path().string() + "/neni.csv"));
  click(main<QPushButton>("butImportFile"));
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Načtení souboru se nezdařilo!");
  EXPECT_EQ(dialogs->last().footer, "Import objednávky");
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0);
}

TEST_F(ImportExportTest, ExportWritesTheFileTheUserChose) {
  fillCart();
  openPage(MainWindow::PageImport);
  // The default source is the cart, with its two items.
  EXPECT_EQ(main<QLineEdit>("eExportItems")->text(), "2");
  // The draft source with no draft: nothing to count.
  auto* source = main<QComboBox>("coExportSource");
  source->setFocus();
  // The next source has no draft loaded: no items and an unknown time. Up returns to the cart.
  QTest::keyClick(source, Qt::Key_Down);
  EXPECT_EQ(source->currentData().toInt(), 202);
  EXPECT_EQ(main<QLineEdit>("eExportItems")->text(), "0");
  EXPECT_EQ(main<QLineEdit>("eExportDateTime")->text(), "??:??:??");
  QTest::keyClick(source, Qt::Key_Up);

  // Toggles the header line on; the file below starts with it.
  click(main<QCheckBox>("chExportHeader"));
  const QString chosen = Q(temp.path().string() + "/kosik");
  chooseFile(main<QPushButton>("butSelectExportFile"), chosen);
  // The extension the file type asks for is added.
  EXPECT_EQ(main<QLineEdit>("eExportFileName")->text(), chosen + ".csv");
  click(main<QPushButton>("butExportFile"));
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Objednávka byla úspěšně exportována!");
  const std::string text = ReadText((chosen + ".csv").toStdString());
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "\"EAN\";\"Mnoz\"");
  // Header plus two items, each line ending in CRLF, makes 3 newlines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

TEST_F(ImportExportTest, RememberedChoicesComeBackAfterARestart) {
  struct Case {
    bool remember;
    int importLine, importFormat, exportLine;
    bool importHeader, utf8;
  };
  // First round: remember on, each import combo one step down, export at its last entry (index 2),
  // both boxes ticked. Second round: remember off, so everything is back at its defaults after the
  // restart.
  for (const Case& c : {Case{true, 1, 1, 2, true, true}, Case{false, 0, 0, 0, false, false}}) {
    SCOPED_TRACE(c.remember ? "remembered" : "not remembered");
    openPage(MainWindow::PageImport);
    // The user's choices, made with the keyboard.
    for (const char* name : {"coImportLineType", "coImportFormat"}) {
      main<QComboBox>(name)->setFocus();
      QTest::keyClick(main<QComboBox>(name), Qt::Key_Down);
    }
    main<QComboBox>("coExportLineType")->setFocus();
    QTest::keyClick(main<QComboBox>("coExportLineType"), Qt::Key_End);
    click(main<QCheckBox>("chImportHeader"));
    click(main<QCheckBox>("chExportUTF8"));
    // "Pamatovat nastavení" and "Uložit změny" on the settings page.
    openPage(MainWindow::PageSettings);
    click(main<QAbstractButton>("grSettingsImpExpHeader"));  // opens the group
    auto* remember = main<QCheckBox>("chInitImpExp");
    if (remember->isChecked() != c.remember)
      QTest::mouseClick(remember, Qt::LeftButton, {}, QPoint(6, remember->height() / 2));
    ASSERT_EQ(remember->isChecked(), c.remember);
    click(main<QPushButton>("butSaveSettings"));
    ASSERT_EQ(dm->GlobalConfig->fInitImpExp, c.remember) << lastDialogText();

    window.reset();
    // The settings are written when the old window ends, and the new client reads them on start.
    startClient();  // the settings are written when the program ends
    openWindow();
    ASSERT_TRUE(login("demo"));
    openPage(MainWindow::PageImport);
    EXPECT_EQ(main<QComboBox>("coImportLineType")->currentIndex(), c.importLine);
    EXPECT_EQ(main<QComboBox>("coImportFormat")->currentIndex(), c.importFormat);
    EXPECT_EQ(main<QComboBox>("coExportLineType")->currentIndex(), c.exportLine);
    EXPECT_EQ(main<QCheckBox>("chImportHeader")->isChecked(), c.importHeader);
    EXPECT_EQ(main<QCheckBox>("chExportUTF8")->isChecked(), c.utf8);
  }
}

} // namespace
} // namespace tonvel::test
