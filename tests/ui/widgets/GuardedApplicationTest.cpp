// The window's event loop survives an error escaping a window action: the
// user sees the error dialog, the window stays open and keeps working.
// This executable has its own main, the program's application class.
#include "common/MessageDialog.h"
#include "ui/UiTestSupport.h"
#include "ui/widgets/GuardedApplication.h"
#include "ui/widgets/QtMessagePresenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace tonvel {
namespace {

struct SeenDialog {
  QString instruction, detail;
};

// Reads the error dialog the next modal window is and closes it with OK.
void closeErrorDialog(SeenDialog& seen) {
  test::WhenModal([&seen](QWidget* modal) {
    if (auto* l = modal->findChild<QLabel*>("lInstruction")) seen.instruction = l->text();
    if (auto* l = modal->findChild<QLabel*>("lDetail")) seen.detail = l->text();
    // With TONVEL_SCREENSHOT_DIR set, the dialog as the user sees it, for review.
    if (const char* dir = std::getenv("TONVEL_SCREENSHOT_DIR"))
      modal->grab().save(QString::fromUtf8(dir) + "/guarded-application-error.png");
    if (auto* ok = modal->findChild<QPushButton*>("butOk")) QTest::mouseClick(ok, Qt::LeftButton);
  });
}

TEST(GuardedApplicationTest, AThrowingSlotShowsTheErrorDialogAndTheWindowStaysOpen) {
  SetMessagePresenter(std::make_shared<QtMessagePresenter>());
  QMainWindow window;
  auto* central = new QWidget(&window);
  auto* layout = new QVBoxLayout(central);
  auto* faulty = new QPushButton("Přepočítat", central);
  auto* quantity = new QLineEdit(central);
  layout->addWidget(faulty);
  layout->addWidget(quantity);
  window.setCentralWidget(central);
  int calls = 0;
  QObject::connect(faulty, &QPushButton::clicked, [&calls] {
    ++calls;
    throw std::runtime_error("řádek 7: množství mimo rozsah");
  });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    SeenDialog seen;
    closeErrorDialog(seen);
    QTest::mouseClick(faulty, Qt::LeftButton);
    EXPECT_EQ(calls, round);
    EXPECT_EQ(seen.instruction, "Během zpracování došlo k chybě!");
    EXPECT_EQ(seen.detail, "řádek 7: množství mimo rozsah");
    EXPECT_TRUE(window.isVisible());
  }
  // The window still takes the user's typing.
  quantity->setFocus();
  QTest::keyClicks(quantity, "12");
  EXPECT_EQ(quantity->text(), "12");
  SetMessagePresenter(nullptr);
}

} // namespace
} // namespace tonvel

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  tonvel::GuardedApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
