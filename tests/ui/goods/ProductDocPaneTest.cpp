// The product document pane and the price explanation in a host window with
// the product grid, against the demo server's document service: pictures of
// the product the user stops on, nothing while the user scrolls, the
// failure texts, paging through documents and opening a sheet.
#include "client/catalogue/PriceExplanation.h"
#include "client/DemoServerFixture.h"
#include "ui/goods/PriceExplanationPanel.h"
#include "ui/goods/ProductDocPane.h"
#include "ui/goods/ProductDocWorker.h"
#include "ui/main/CartPage.h"
#include "ui/main/MainWindow.h"
#include "ui/models/MemTableModel.h"
#include "ui/UiTestSupport.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"

#include <QBuffer>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tonvel::test {
namespace {

// Fixture that logs in as demo, loads the data and builds a host window with a read-only product
// grid beside a 280-pixel-wide document pane. With the poll interval at 0, a test drives the
// checks itself through PollProductDoc, so it decides exactly when the pane looks at the current
// row.
class ProductDocPaneTest : public DemoServerFixture {
protected:
  void SetUp() override {
    DemoServerFixture::SetUp();
    ASSERT_TRUE(login("demo")) << lastDialogText();
    // The grid columns are built from vtProduct, so login and ProcessGetData must both succeed
    // before the grid is set up.
    ASSERT_TRUE(dm->ProcessGetData()) << lastDialogText();
    // Clearing here makes later dialog counts see only what the test itself causes.
    dialogs->clear();
    host = std::make_unique<QWidget>();
    host->resize(900, 560);
    auto* layout = new QHBoxLayout(host.get());
    grid = new DataGrid(host.get());
    grid->setObjectName("xgProduct");
    grid->setupGrid(dm->vtProduct, DataGrid::Mode::ReadOnly);
    grid->buildGridColumns();
    layout->addWidget(grid, 1);
    pane = new ProductDocPane(*dm, host.get());
    pane->setFixedWidth(280);
    // The checks run when the test says, one per "tick".
    pane->SetPollInterval(0);
    layout->addWidget(pane);
    host->show();
    // Focus and key clicks reach the grid only once the window is really exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    // The grid starts on the first product, and settle lets it take that row as current before it
    // gets the focus.
    dm->vtProduct.First();
    settle();
    grid->setFocus();
  }
  void TearDown() override {
    // The grid and the pane are children of host and were built on *dm, so they are destroyed
    // before the fixture's own teardown runs.
    host.reset();
    DemoServerFixture::TearDown();
  }

  // One pass of the event loop, enough for a key click's row change to reach the grid and the
  // pane.
  static void settle() { QCoreApplication::processEvents(); }
  template <class T>
  T* pane_(const char* name) {
    return Child<T>(pane, name);
  }
  // Clicking, rather than setting the state, makes the pane react as it does to a user.
  void switchOn() {
    QTest::mouseClick(pane_<QCheckBox>("chRequestProductDoc"), Qt::LeftButton);
    ASSERT_TRUE(pane_<QCheckBox>("chRequestProductDoc")->isChecked());
  }
  // Two checks on the current row, then the fetch's outcome.
  void stopHere() {
    // The spy exists before the polls, so a productDocsShown emitted while waiting is still
    // counted.
    QSignalSpy shown(pane, &ProductDocPane::productDocsShown);
    // The first check only notes the row. The second finds the same row again and starts the
    // fetch, which is why its result must be true.
    pane->PollProductDoc();
    ASSERT_TRUE(pane->PollProductDoc()) << "the product settled";
    ASSERT_TRUE(shown.wait(20000));
  }
  void waitShown() {
    QSignalSpy shown(pane, &ProductDocPane::productDocsShown);
    ASSERT_TRUE(shown.wait(20000));
  }
  void down() {
    QTest::keyClick(grid, Qt::Key_Down);
    settle();
  }
  // Counts server log lines that fetched a picture. The log is read under logMutex, which guards
  // it.
  size_t pictureGets() {
    std::lock_guard lock(logMutex);
    return static_cast<size_t>(std::count_if(serverLog.begin(), serverLog.end(), [](const std::string& l) {
      return l.find("GET /pictures/") != std::string::npos;
    }));
  }
  size_t docLists() { return served("DocService.GetDocList"); }
  QWidget* currentPage() { return pane_<QStackedWidget>("pgcDocument")->currentWidget(); }
  // A hidden label reads as empty, so stale text left in it is never taken for a shown error.
  QString errorText() {
    auto* l = pane_<QLabel>("lProductDocError");
    return l->isVisible() ? l->text() : QString();
  }
  // Removes zero-width spaces, so a label is compared by its visible text.
  static QString plain(QString s) { return s.remove(QChar(0x200B)); }
  int32_t currentCis() { return dm->vtProduct.FieldByName("Cis").AsInteger(); }

  std::unique_ptr<QWidget> host;
  DataGrid* grid = nullptr;
  ProductDocPane* pane = nullptr;
};

// This test alone runs the pane's own check timer, so the fetch follows from moving the row and
// waiting.
TEST_F(ProductDocPaneTest, PicturesAppearForTheProductTheUserStopsOn) {
  EXPECT_FALSE(pane_<QWidget>("pgcDocument")->isVisible()) << "off until the box is checked";
  pane->SetPollInterval(ProductDocPane::CheckIntervalMs);
  switchOn();
  down();
  const int32_t cis = currentCis();
  waitShown();
  EXPECT_EQ(currentPage()->objectName(), "tabProductPicture");
  const QImage drawn = pane_<QLabel>("WebImage")->grab().toImage();
  // A white middle pixel would mean the label was left blank.
  EXPECT_NE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::white)) << "a picture is drawn";
  EXPECT_TRUE(pane_<QToolButton>("butProductDocObr")->isChecked());
  EXPECT_EQ(plain(pane_<QLabel>("lDocName")->text()), QString("%1-1.png").arg(cis));
  EXPECT_EQ(pane_<QLabel>("lDocType")->text(), "Obrázky");
  EXPECT_EQ(docLists(), 1u);
  // The product has two pictures, as the paging test shows, but showing the product fetches only
  // the first.
  EXPECT_EQ(pictureGets(), 1u) << "only the first picture is fetched";
}

TEST_F(ProductDocPaneTest, ScrollingFetchesNothingAndTheLastFetchedProductIsNotFetchedAgain) {
  switchOn();
  const int32_t first = currentCis();
  // Each row is current for a single check before the next Down, so none of them counts as
  // settled.
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(pane->PollProductDoc()) << "row " << i << " was current for one check only";
    down();
  }
  settle();
  EXPECT_EQ(docLists(), 0u);
  stopHere();
  EXPECT_EQ(docLists(), 1u);

  // Staying, and leaving for a moment and coming back, fetch nothing.
  EXPECT_FALSE(pane->PollProductDoc());
  // Up and back Down: each row is seen, but only the product fetched last is settled on again, and
  // it is not fetched twice.
  QTest::keyClick(grid, Qt::Key_Up);
  settle();
  EXPECT_FALSE(pane->PollProductDoc());
  down();
  EXPECT_FALSE(pane->PollProductDoc());
  EXPECT_FALSE(pane->PollProductDoc());
  EXPECT_EQ(docLists(), 1u);

  // Stopping on another product, then back on this one, fetches both.
  while (currentCis() != first) {
    QTest::keyClick(grid, Qt::Key_Up);
    settle();
  }
  stopHere();
  EXPECT_EQ(docLists(), 2u);
}

// Unchecking hides the pages and the paging button and stops every poll from fetching. Checking
// again shows the last answer without asking the server.
TEST_F(ProductDocPaneTest, UncheckingTheBoxStopsFetchingAndKeepsWhatIsShown) {
  switchOn();
  stopHere();
  QTest::mouseClick(pane_<QCheckBox>("chRequestProductDoc"), Qt::LeftButton);
  EXPECT_FALSE(pane_<QWidget>("pgcDocument")->isVisible());
  EXPECT_FALSE(pane_<QWidget>("butProductDocNext")->isVisible());
  down();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(pane->PollProductDoc());
  EXPECT_EQ(docLists(), 1u);
  QTest::mouseClick(pane_<QCheckBox>("chRequestProductDoc"), Qt::LeftButton);
  EXPECT_TRUE(pane_<QToolButton>("butProductDocObr")->isChecked()) << "the last answer stays";
}

TEST_F(ProductDocPaneTest, ASlowServerLeavesTheWindowResponsive) {
  switchOn();
  // Every server answer now waits 2000 ms.
  ScenarioSwitches slow;
  slow.delayMs = 2000;
  server->setScenario(slow);
  QSignalSpy shown(pane, &ProductDocPane::productDocsShown);
  pane->PollProductDoc();
  // The poll returns true while no list has been served yet, which shows the fetch runs without
  // blocking the event loop.
  ASSERT_TRUE(pane->PollProductDoc());
  // The check came back before the server answered, and the grid moves.
  EXPECT_EQ(docLists(), 0u);
  const int32_t before = currentCis();
  down();
  EXPECT_NE(currentCis(), before);
  ASSERT_TRUE(shown.wait(20000));
  EXPECT_EQ(currentPage()->objectName(), "tabProductPicture");
}

TEST_F(ProductDocPaneTest, AServerThatCannotBeReachedShowsTheConnectionText) {
  // A loopback port nobody listens on: bound, then released.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int port = ntohs(addr.sin_port);
  ::close(fd);
  dm->SetDocServerURL("https://127.0.0.1:" + std::to_string(port) + "/TonvelDocServer/bin");
  switchOn();
  stopHere();
  // A failed fetch falls back to the default page, shows the connection text in the pane and
  // disables the picture button.
  EXPECT_EQ(currentPage()->objectName(), "tabProductDefault");
  EXPECT_EQ(errorText(), "Vaše připojení selhalo, nebo server neodpovídá.");
  EXPECT_FALSE(pane_<QToolButton>("butProductDocObr")->isEnabled());
  EXPECT_EQ(dialogs->count(), 0u) << "no dialog for a failed fetch";
}

TEST_F(ProductDocPaneTest, PagingThroughEachKindOfDocument) {
  switchOn();
  stopHere();
  const int32_t cis = currentCis();
  auto* prev = pane_<QPushButton>("butProductDocPrev");
  auto* next = pane_<QPushButton>("butProductDocNext");
  // The product's two pictures: on the first, only Next is enabled; on the second, only Prev.
  EXPECT_FALSE(prev->isEnabled()) << "first picture";
  EXPECT_TRUE(next->isEnabled());
  QSignalSpy shown(pane, &ProductDocPane::productDocsShown);
  QTest::mouseClick(next, Qt::LeftButton);
  ASSERT_TRUE(shown.wait(20000));
  EXPECT_EQ(plain(pane_<QLabel>("lDocName")->text()), QString("%1-2.png").arg(cis));
  EXPECT_EQ(currentPage()->objectName(), "tabProductPicture");
  EXPECT_FALSE(next->isEnabled()) << "last picture";
  EXPECT_TRUE(prev->isEnabled());
  EXPECT_EQ(pictureGets(), 2u);

  // One row per document kind button: whether it is enabled, and if so the type label, file name
  // and page it must show.
  struct Kind {
    const char* button;
    bool enabled;
    const char* type;
    QString name;
    const char* page;
  };
  const Kind kinds[] = {
      {"butProductDocTech", true, "Technické listy", QString("%1.pdf").arg(cis), "tabProductDocument"},
      {"butProductDocBezp", true, "Bezpečnostní listy", QString("%1.pdf").arg(cis), "tabProductDocument"},
      {"butProductDocProh", false, "", "", ""},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.button);
    auto* b = pane_<QToolButton>(k.button);
    ASSERT_EQ(b->isEnabled(), k.enabled);
    // A disabled kind (here Prohlášení, with 0 documents) is only checked for being disabled.
    if (!k.enabled) continue;
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(pane_<QToolButton>("butProductDocObr")->isChecked()) << "one kind at a time";
    EXPECT_EQ(currentPage()->objectName(), k.page);
    EXPECT_EQ(pane_<QLabel>("lDocType")->text(), k.type);
    EXPECT_EQ(plain(pane_<QLabel>("lDocName")->text()), k.name);
    EXPECT_EQ(pane_<QLabel>("lDocFormat")->text(), ".pdf");
    EXPECT_FALSE(prev->isEnabled());
    EXPECT_FALSE(next->isEnabled()) << "a single sheet";
  }
  // The count labels give the number of documents of each kind, whatever kind is selected.
  EXPECT_EQ(pane_<QLabel>("lProductDocObr")->text(), "Obrázky: 2");
  EXPECT_EQ(pane_<QLabel>("lProductDocTech")->text(), "Technické listy: 1");
  EXPECT_EQ(pane_<QLabel>("lProductDocProh")->text(), "Prohlášení o shodě: 0");
  EXPECT_EQ(pane_<QLabel>("lProductDocSource")->text(), "Databáze: TARVO");

  // Back to the pictures: the first one again.
  QTest::mouseClick(pane_<QToolButton>("butProductDocObr"), Qt::LeftButton);
  ASSERT_TRUE(shown.wait(20000));
  EXPECT_EQ(plain(pane_<QLabel>("lDocName")->text()), QString("%1-1.png").arg(cis));
  EXPECT_EQ(currentPage()->objectName(), "tabProductPicture");
}

// The launcher stub records each URL it is asked to open. The sheet's URL is the server's document
// URL cut before "/TonvelDocServer", followed by "/sheets/<cis>.pdf".
TEST_F(ProductDocPaneTest, ADataSheetOpensThroughTheLauncher) {
  switchOn();
  stopHere();
  const int32_t cis = currentCis();
  QTest::mouseClick(pane_<QToolButton>("butProductDocTech"), Qt::LeftButton);
  QTest::mouseClick(pane_<QPushButton>("butShowDocument"), Qt::LeftButton);
  ASSERT_EQ(launcher->opened().size(), 1u);
  EXPECT_EQ(launcher->opened()[0], server->docUrl().substr(0, server->docUrl().find("/TonvelDocServer")) +
                                       "/sheets/" + std::to_string(cis) + ".pdf");
  EXPECT_EQ(dialogs->count(), 0u);
}

// What the document service sends as a picture is read only by the decoders
// of the formats pictures come in, and only up to a sane size.
TEST(ProductPictureTest, OnlyPngJpegGifAndWebpOfASaneSizeAreDecoded) {
  // Encodes an image in memory through a QBuffer and returns the bytes as the Bytes the decoder
  // takes.
  const auto encoded = [](const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return Bytes(bytes.begin(), bytes.end());
  };
  QImage swatch(32, 24, QImage::Format_RGB32);
  swatch.fill(Qt::darkCyan);
  struct Case {
    const char* what;
    Bytes data;
    bool decoded;
  };
  // BMP and XPM are formats Qt writes but the decoder must refuse. The too-wide PNG is
  // MaxPictureSide + 1 by 1 pixels. The last two cases are a PNG signature with no valid body, and
  // text.
  const Case cases[] = {
      {"png", encoded(swatch, "PNG"), true},
      {"jpeg", encoded(swatch, "JPEG"), true},
      {"bmp", encoded(swatch, "BMP"), false},
      {"xpm", encoded(swatch, "XPM"), false},
      {"png too wide", encoded(QImage(ProductDocWorker::MaxPictureSide + 1, 1, QImage::Format_Mono), "PNG"), false},
      {"png signature, broken body", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 1, 2, 3}, false},
      {"text", Bytes{'<', 's', 'v', 'g', '>'}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage image = ProductDocWorker::DecodePicture(c.data);
    // Decoded means a non-null image. A decoded picture must keep the swatch's 32×24 size.
    EXPECT_EQ(!image.isNull(), c.decoded);
    if (c.decoded) {
      EXPECT_EQ(image.size(), swatch.size());
    }
  }
}

// The price explanation of products and cart lines ends on the price their
// grids show.
class PriceExplanationWindowTest : public ProductDocPaneTest {};

// What the grid shows in `field`'s column of the current row.
QString shownCell(DataGrid* g, const char* field) {
  MemTableModel* m = g->tableModel();
  const int column = m->columnOf(field);
  EXPECT_GE(column, 0) << field;
  return m->index(g->currentIndex().row(), column).data().toString();
}

// Eight products in turn: the explanation's bold final step must carry the exact price text the
// product grid shows in Cena, and its product label must carry the row's Naz.
TEST_F(PriceExplanationWindowTest, TheExplainedPriceIsTheOneTheGridShows) {
  auto* panel = new PriceExplanationPanel(*dm, host.get());
  host->layout()->addWidget(panel);
  panel->show();
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    down();
    panel->ShowFor(dm->vtProduct);
    const QString gridPrice = shownCell(grid, "Cena");
    const QString steps = Child<QLabel>(panel, "lPriceSteps")->text();
    EXPECT_TRUE(steps.contains("<b>Vaše cena: " + gridPrice + " EUR</b>"))
        << steps.toStdString() << " / " << gridPrice.toStdString();
    EXPECT_EQ(Child<QLabel>(panel, "lPriceProduct")->text(), Q(dm->vtProduct.FieldByName("Naz").AsString()));
  }
}

// The cart's "Proč tato cena?" (F1) on each line: a small window whose
// explanation ends on the price the cart shows for that line.
class CartPriceExplanationTest : public DemoServerFixture {
protected:
  // The main window runs its start sequence before the demo login, so its cart page exists when
  // the test fills the cart.
  void SetUp() override {
    DemoServerFixture::SetUp();
    window = std::make_unique<MainWindow>(*dm, CommandLine{});
    window->show();
    window->runStartSequence();
    ASSERT_TRUE(login("demo")) << lastDialogText();
    dialogs->clear();
  }
  void TearDown() override {
    window.reset();
    DemoServerFixture::TearDown();
  }
  std::unique_ptr<MainWindow> window;
};

TEST_F(CartPriceExplanationTest, EachCartLineExplainsThePriceTheCartShows) {
  TMemTable& t = dm->vtProduct;
  // Quantities 1, 4 and 8 on products 0, 3 and 7. RecalcOrder then builds the cart from them, so
  // it must hold exactly three lines.
  for (int n : {0, 3, 7}) {
    t.First();
    t.MoveBy(n);
    t.Edit();
    t.FieldByName("Mnoz").SetAsInteger(n + 1);
    t.Post();
  }
  dm->RecalcOrder(false, false, true);
  QCoreApplication::processEvents();
  DataGrid* cart = Child<DataGrid>(&window->cartPage(), "xgOrder");
  ASSERT_EQ(cart->tableModel()->rowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    // Clicking a cell in column 2 makes that line the cart grid's current row.
    const QRect cell = cart->visualRect(cart->tableModel()->index(row, 2));
    QTest::mouseClick(cart->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    const QString price = shownCell(cart, "Cena");
    ASSERT_FALSE(price.isEmpty());
    bool seen = false;
    // The handler runs once F1 opens the modal window. It closes it with its close button, so
    // keyClick returns, and seen is true only when the window opened is the price explanation
    // form.
    WhenModal([&](QWidget* dialog) {
      seen = dialog->objectName() == "PriceExplanationForm";
      const QString steps = Child<QLabel>(dialog, "lPriceSteps")->text();
      EXPECT_TRUE(steps.contains("<b>Vaše cena: " + price + " EUR</b>")) << steps.toStdString() << " / "
                                                                          << price.toStdString();
      QTest::mouseClick(Child<QPushButton>(dialog, "butClose"), Qt::LeftButton);
    });
    QTest::keyClick(cart, Qt::Key_F1);
    EXPECT_TRUE(seen);
  }
}

} // namespace
} // namespace tonvel::test
