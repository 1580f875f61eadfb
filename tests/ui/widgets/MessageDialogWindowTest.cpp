// The message dialog and its presenter, as a user sees them: texts, icon
// area, expander, footer, buttons and the result codes.
#include "common/MessageDialog.h"
#include "ui/widgets/MessageDialogWindow.h"
#include "ui/widgets/QtMessagePresenter.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tonvel {
namespace {

// A one-line detail long enough to wrap; question() uses it by default, which gives that dialog an
// expander and room to grow when opened.
constexpr const char* LongDetail =
    "Couldn't connect to server: Failed to connect to 127.0.0.1 port 1225 after 0 ms: Connection refused "
    "(the server may be down or a firewall blocks the port)";

// A Yes/No question with detail and footer; tests pass other detail or footer strings to vary only
// those parts.
DialogMessage question(std::string detail = LongDetail, std::string footer = "Odeslání objednávky") {
  return DialogMessage::make(DialogKind::Question, "Pokračovat k odeslání?", "Objednávka byla přepočítána.", detail,
                             footer, DialogButtons::YesNo);
}

// Looks a child up by object name; returns nullptr when there is none, and the tests rely on that
// to check that a part is absent.
template <class T>
T* child(QWidget& w, const char* name) {
  return w.findChild<T*>(name);
}

// Answers the next modal dialog from the event loop it runs in.
void answerModal(std::function<void(QWidget*)> answer) {
  // A zero-delay timer runs inside the event loop that the modal dialog's exec starts, so
  // activeModalWidget is that dialog; call this before exec, which blocks until the answer closes
  // it. A failed ASSERT here only leaves the lambda.
  QTimer::singleShot(0, [answer] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    answer(modal);
  });
}

// With TONVEL_SCREENSHOT_DIR set, the look of a dialog for review.
void SaveScreenshot(QWidget& widget, const char* name) {
  // Without the variable nothing is written, so normal runs leave no files.
  if (const char* dir = std::getenv("TONVEL_SCREENSHOT_DIR"))
    widget.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

void click(QWidget* dialog, const char* name) {
  // QAbstractButton matches both the push buttons and the tool-button expander.
  auto* button = dialog->findChild<QAbstractButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  QTest::mouseClick(button, Qt::LeftButton);
}

TEST(MessageDialogWindow, ShowsTheTextsButtonsAndFooterOfTheMessage) {
  struct Case {
    DialogKind kind;
    DialogButtons buttons;
    std::string footer;
    std::vector<std::pair<const char*, const char*>> buttonTexts;
    const char* footerLine;  // nullptr: no footer line
  };
  // The second case shows the footer being trimmed before the prefix is added; an empty or
  // whitespace-only footer gives no footer label at all.
  const Case cases[] = {
      {DialogKind::Error, DialogButtons::Ok, "Přihlášení k serveru", {{"butOk", "OK"}},
       "Reakce na událost: Přihlášení k serveru"},
      {DialogKind::Question, DialogButtons::YesNo, "  Přepočet objednávky ", {{"butYes", "Ano"}, {"butNo", "Ne"}},
       "Reakce na událost: Přepočet objednávky"},
      {DialogKind::Warning, DialogButtons::Ok, "", {{"butOk", "OK"}}, nullptr},
      {DialogKind::Info, DialogButtons::Ok, "   ", {{"butOk", "OK"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.footer);
    MessageDialogWindow dialog(
        DialogMessage::make(c.kind, "Během požadavku došlo k chybě!", "Server buď vrátil chybu.", "", c.footer, c.buttons));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Hlášení"));
    auto* instruction = child<QLabel>(dialog, "lInstruction");
    ASSERT_NE(instruction, nullptr);
    EXPECT_EQ(instruction->text(), QString::fromUtf8("Během požadavku došlo k chybě!"));
    EXPECT_TRUE(instruction->font().bold());
    EXPECT_EQ(child<QLabel>(dialog, "lContent")->text(), QString::fromUtf8("Server buď vrátil chybu."));
    for (const auto& [name, text] : c.buttonTexts) {
      auto* button = child<QPushButton>(dialog, name);
      ASSERT_NE(button, nullptr) << name;
      EXPECT_EQ(button->text(), QString::fromUtf8(text));
    }
    // Each DialogButtons value creates only its own buttons: OK dialogs have no Yes button and
    // Yes/No dialogs no OK button.
    EXPECT_EQ(child<QPushButton>(dialog, "butOk") != nullptr, c.buttons == DialogButtons::Ok);
    EXPECT_EQ(child<QPushButton>(dialog, "butYes") != nullptr, c.buttons == DialogButtons::YesNo);
    // The affirmative button is the default one.
    EXPECT_TRUE(child<QPushButton>(dialog, c.buttonTexts.front().first)->isDefault());
    auto* footer = child<QLabel>(dialog, "lFooter");
    if (c.footerLine) {
      ASSERT_NE(footer, nullptr);
      EXPECT_EQ(footer->text(), QString::fromUtf8(c.footerLine));
    } else {
      EXPECT_EQ(footer, nullptr);
    }
    // No detail, no expander.
    EXPECT_EQ(child<QToolButton>(dialog, "butDetail"), nullptr);
  }
}

TEST(MessageDialogWindow, DetailOpensAndClosesBehindTheExpander) {
  MessageDialogWindow dialog(question());
  dialog.show();
  auto* expander = child<QToolButton>(dialog, "butDetail");
  auto* detail = child<QLabel>(dialog, "lDetail");
  ASSERT_NE(expander, nullptr);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(expander->text(), QString::fromUtf8("Zobrazit detail"));
  EXPECT_FALSE(detail->isVisible());
  // Taken after show so the layout is settled; collapsing the detail must return the dialog to
  // exactly this height.
  const int closedHeight = dialog.height();
  SaveScreenshot(dialog, "message-dialog");

  QTest::mouseClick(expander, Qt::LeftButton);
  EXPECT_TRUE(detail->isVisible());
  EXPECT_EQ(detail->text(), QString::fromUtf8(LongDetail));
  EXPECT_EQ(expander->text(), QString::fromUtf8("Skrýt detail"));
  EXPECT_GT(dialog.height(), closedHeight);
  SaveScreenshot(dialog, "message-dialog-detail");

  QTest::mouseClick(expander, Qt::LeftButton);
  EXPECT_FALSE(detail->isVisible());
  EXPECT_EQ(expander->text(), QString::fromUtf8("Zobrazit detail"));
  EXPECT_EQ(dialog.height(), closedHeight);
}

TEST(MessageDialogWindow, TextsAreSelectablePlainTextAndCopiedWhole) {
  const auto message = DialogMessage::make(DialogKind::Error, "Chyba", "<b>nebylo</b> tučně", "Detail", "Operace",
                                           DialogButtons::Ok);
  MessageDialogWindow dialog(message);
  dialog.show();
  for (const char* name : {"lInstruction", "lContent", "lDetail", "lFooter"}) {
    auto* label = child<QLabel>(dialog, name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
    EXPECT_TRUE(label->wordWrap()) << name;
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse) << name;
  }
  QApplication::clipboard()->clear();
  // Ctrl+C copies the title, instruction, content, the detail even though it is still collapsed,
  // and the footer line, each separated by a blank line, with markup kept as typed.
  QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(),
            QString::fromUtf8("Hlášení\n\nChyba\n\n<b>nebylo</b> tučně\n\nDetail\n\nReakce na událost: Operace"));
}

TEST(MessageDialogWindow, ResultCodesOfButtonsEscapeAndClosing) {
  struct Case {
    const char* what;
    DialogButtons buttons;
    std::function<void(QWidget*)> answer;
    int expected;
  };
  const auto escape = [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); };
  const auto closeWindow = [](QWidget* d) { d->close(); };
  const auto enter = [](QWidget* d) { QTest::keyClick(d, Qt::Key_Return); };
  // Yes gives 6, No 7 and OK 1; Esc and closing the window give the negative answer (7) on Yes/No
  // and 1 on OK; Enter presses the default button, which for YesNoDefaultNo is No.
  const Case cases[] = {
      {"Yes", DialogButtons::YesNo, [](QWidget* d) { click(d, "butYes"); }, 6},
      {"No", DialogButtons::YesNo, [](QWidget* d) { click(d, "butNo"); }, 7},
      {"OK", DialogButtons::Ok, [](QWidget* d) { click(d, "butOk"); }, 1},
      {"Esc on Yes/No", DialogButtons::YesNo, escape, 7},
      {"Esc on OK", DialogButtons::Ok, escape, 1},
      {"closed Yes/No", DialogButtons::YesNo, closeWindow, 7},
      {"closed OK", DialogButtons::Ok, closeWindow, 1},
      {"Enter on Yes/No", DialogButtons::YesNo, enter, 6},
      {"Enter on a destructive question", DialogButtons::YesNoDefaultNo, enter, 7},
      {"Yes on a destructive question", DialogButtons::YesNoDefaultNo, [](QWidget* d) { click(d, "butYes"); }, 6},
      {"Esc on a destructive question", DialogButtons::YesNoDefaultNo, escape, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageDialogWindow dialog(DialogMessage::make(DialogKind::Question, "Otázka", "", "", "", c.buttons));
    // Queued before exec because exec does not return until the answer has closed the dialog.
    answerModal(c.answer);
    EXPECT_EQ(dialog.exec(), c.expected);
  }
}

TEST(QtMessagePresenter, ShowsTheDialogOverTheActiveWindowAndReturnsTheAnswer) {
  QWidget main;
  main.setWindowTitle("Hlavní okno");
  main.show();
  QApplication::setActiveWindow(&main);
  // With this presenter installed, ShowQuestionDialog below goes through it; the checks show the
  // dialog is parented to the active window and that No returns 7.
  ScopedMessagePresenter presenter(std::make_shared<QtMessagePresenter>());
  QWidget* parent = nullptr;
  QString instruction;
  answerModal([&](QWidget* d) {
    parent = d->parentWidget();
    instruction = d->findChild<QLabel*>("lInstruction")->text();
    click(d, "butNo");
  });
  EXPECT_EQ(ShowQuestionDialog("Pokračovat k odeslání?", "Obsah", "Detail", "Přepočet objednávky"), 7);
  EXPECT_EQ(parent, &main);
  EXPECT_EQ(instruction, QString::fromUtf8("Pokračovat k odeslání?"));
}

// The worker blocks in present until the dialog is answered; meanwhile the main thread keeps its
// event loop turning in qWaitFor, where the dialog must appear, and a 10 ms timer clicks Yes once
// a modal widget exists.
TEST(QtMessagePresenter, AMessageFromAnotherThreadIsShownOnTheGuiThread) {
  QtMessagePresenter presenter;
  int result = 0;
  bool done = false;
  std::thread worker([&] {
    result = presenter.present(DialogMessage::make(DialogKind::Question, "Z vlákna", "", "", "", DialogButtons::YesNo));
    done = true;
  });
  QThread* shownOn = nullptr;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shownOn = modal->thread();
      click(modal, "butYes");
    }
  });
  answer.start(10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownOn != nullptr; }, 5000));
  // result and done are read only after join, so the worker's writes are finished and visible.
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(result, 6);
  // The dialog belongs to the application's GUI thread, not to the worker that asked for it.
  EXPECT_EQ(shownOn, qApp->thread());
}

} // namespace
} // namespace tonvel
