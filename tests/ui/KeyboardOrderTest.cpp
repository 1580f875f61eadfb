// A whole order without the mouse, as a keyboard-only customer places it
// against the demo server: log in, find goods, enter a quantity,
// recalculate, send, and find the order in the archive.
#include "client/DemoServerFixture.h"
#include "ui/main/CartPage.h"
#include "ui/main/MainWindow.h"
#include "ui/UiTestSupport.h"
#include "ui/widgets/DataGrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace tonvel::test {
namespace {

class KeyboardOrderTest : public DemoServerFixture {
protected:
  void TearDown() override {
    window.reset();
    DemoServerFixture::TearDown();
  }

  // Where the keyboard delivers a key: the control with the focus in the
  // window, which is active as a window manager makes a new window.
  static QWidget* keyTarget(QWidget* window) {
    if (QApplication::activeWindow() != window) {
      QApplication::setActiveWindow(window);
      (void)QTest::qWaitForWindowActive(window, 2000);
    }
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : window;
  }
  static void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(keyTarget(window), key, mods);
  }
  // Letters beyond ASCII too, which keyClicks refuses.
  static void type(QWidget* window, const QString& text) {
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, keyTarget(window), Qt::Key_unknown, QString(c), {});
  }
  // Tab until the control named `name` has the focus (false when it never does).
  static bool tabTo(QWidget* window, const char* name) {
    for (int i = 0; i < 40; ++i) {
      QWidget* focus = QApplication::focusWidget();
      if (focus && focus->objectName() == name) return true;
      press(window, Qt::Key_Tab);
    }
    return false;
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(KeyboardOrderTest, FromLoginToTheArchivedOrderWithoutTheMouse) {
  window = std::make_unique<MainWindow>(*dm, CommandLine{});
  window->resize(1280, 800);
  window->show();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->runStartSequence();
  const int archived = dm->vtHistory.Active() ? dm->vtHistory.RecordCount() : 0;

  // Alt+P: the login window; name, Enter, password, Enter.
  bool loginShown = false;
  WhenModal([&](QWidget* login) {
    loginShown = true;
    type(login, "demo");
    press(login, Qt::Key_Return);
    type(login, "demo");
    press(login, Qt::Key_Return);
  });
  press(window.get(), Qt::Key_P, Qt::AltModifier);
  // A button's key clicks it the way a mouse would, a moment later.
  (void)QTest::qWaitFor([&] { return loginShown && !QApplication::activeModalWidget(); }, 10000);
  ASSERT_TRUE(loginShown);
  ASSERT_TRUE(dm->LoggedIn) << lastDialogText();
  dialogs->clear();

  // Insert: the goods window; the product found by its name, Enter, the
  // proposed quantity, Enter; Esc back to the cart.
  dm->vtProduct.First();
  dm->vtProduct.MoveBy(5);
  const std::string name = dm->vtProduct.FieldByName("Naz").AsString();
  bool goodsShown = false, itemShown = false;
  WhenModal([&](QWidget* goods) {
    goodsShown = true;
    type(goods, QString::fromStdString(name));
    press(goods, Qt::Key_Return);  // the search: the grid takes the focus
    WhenModal([&](QWidget* item) {
      itemShown = item->objectName() == "EditItemForm";
      // The proposed quantity, a whole package: Enter takes it.
      press(item, Qt::Key_Return);
    }, 20000, goods);
    press(goods, Qt::Key_Return);  // the item dialog
    press(goods, Qt::Key_Escape);
  });
  press(window.get(), Qt::Key_Insert);
  ASSERT_TRUE(goodsShown);
  ASSERT_TRUE(itemShown);
  ASSERT_EQ(dm->vtProductOrder.RecordCount(), 1) << lastDialogText();
  dm->vtProductOrder.First();
  EXPECT_EQ(dm->vtProductOrder.FieldByName("Naz").AsString(), name) << "the product found by its name";
  EXPECT_GT(dm->vtProductOrder.FieldByName("Mnoz").AsInteger(), 0);

  // F5: recalculated online, and the status line says so.
  auto* status = Child<QLabel>(window.get(), "spStatusText");
  press(window.get(), Qt::Key_F5);
  (void)QTest::qWaitFor([&] { return status->text().startsWith("Ceny a stavy v košíku byly přepočítány"); }, 10000);
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
  EXPECT_TRUE(status->text().startsWith("Ceny a stavy v košíku byly přepočítány")) << status->text().toStdString();

  // Ctrl+Enter: the send dialog; Tab to the agreement, Space, Tab to
  // "Objednat", Enter.
  bool sendShown = false;
  WhenModal([&](QWidget* send) {
    sendShown = true;
    ASSERT_TRUE(tabTo(send, "chSouhlas"));
    press(send, Qt::Key_Space);
    EXPECT_TRUE(Child<QCheckBox>(send, "chSouhlas")->isChecked());
    ASSERT_TRUE(tabTo(send, "butObjednat"));
    press(send, Qt::Key_Return);
    (void)QTest::qWaitFor([&] { return !send->isVisible(); }, 10000);
    if (send->isVisible()) send->close();  // a failed step must not leave it open
  });
  press(window.get(), Qt::Key_Return, Qt::ControlModifier);
  (void)QTest::qWaitFor([&] { return sendShown && !QApplication::activeModalWidget(); }, 10000);
  ASSERT_TRUE(sendShown);

  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 0) << lastDialogText();
  ASSERT_EQ(dm->vtHistory.RecordCount(), archived + 1) << "the order is in the archive";
  dm->vtHistory.Last();
  EXPECT_FALSE(dm->vtHistory.FieldByName("OrderNumber").AsString().empty());
}

} // namespace
} // namespace tonvel::test
