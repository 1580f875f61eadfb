// "Otevřít v aplikaci" on an order file: the window shows the import page
// with the file and its preview, as if the user had chosen the file there;
// the lines enter the cart only once the user confirms.
#include "app/OpenedFile.h"
#include "client/DemoServerFixture.h"
#include "ui/main/MainWindow.h"
#include "ui/UiText.h"
#include "ui/UiTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace tonvel::test {
namespace {

class OpenedFileTest : public DemoServerFixture {
protected:
  void SetUp() override {
    DemoServerFixture::SetUp();
    window = std::make_unique<MainWindow>(*dm, CommandLine{});
    window->resize(1200, 800);
    window->show();
    window->runStartSequence();
    ASSERT_TRUE(login("demo"));
    dialogs->clear();
  }
  void TearDown() override {
    window.reset();
    DemoServerFixture::TearDown();
  }

  // A bar code of a product in the goods database, and the product.
  std::pair<std::string, int32_t> barcode() {
    TMemTable& b = dm->vtBarcode;
    for (b.First(); !b.Eof(); b.Next()) {
      const int32_t cis = b.FieldByName("Cis").AsInteger();
      if (cis > 0 && dm->SyncProductLink(cis, false, false, false)) return {b.FieldByName("EAN").AsString(), cis};
    }
    return {};
  }
  int32_t inCart(int32_t cis) {
    TMemTable& t = dm->vtProductOrder;
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("Cis").AsInteger() == cis) return t.FieldByName("Mnoz").AsInteger();
    return 0;
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(OpenedFileTest, TheFileIsPreviewedOnTheImportPageAndMergedWhenConfirmed) {
  const auto [ean, cis] = barcode();
  ASSERT_FALSE(ean.empty());
  const std::string file = temp.path().string() + "/objednávka z ERP.csv";
  WriteText(file, "\"" + ean + "\";\"2\"\r\n\"9999999999994\";\"1\"\r\n");

  bool previewed = false;
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    WhenModal([&](QWidget* preview) {
      previewed = true;
      auto* lines = Child<QTableWidget>(preview, "xgPreview");
      ASSERT_EQ(lines->rowCount(), 2);
      EXPECT_EQ(lines->item(0, 1)->text(), Q(ean));
      EXPECT_EQ(lines->item(1, 10)->text(), "Položka nebyla podle klíče nalezena");
      EXPECT_EQ(inCart(cis), 0) << "nothing merged before the user confirms";
      QTest::mouseClick(Child<QPushButton>(preview, confirm ? "butMergeConfirm" : "butMergeCancel"), Qt::LeftButton);
    });
    OpenFileInImport(*window, Q(file));
    QCoreApplication::processEvents();
    ASSERT_TRUE(previewed);
    previewed = false;
    EXPECT_EQ(Child<QLineEdit>(window.get(), "eImportFileName")->text(), Q(file));
    EXPECT_EQ(Child<QTabWidget>(window.get(), "pgcMain")->currentIndex(),
              confirm ? MainWindow::PageOrder : MainWindow::PageImport);
    EXPECT_EQ(inCart(cis), confirm ? 2 : 0);
  }
}

} // namespace
} // namespace tonvel::test
