// The send-order dialog as the user meets it: the agreement guards
// "Objednat", the order head is written only on sending, the preview shows
// the data module's totals with nothing to edit, the delivery date skips
// the weekend and an idle dialog closes itself.
#include "client/DemoServerFixture.h"
#include "ui/main/CartPage.h"
#include "ui/main/MainWindow.h"
#include "ui/orders/SaveOrderWindow.h"
#include "ui/UiTestSupport.h"
#include "ui/UiText.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace tonvel::test {
namespace {

// Non-breaking space that the expected money and weight texts use as the thousands separator, so
// 1234.5 EUR reads "1", this character, then "234,50 EUR".
const QString Nbsp = QString(QChar(0x00A0));

// Each test gets one SaveOrderWindow over the fixture's data module. A test arms a handler with
// WhenModal before calling a Show method, because the handler runs while the dialog is up and the
// Show call returns only once the dialog has closed.
class SaveOrderWindowTest : public DemoServerFixture {
protected:
  // A cart whose totals the dialog shows.
  void setTotals() {
    // Writes straight into the data module's totals, from which the preview test works out its
    // expected labels. For example, base 1234.5 minus final 987.6 gives the 246,90 EUR discount,
    // and 246.9 / 1234.5 is 20,00 %. Likewise 200 minus 150 in stock gives 50,00 EUR, which is
    // 25,00 %.
    TOrderTotals& t = dm->Totals;
    t.BaseTotal = Currency::parse("1234.5");
    t.FinalTotal = Currency::parse("987.6");
    t.VatTotal = Currency::parse("1185.12");
    t.WeightTotal = Currency::parse("1520.4");
    t.BaseTotalAvail = Currency::parse("200");
    t.FinalTotalAvail = Currency::parse("150");
    t.VatTotalAvail = Currency::parse("180");
    t.WeightTotalAvail = Currency::parse("12");
    t.PointsTotal = Currency::parse("42.5");
    // The preview test expects this fee to read zero after ShowAsPreview, so a non-zero value here
    // lets that check see it cleared.
    t.ShippingFee = Currency::parse("9.9");
  }

  // Shows the dialog as an order, runs `user` in it once shown; the answer.
  bool showAsOrder(const std::function<void(QWidget*)>& user) {
    // Registered first because ShowAsOrder does not come back until the dialog closes; `keep` is
    // only an out-parameter that these tests never read.
    WhenModal(user);
    bool keep = false;
    // The dialog fills dm->OrderParams; the tests expect true after "Objednat" and false after
    // Escape, a close or the idle timeout.
    return window().ShowAsOrder(dm->OrderParams, keep);
  }

  // Text of the dialog's QLabel with that object name, looked up through Child.
  static QString text(QWidget* dialog, const char* label) { return Child<QLabel>(dialog, label)->text(); }

  // Screenshots for review when TONVEL_SCREENSHOT_DIR is set.
  static void saveScreenshot(QWidget* dialog, const char* name) {
    // Without the variable nothing is written, so the tests behave the same with or without
    // screenshots.
    if (const char* dir = std::getenv("TONVEL_SCREENSHOT_DIR"))
      dialog->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
  }

  void SetUp() override {
    DemoServerFixture::SetUp();
    // A fresh dialog per test, so field contents and the idle counter never carry over from one
    // test to the next.
    dialog = std::make_unique<SaveOrderWindow>(*dm, nullptr);
  }
  void TearDown() override {
    // The dialog was built on *dm, so it is destroyed before the base fixture tears its data
    // module down.
    dialog.reset();
    DemoServerFixture::TearDown();
  }

  std::unique_ptr<SaveOrderWindow> dialog;
  SaveOrderWindow& window() { return *dialog; }
};

TEST_F(SaveOrderWindowTest, ObjednatStaysDisabledUntilTheTermsAreAccepted) {
  ASSERT_TRUE(login("demo")) << lastDialogText();
  // The name the sender label is expected to show once the agreement is ticked.
  dm->HeaderContact = "Jana Nováková";
  dm->OrderParams.Reset();
  // Padded on purpose: the dialog shows it trimmed, so finding the padding intact afterwards
  // proves nothing was written back.
  dm->OrderParams.OrderRef = "  Stavba  ";
  const bool sent = showAsOrder([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Odeslat objednávku"));
    auto* send = Child<QPushButton>(dialog, "butObjednat");
    auto* agree = Child<QCheckBox>(dialog, "chSouhlas");
    auto* sender = Child<QLabel>(dialog, "lSaveOrderAs");
    EXPECT_FALSE(agree->isChecked());
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(sender->isVisible());
    // With the button disabled the click neither sends nor closes; the dialog stays up.
    QTest::mouseClick(send, Qt::LeftButton);  // nothing happens
    EXPECT_TRUE(dialog->isVisible());

    QTest::mouseClick(agree, Qt::LeftButton);
    EXPECT_TRUE(send->isEnabled());
    EXPECT_TRUE(sender->isVisible());
    EXPECT_EQ(sender->text(), QString::fromUtf8("Odesílám objednávku jako uživatel Jana Nováková"));
    // Unticking reverts both the button and the label, so they follow the box in both directions,
    // not just the first time.
    QTest::mouseClick(agree, Qt::LeftButton);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(sender->isVisible());

    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(sent);
  // Escape, not "Objednat", closed the dialog, so neither the reference nor the sales note may
  // have changed.
  EXPECT_EQ(dm->OrderParams.OrderRef, "  Stavba  ");  // nothing written without sending
  EXPECT_TRUE(dm->OrderParams.SalesNoteText.empty());
}

TEST_F(SaveOrderWindowTest, ObjednatWithTheAgreementWritesTheOrderHead) {
  ASSERT_TRUE(login("demo")) << lastDialogText();
  dm->OrderParams.Reset();
  dm->OrderParams.OrderRef = "  Stavba Nové Zámky ";
  // A weekday, so the weekend shift leaves the shown date alone and only the user's later change
  // matters.
  dm->Session.DatumDopr = DateTime::encode(2026, 3, 11);  // a Wednesday
  // With delivery allowed, "rbZavozAno" is preselected and ShippingRequired ends up true.
  dm->Session.PovolitZavoz = true;
  const bool sent = showAsOrder([](QWidget* dialog) {
    auto* popis = Child<QLineEdit>(dialog, "eNotePopis");
    auto* obchod = Child<QLineEdit>(dialog, "eNoteObchod");
    auto* doprava = Child<QLineEdit>(dialog, "eNoteDoprava");
    EXPECT_EQ(popis->text(), QString::fromUtf8("Stavba Nové Zámky"));
    EXPECT_EQ(doprava->text(), QString::fromUtf8("Doprava vlastnou dopravou distribútora"));
    EXPECT_TRUE(obchod->text().isEmpty());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rbZavozAno")->isChecked());
    saveScreenshot(dialog, "save-order");

    obchod->setFocus();
    // The typed text is 16 + 100 characters but the field holds 80. Dropping the leading space on
    // sending leaves "Prosim zavolat " plus 64 x's.
    QTest::keyClicks(obchod, QString(" Prosim zavolat ") + QString(100, 'x'));
    EXPECT_EQ(obchod->text().size(), 80);
    // The field already holds the 17-character reference and takes at most 30, so only 13 of the
    // 40 z's stay.
    QTest::keyClicks(popis, QString(40, 'z'));
    EXPECT_EQ(popis->text().size(), 30);
    doprava->clear();
    // The surrounding spaces are stripped on sending, leaving "Rampa 2".
    QTest::keyClicks(doprava, "  Rampa 2  ");
    // Friday two days after the session's date; the user's choice, not the session's, becomes
    // ShippingDate.
    Child<QDateEdit>(dialog, "dtDoprava")->setDate(QDate(2026, 3, 13));
    QTest::mouseClick(Child<QCheckBox>(dialog, "chSouhlas"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(dialog, "butObjednat"), Qt::LeftButton);
  });
  ASSERT_TRUE(sent);
  const TOrderParam& p = dm->OrderParams;
  EXPECT_TRUE(p.ShippingRequired);
  EXPECT_EQ(p.SalesNoteText, "Prosim zavolat " + std::string(80 - 16, 'x'));
  EXPECT_EQ(p.ShippingNoteText, "Rampa 2");
  EXPECT_EQ(p.OrderRef, "Stavba Nové Zámky" + std::string(30 - 17, 'z'));
  EXPECT_EQ(p.ShippingDate, DateTime::encode(2026, 3, 13));
}

// No login here, so the points labels show the "not logged in" text instead of figures.
TEST_F(SaveOrderWindowTest, PreviewShowsTheTotalsAndNothingToEdit) {
  setTotals();
  const int result = [&] {
    WhenModal([](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Náhled objednávky"));
      // In preview mode every line edit and every button, "Objednat" included, is hidden, leaving
      // only the figures.
      for (auto* edit : dialog->findChildren<QLineEdit*>()) EXPECT_FALSE(edit->isVisible()) << edit->objectName().toStdString();
      for (auto* button : dialog->findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->isVisible()) << button->objectName().toStdString();
      EXPECT_TRUE(Child<QWidget>(dialog, "gbBenefit")->isVisible());
      EXPECT_FALSE(Child<QWidget>(dialog, "gbOrderParam")->isVisible());

      // Comma decimals, non-breaking-space thousands and EUR. Weight is shown in whole kg, so
      // 1520.4 becomes "1 520 kg".
      const std::pair<const char*, QString> shown[] = {
          {"lZadanoZaklad", "1" + Nbsp + "234,50 EUR"},
          {"lZadanoKoncova", "987,60 EUR"},
          {"lZadanoKoncovaSDPH", "1" + Nbsp + "185,12 EUR"},
          {"lZadanoSlevaAbs", "246,90 EUR"},
          {"lZadanoSlevaRel", "20,00 %"},  // 1 - 987.6 / 1234.5 = 0.2 exactly
          {"lZadanoHmotnost", "1" + Nbsp + "520 kg"},
          {"lSklademZaklad", "200,00 EUR"},
          {"lSklademKoncova", "150,00 EUR"},
          {"lSklademKoncovaSDPH", "180,00 EUR"},
          {"lSklademSlevaAbs", "50,00 EUR"},
          {"lSklademSlevaRel", "25,00 %"},
          {"lSklademHmotnost", "12 kg"},
          {"lBodyOrder", "42,50 P.B."},
          {"lBodyMax", QString::fromUtf8("Uživatel není přihlášen!")},
          {"lBodyCelkem", QString::fromUtf8("Uživatel není přihlášen!")},
      };
      for (const auto& [name, value] : shown) EXPECT_EQ(text(dialog, name), value) << name;
      saveScreenshot(dialog, "order-preview");
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Returns an int compared with SaveOrderWindow's result constants; Escape gives ResultCancel.
    return window().ShowAsPreview(nullptr);
  }();
  EXPECT_EQ(result, SaveOrderWindow::ResultCancel);
  // The 9.9 shipping fee from setTotals reads zero after the preview.
  EXPECT_TRUE(dm->Totals.ShippingFee.isZero());
}

TEST_F(SaveOrderWindowTest, RelativeDiscountOfAZeroBaseAndTheLoggedInPoints) {
  ASSERT_TRUE(login("demo")) << lastDialogText();
  // All totals zeroed but the final one, so the relative discount has a zero base and must not
  // divide by it; 0,00 % is expected.
  dm->Totals = TOrderTotals();
  dm->Totals.FinalTotal = Currency::parse("5");
  WhenModal([](QWidget* dialog) {
    EXPECT_EQ(text(dialog, "lZadanoSlevaRel"), "0,00 %");
    EXPECT_EQ(text(dialog, "lSklademSlevaRel"), "0,00 %");
    EXPECT_EQ(text(dialog, "lBodyMax"), "0,00 P.B.");  // the demo customer has no programme 0
    EXPECT_EQ(text(dialog, "lBodyCelkem"), "0,00 P.B.");
    // Closing the window, not only Escape, also counts as a cancel.
    dialog->close();
  });
  EXPECT_EQ(window().ShowAsPreview(nullptr), SaveOrderWindow::ResultCancel);
}

TEST_F(SaveOrderWindowTest, DeliveryDateOnAWeekendMovesToMonday) {
  ASSERT_TRUE(login("demo")) << lastDialogText();
  // Saturday and Sunday both move to the following Monday, and the time of day is dropped. Monday
  // and Friday stay as they are.
  const std::pair<DateTime, QDate> cases[] = {
      {DateTime::encode(2026, 3, 14), QDate(2026, 3, 16)},         // Saturday
      {DateTime::encode(2026, 3, 15, 10, 30), QDate(2026, 3, 16)}, // Sunday, with a time
      {DateTime::encode(2026, 3, 16), QDate(2026, 3, 16)},         // Monday
      {DateTime::encode(2026, 3, 20), QDate(2026, 3, 20)},         // Friday
  };
  for (const auto& [session, shown] : cases) {
    dm->Session.DatumDopr = session;
    QDate seen;
    // The same dialog object is shown once per case, so it must open again after being cancelled.
    showAsOrder([&seen](QWidget* dialog) {
      seen = Child<QDateEdit>(dialog, "dtDoprava")->date();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(seen, shown) << session.format("dd.mm.yyyy");
  }
}

TEST_F(SaveOrderWindowTest, WithoutDeliveryAllowedNeitherChoiceIsCheckedAndNoneIsOrdered) {
  ASSERT_TRUE(login("demo")) << lastDialogText();
  // No preselected delivery choice; sending without picking one leaves ShippingRequired false.
  dm->Session.PovolitZavoz = false;
  // The dialog still sends, so a delivery choice is not required when delivery is not allowed.
  ASSERT_TRUE(showAsOrder([](QWidget* dialog) {
    EXPECT_FALSE(Child<QRadioButton>(dialog, "rbZavozAno")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(dialog, "rbZavozNe")->isChecked());
    QTest::mouseClick(Child<QCheckBox>(dialog, "chSouhlas"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(dialog, "butObjednat"), Qt::LeftButton);
  }));
  EXPECT_FALSE(dm->OrderParams.ShippingRequired);
}

TEST_F(SaveOrderWindowTest, IdleDialogCountsDownAndClosesAsCancelledAnyKeyRestartsIt) {
  // Captured because the handler only receives a QWidget*, while the test drives OnFormTimer and
  // reads ticker on the window itself.
  SaveOrderWindow* w = dialog.get();
  const bool sent = showAsOrder([w](QWidget* dialog) {
    auto* notice = Child<QLabel>(dialog, "lAutoClose");
    EXPECT_EQ(notice->text(), QString::fromUtf8("Formulář bude v případě neaktivity ukončen."));
    // One call stands for one idle second, so no real waiting happens. After 61 ticks the
    // countdown shows 59 s, meaning the dialog closes after 120 idle ticks, checked below.
    for (int s = 0; s < 61; ++s) w->OnFormTimer();
    EXPECT_EQ(notice->text(), QString::fromUtf8("Formulář bude z důvodu neaktivity ukončen za 59 s"));
    // Any key press in a child field resets the counter to 0 and restores the plain notice.
    QTest::keyClick(Child<QLineEdit>(dialog, "eNotePopis"), Qt::Key_A);
    EXPECT_EQ(w->ticker(), 0);
    EXPECT_EQ(notice->text(), QString::fromUtf8("Formulář bude v případě neaktivity ukončen."));
    for (int s = 0; s < 60; ++s) w->OnFormTimer();
    // A mouse click anywhere on the dialog resets the counter as well.
    QTest::mouseClick(Child<QWidget>(dialog, "gbSummary"), Qt::LeftButton);
    EXPECT_EQ(w->ticker(), 0);
    for (int s = 0; s < 120; ++s) w->OnFormTimer();
    EXPECT_TRUE(dialog->isVisible());
    // Counted from the last reset, this tick is the 121st, and the dialog closes as a cancel.
    w->OnFormTimer();  // the 121st second
    EXPECT_FALSE(dialog->isVisible());
  });
  EXPECT_FALSE(sent);
}

TEST_F(SaveOrderWindowTest, ServerInTestModeMarksTheDialog) {
  ScenarioSwitches testMode;
  testMode.testMode = true;
  // The server is restarted in test mode, and the client is pointed at the new server's address
  // before logging in.
  startServer(60, testMode);
  dm->SetServerURL(server->b2bUrl());
  ASSERT_TRUE(login("demo")) << lastDialogText();
  ASSERT_TRUE(dm->ServerTestMode);
  showAsOrder([](QWidget* dialog) {
    EXPECT_TRUE(Child<QLabel>(dialog, "lTestMode1")->isVisible());
    EXPECT_TRUE(Child<QLabel>(dialog, "lTestMode2")->isVisible());
    // In test mode the sales note comes prefilled with the warning text.
    EXPECT_EQ(Child<QLineEdit>(dialog, "eNoteObchod")->text(), "TEST !!! TEST !!! TEST !!!");
    saveScreenshot(dialog, "save-order-test-mode");
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  // The flag is cleared by hand; the next show no longer marks the dialog, so the flag is read on
  // each show.
  dm->ServerTestMode = false;
  showAsOrder([](QWidget* dialog) {
    EXPECT_FALSE(Child<QLabel>(dialog, "lTestMode1")->isVisible());
    EXPECT_TRUE(Child<QLineEdit>(dialog, "eNoteObchod")->text().isEmpty());
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
}

// From the cart, as the user sends an order: without the agreement nothing
// reaches the server, with it the order is sent and the cart emptied; the
// header's total opens the preview of the same figures.
TEST_F(SaveOrderWindowTest, FromTheCartTheOrderIsSentOnlyWithTheAgreement) {
  ASSERT_TRUE(login("demo")) << lastDialogText();
  MainWindow main(*dm, CommandLine{});
  main.show();
  main.runStartSequence();
  TMemTable& products = dm->vtProduct;
  // Sets quantity 2 on the products 3, 11 and 17 rows past the first.
  for (int n : {3, 11, 17}) {
    products.First();
    products.MoveBy(n);
    products.Edit();
    products.FieldByName("Mnoz").SetAsInteger(2);
    products.Post();
  }
  // Recalculation moves the ordered products into vtProductOrder and fills Totals.
  dm->RecalcOrder(false, false, true);
  QCoreApplication::processEvents();
  ASSERT_FALSE(dm->vtProductOrder.IsEmpty());
  // Cleared so the later dialog checks count only what this test's clicks produce.
  dialogs->clear();

  // The preview shows the cart's own totals.
  const TOrderTotals totals = dm->Totals;
  WhenModal([&totals](QWidget* preview) {
    const std::pair<const char*, QString> shown[] = {
        {"lZadanoZaklad", MoneyText(totals.BaseTotal)},
        {"lZadanoKoncova", MoneyText(totals.FinalTotal)},
        {"lZadanoKoncovaSDPH", MoneyText(totals.VatTotal)},
        {"lSklademKoncova", MoneyText(totals.FinalTotalAvail)},
        {"lSklademSlevaAbs", MoneyText(totals.BaseTotalAvail - totals.FinalTotalAvail)},
        {"lBodyOrder", Q(FormatNumber(totals.PointsTotal, 2)) + " P.B."},
    };
    for (const auto& [name, value] : shown) EXPECT_EQ(text(preview, name), value) << name;
    EXPECT_FALSE(Child<QWidget>(preview, "butObjednat")->isVisible());
    QTest::keyClick(preview, Qt::Key_Escape);
  });
  QTest::mouseClick(Child<QPushButton>(&main, "butOrderTotal"), Qt::LeftButton);
  // Checked afterwards so the comparison above cannot pass on all-zero totals.
  EXPECT_GT(totals.FinalTotal, Currency());

  auto* send = Child<QPushButton>(&main.cartPage(), "butObjednat");
  // Without the agreement "Objednat" does nothing; the user gives up.
  WhenModal([](QWidget* dialog) {
    QTest::mouseClick(Child<QPushButton>(dialog, "butObjednat"), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  QTest::mouseClick(send, Qt::LeftButton);
  // served counts the demo server's requests of that name; cancelling must not reach the server or
  // touch the cart.
  EXPECT_EQ(served("SaveOrder"), 0u) << lastDialogText();
  EXPECT_FALSE(dm->vtProductOrder.IsEmpty());

  WhenModal([](QWidget* dialog) {
    QTest::keyClicks(Child<QLineEdit>(dialog, "eNoteObchod"), "Prosim rano");
    QTest::mouseClick(Child<QCheckBox>(dialog, "chSouhlas"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(dialog, "butObjednat"), Qt::LeftButton);
  });
  // The same cart button again, this time with the agreement ticked: one SaveOrder request, the
  // note stored, the cart emptied.
  QTest::mouseClick(send, Qt::LeftButton);
  EXPECT_EQ(served("SaveOrder"), 1u) << lastDialogText();
  EXPECT_EQ(dm->OrderParams.SalesNoteText, "Prosim rano");
  EXPECT_TRUE(dm->vtProductOrder.IsEmpty());
}

} // namespace
} // namespace tonvel::test
