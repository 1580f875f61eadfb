// Every window of the program walked as a screen reader and a proofreader
// would: each control that takes the focus has an accessible name, the
// grids give their cells' texts to assistive technology, and no text a
// customer reads carries the misspellings once found in them.
#include "client/DemoServerFixture.h"
#include "common/MessageDialog.h"
#include "ui/goods/GoodsWindow.h"
#include "ui/goods/GoodsWindowTestSupport.h"
#include "ui/login/LoginWindow.h"
#include "ui/main/CartPage.h"
#include "ui/main/MainWindow.h"
#include "ui/orders/MergePreviewWindow.h"
#include "ui/UiTestSupport.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/MessageDialogWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

namespace tonvel::test {
namespace {

// Hidden on purpose (not merely a page of a stack that is not showing).
bool HiddenOnPurpose(const QWidget* w, const QWidget* window) {
  for (; w && w != window; w = w->parentWidget())
    if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget())) return true;
  return false;
}

QString AccessibleName(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name).trimmed() : QString();
}

// The controls of `window` a user can reach with Tab and a screen reader
// would have nothing to say about.
QStringList Unnamed(QWidget* window) {
  QStringList out;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || HiddenOnPurpose(w, window)) continue;
    if (AccessibleName(w).isEmpty())
      out << QString("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
  }
  return out;
}

// Every text a customer reads in `window`.
QStringList Texts(QWidget* window) {
  QStringList out{window->windowTitle()};
  for (QLabel* l : window->findChildren<QLabel*>()) out << l->text();
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) out << b->text() << b->toolTip();
  for (QGroupBox* g : window->findChildren<QGroupBox*>()) out << g->title();
  for (QTabWidget* t : window->findChildren<QTabWidget*>())
    for (int i = 0; i < t->count(); ++i) out << t->tabText(i);
  for (QLineEdit* e : window->findChildren<QLineEdit*>()) out << e->placeholderText();
  return out;
}

QStringList Misspelled(QWidget* window) {
  static const char* const wrong[] = {"Příhlašovací", "Pimkovy", "informančního", "vrátene", "využije záložku"};
  QStringList out;
  for (const QString& text : Texts(window))
    for (const char* word : wrong)
      if (text.contains(QString::fromUtf8(word))) out << text;
  return out;
}

// One window: names and spelling, with where it failed.
void Walk(QWidget* window, const char* what) {
  EXPECT_EQ(Unnamed(window), QStringList()) << what << ": focusable controls without an accessible name";
  EXPECT_EQ(Misspelled(window), QStringList()) << what;
}

// A window with tabs is walked on each of its pages.
void WalkPages(QWidget* window, const char* what) {
  Walk(window, what);
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (tabs->window() != window) continue;
    const int was = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i)) continue;
      tabs->setCurrentIndex(i);
      QCoreApplication::processEvents();
      Walk(window, (std::string(what) + " / " + tabs->tabText(i).toStdString()).c_str());
    }
    tabs->setCurrentIndex(was);
  }
}

class WindowWalkTest : public DemoServerFixture {
protected:
  void SetUp() override {
    DemoServerFixture::SetUp();
    window = std::make_unique<MainWindow>(*dm, CommandLine{});
    window->resize(1280, 800);
    window->show();
    window->runStartSequence();
    ASSERT_TRUE(login("demo")) << lastDialogText();
    TMemTable& t = dm->vtProduct;
    t.First();
    for (int i = 0; i < 3; ++i, t.Next()) {
      t.Edit();
      t.FieldByName("Mnoz").SetAsInteger(2);
      t.Post();
    }
    dm->RecalcOrder(false, false, true);
    QCoreApplication::processEvents();
    dialogs->clear();
  }
  void TearDown() override {
    window.reset();
    DemoServerFixture::TearDown();
  }
  std::unique_ptr<MainWindow> window;
};

TEST_F(WindowWalkTest, EveryFocusableControlOfEveryWindowHasANameAndTheTextsAreSpelledRight) {
  WalkPages(window.get(), "main window");

  window->ShowPage(MainWindow::PageOrder);
  InGoodsWindow(*window, [](GoodsWindow& goods) { WalkPages(&goods, "goods window"); });

  // The item dialog, from Enter on a cart line.
  bool itemDialog = false;
  WhenModal([&](QWidget* dialog) {
    itemDialog = true;
    Walk(dialog, "item dialog");
    QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
  });
  window->cartPage().grid()->setFocus();
  QTest::keyClick(window->cartPage().grid(), Qt::Key_Return);
  EXPECT_TRUE(itemDialog);

  // Why a price is what it is, from F1 on a cart line.
  bool explanation = false;
  WhenModal([&](QWidget* dialog) {
    explanation = true;
    Walk(dialog, "price explanation");
    dialog->close();
  });
  QTest::keyClick(window->cartPage().grid(), Qt::Key_F1);
  EXPECT_TRUE(explanation);

  // The send dialog, from "Objednat".
  bool send = false;
  WhenModal([&](QWidget* dialog) {
    send = true;
    Walk(dialog, "send dialog");
    dialog->close();
  });
  QTest::mouseClick(Child<QAbstractButton>(&window->cartPage(), "butObjednat"), Qt::LeftButton);
  EXPECT_TRUE(send);

  LoginWindow login(*dm, window.get());
  login.show();
  WalkPages(&login, "login window");
  login.hide();

  MergePreviewWindow preview(TMergePreview{}, MergePreviewWindow::Kind::Import, window.get());
  preview.show();
  Walk(&preview, "merge preview");

  MessageDialogWindow question(DialogMessage::make(DialogKind::Question, "Vymazat košík?", "Obsah", "Detail",
                                                   "Vymazání košíku", DialogButtons::YesNoDefaultNo),
                               window.get());
  question.show();
  Walk(&question, "message dialog");
}

TEST_F(WindowWalkTest, GridsGiveTheirCellsToAssistiveTechnology) {
  DataGrid* grid = window->cartPage().grid();
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(grid);
  ASSERT_NE(a, nullptr);
  QAccessibleTableInterface* table = a->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 3);
  const int naz = grid->tableModel()->columnOf("Naz");
  ASSERT_GE(naz, 0);
  QAccessibleInterface* cell = table->cellAt(0, naz);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Name), grid->tableModel()->index(0, naz).data().toString());
  EXPECT_FALSE(cell->text(QAccessible::Name).isEmpty());
}

} // namespace
} // namespace tonvel::test
