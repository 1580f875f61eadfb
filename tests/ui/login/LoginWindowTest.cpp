// The login window against the demo server: customer logins typed or
// picked from the saved logins, the refusals of empty credentials, deleting
// saved logins, and a staff member searching the customer list (while
// typing, fulltext, paging) and logging in for the customer picked, all
// driven through the controls a user sees.
#include "client/DemoServerFixture.h"
#include "client/core/ClientApplication.h"
#include "ui/login/LoginWindow.h"
#include "ui/UiTestSupport.h"
#include "ui/UiText.h"
#include "ui/widgets/BalloonHint.h"
#include "ui/widgets/DataGrid.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tonvel::test {
namespace {

// Demo customer numbers and the representative's user id used throughout the login tests.
constexpr int32_t DemoCDo = 1001;
constexpr int32_t StavmarketCDo = 1005;
constexpr int64_t RepresentativeID = 501;

// Fixture whose data check download callback always returns true, and whose login window is built
// on dm afresh for each test.
class LoginWindowTest : public DemoServerFixture {
protected:
  void SetUp() override {
    DemoServerFixture::SetUp();
    dm->OnDataCheckDownload = [] { return true; };
    window = std::make_unique<LoginWindow>(*dm);
  }
  void TearDown() override {
    window.reset();
    DemoServerFixture::TearDown();
  }

  template <class T>
  T* control(const char* name) {
    return Child<T>(window.get(), name);
  }
  QLineEdit* edit(const char* name) { return control<QLineEdit>(name); }
  QString text(const char* name) { return control<QLabel>(name)->text(); }

  // Key clicks need an active window, so the tests wait until it is.
  void activate() {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // Shows the window without a modal loop (LocalParams stay empty).
  void open() {
    window->show();
    activate();
  }
  // CheckLogin with `steps` run once the dialog is up; a dialog the steps
  // leave open is cancelled, so a failed step never hangs the test.
  bool checkLogin(const std::function<void()>& steps) {
    // The zero-delay timer runs only once CheckLogin's modal loop is spinning, so the steps act on
    // the open dialog. rejecting a dialog still open makes CheckLogin return.
    QTimer::singleShot(0, window.get(), [this, steps] {
      activate();
      steps();
      if (window->isVisible()) window->reject();
    });
    return window->CheckLogin();
  }

  // Types `text` key by key (letters beyond ASCII too, which keyClicks refuses).
  static void typeText(QWidget* target, const QString& text) {
    // Sends each character as the text of an unknown key, so characters outside ASCII reach the
    // field as typed.
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), {});
  }
  // Clearing first makes the typed text replace whatever the field held.
  void typeInto(const char* name, const QString& text) {
    QLineEdit* e = edit(name);
    e->setFocus();
    e->clear();
    typeText(e, text);
  }
  void click(const char* name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }
  // The row is scrolled into view first, so its visual rectangle lies inside the viewport the
  // click goes to.
  void clickRow(const char* gridName, int row) {
    DataGrid* grid = control<DataGrid>(gridName);
    const QModelIndex index = grid->model()->index(row, 0);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
  }
  // Tab index 1 of pgcMain is the staff member's page, clicked as a user would.
  void showReferentPage() {
    QTabBar* tabs = control<QTabWidget>("pgcMain")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  }
  void typeStaffCredentials() {
    typeInto("eRefUsername", "zastupce");
    typeInto("eRefPassword", "zastupce");
  }
  // The value a grid shows in `field` on every row.
  std::vector<QString> column(const char* gridName, const char* field) {
    MemTableModel* model = control<DataGrid>(gridName)->tableModel();
    std::vector<QString> out;
    const int c = model->columnOf(field);
    for (int r = 0; c >= 0 && r < model->rowCount(); ++r) out.push_back(model->index(r, c).data().toString());
    return out;
  }
  // The grid shows what its table holds once the event loop has run.
  bool rowsBecome(const char* gridName, int rows) {
    DataGrid* grid = control<DataGrid>(gridName);
    return QTest::qWaitFor([&] { return grid->model()->rowCount() == rows; }, 2000);
  }
  // Index of the first row whose `field` shows `value`, or -1 if none does.
  int rowOf(const char* gridName, const char* field, const QString& value) {
    const auto values = column(gridName, field);
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : static_cast<int>(it - values.begin());
  }

  // The one dialog shown since the last clear, with all its texts.
  void expectDialog(DialogKind kind, const char* instruction, const char* content, const char* detail,
                    const char* footer) {
    ASSERT_EQ(dialogs->count(), 1u) << lastDialogText();
    const DialogMessage m = dialogs->last();
    EXPECT_EQ(m.kind, kind);
    EXPECT_EQ(m.instruction, instruction);
    EXPECT_EQ(m.content, content);
    EXPECT_EQ(m.detail, detail);
    EXPECT_EQ(m.footer, footer);
  }

  // Two saved logins: the customer demo (the default) and the
  // representative's past login for Stavmarket.
  void saveTwoLogins() {
    ASSERT_TRUE(login("zastupce", StavmarketCDo, RepresentativeID)) << lastDialogText();
    ASSERT_TRUE(login("demo")) << lastDialogText();
    dm->ResetUserLogin();
    dialogs->clear();
  }

  std::unique_ptr<LoginWindow> window;
};

TEST_F(LoginWindowTest, CustomerTypesNameAndPasswordAndTheLoginThatFollowsIsTheirs) {
  const DemoCustomer& customer = *data().FindCustomer(DemoCDo);
  const bool accepted = checkLogin([&] {
    EXPECT_EQ(window->windowTitle(), "Přihlášení k serveru");
    EXPECT_EQ(control<QTabWidget>("pgcMain")->currentWidget(), control<QWidget>("tabCustomer"));
    EXPECT_TRUE(edit("eUsername")->hasFocus()) << "the first field has the focus";
    EXPECT_EQ(text("lCompany"), "Firma <nepřihlášen>") << "no saved login yet";
    QTest::keyClicks(edit("eUsername"), "demo");
    QTest::keyClick(edit("eUsername"), Qt::Key_Return);
    EXPECT_TRUE(edit("ePassword")->hasFocus()) << "Enter moves on";
    QTest::keyClicks(edit("ePassword"), "demo");
    click("cSavePassword");
    click("butConnect");
  });
  ASSERT_TRUE(accepted);
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
  const TLoginParams& p = dm->LoginParams;
  EXPECT_EQ(p.Username, "demo");
  EXPECT_EQ(p.Password, "demo");
  EXPECT_TRUE(p.SavePassword);
  EXPECT_FALSE(p.SetDefault);
  EXPECT_FALSE(p.OfflineLogin);
  EXPECT_FALSE(p.NewLoginType);
  // A typed name carries no customer number; only after ProcessLogin does the session hold
  // DemoCDo.
  EXPECT_EQ(p.CDo, 0) << "the server decides who a typed name is";

  ASSERT_TRUE(dm->ProcessLogin()) << lastDialogText();
  dm->RefreshHeaderTexts();
  EXPECT_EQ(dm->Session.CDo, DemoCDo);
  EXPECT_EQ(dm->HeaderCompany, customer.Name);
  EXPECT_EQ(dm->HeaderAddress.find(customer.ShippingAddress.City) != std::string::npos, true) << dm->HeaderAddress;

  // Opened again, the window offers the login just made.
  const bool again = checkLogin([&] {
    EXPECT_EQ(edit("eUsername")->text(), "demo");
    EXPECT_EQ(edit("ePassword")->text(), "demo") << "the password was saved";
    EXPECT_EQ(text("lCompany").toStdString(), customer.Name);
    QTest::keyClick(edit("eUsername"), Qt::Key_Escape);
  });
  EXPECT_FALSE(again) << "Esc cancels";
}

TEST_F(LoginWindowTest, EnterInAFilledPasswordLogsIn) {
  const bool accepted = checkLogin([&] {
    QTest::keyClicks(edit("eUsername"), "demo");
    QTest::keyClick(edit("eUsername"), Qt::Key_Return);
    ASSERT_TRUE(edit("ePassword")->hasFocus());
    QTest::keyClicks(edit("ePassword"), "demo");
    QTest::keyClick(edit("ePassword"), Qt::Key_Return);
  });
  EXPECT_TRUE(accepted) << "Enter in the password is the login button";
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
  EXPECT_EQ(dm->LoginParams.Username, "demo");
  EXPECT_EQ(dm->LoginParams.Password, "demo");
}

// The password from TONVEL_PASSWORD is read and removed by ProcessCommandLine, which returns -1
// here, yet it must still be offered after a logout.
TEST_F(LoginWindowTest, AfterALogoutThePasswordFromTheEnvironmentIsOfferedAgain) {
  setenv("TONVEL_PASSWORD", "demo", 1);
  EXPECT_EQ(ProcessCommandLine(*dm, CommandLine(std::vector<std::string>{"Username=demo"})), -1);
  EXPECT_EQ(std::getenv("TONVEL_PASSWORD"), nullptr) << "read once, then gone";
  ASSERT_TRUE(dm->ProcessLogin()) << lastDialogText();
  dm->ResetUserLogin();
  dialogs->clear();
  const bool accepted = checkLogin([&] {
    EXPECT_EQ(edit("eUsername")->text(), "demo");
    EXPECT_EQ(edit("ePassword")->text(), "demo") << "the password the program was started with";
    // Enter in the name moves to the password, Enter there logs in.
    QTest::keyClick(edit("eUsername"), Qt::Key_Return);
    ASSERT_TRUE(edit("ePassword")->hasFocus());
    QTest::keyClick(edit("ePassword"), Qt::Key_Return);
  });
  EXPECT_TRUE(accepted);
}

TEST_F(LoginWindowTest, EmptyNameOrPasswordIsRefusedWithTheWarningAndTheFocusOnWhatIsMissing) {
  struct Case {
    const char* name;
    const char* password;
    const char* focused;
  };
  // Each case gives a name, a password and the field that must get the focus. Fields holding only
  // spaces count as empty, and the name is checked before the password.
  const Case cases[] = {{"demo", "", "ePassword"}, {"", "demo", "eUsername"}, {"   ", "  ", "eUsername"}};
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string("/") + c.password);
    dialogs->clear();
    typeInto("eUsername", c.name);
    typeInto("ePassword", c.password);
    click("butConnect");
    expectDialog(DialogKind::Warning, "Uživatelské jméno nebo heslo je prázdné!",
                 "Pro tuto operaci je vyžadováno platné přihlášení.",
                 "Přihlaste se svým jménem a heslem a opakujte požadavek znovu.", "Přihlášení k serveru");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(edit(c.focused)->hasFocus());
  }
}

// With offline login checked, empty fields are accepted without any warning.
TEST_F(LoginWindowTest, OfflineLoginIsAcceptedWithEmptyFields) {
  open();
  edit("eUsername")->clear();
  edit("ePassword")->clear();
  click("cOfflineLogin");
  click("butConnect");
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_TRUE(dm->LoginParams.OfflineLogin);
  EXPECT_EQ(dm->LoginParams.Username, "");
}

// A picked saved login keeps its customer (CDo), and for staff its user id, only while its own
// name is used. Typing another name over demo sends CDo 0.
TEST_F(LoginWindowTest, SavedLoginsFillTheFieldsAndKeepTheirCustomerOnlyForTheirOwnName) {
  saveTwoLogins();
  const DemoCustomer& demo = *data().FindCustomer(DemoCDo);
  const DemoCustomer& stavmarket = *data().FindCustomer(StavmarketCDo);
  struct Case {
    const char* company;  // the saved login picked
    const char* typed;    // the name typed over it (nullptr: none)
    bool offline;
    int32_t cdo;
    int64_t userId;
  };
  const Case cases[] = {
      {demo.Name.c_str(), nullptr, false, DemoCDo, 0},
      {demo.Name.c_str(), "ceny", false, 0, 0},
      {stavmarket.Name.c_str(), nullptr, true, StavmarketCDo, RepresentativeID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.company) + " " + (c.typed ? c.typed : "-"));
    // A new window per case, so each one starts from the saved logins rather than from the last
    // case's choices.
    window = std::make_unique<LoginWindow>(*dm);
    const bool accepted = checkLogin([&] {
      const int row = rowOf("xgUser", "Company", QString::fromStdString(c.company));
      ASSERT_GE(row, 0);
      clickRow("xgUser", row);
      EXPECT_EQ(text("lCompany").toStdString(), c.company);
      const bool staff = c.userId != 0;
      EXPECT_EQ(edit("eUsername")->text(), staff ? "" : "demo");
      EXPECT_EQ(control<QCheckBox>("cSetDefault")->isChecked(), !staff) << "demo logged in last, as the default";
      // Past logins of staff are grey.
      const auto style = control<DataGrid>("xgUser")->tableModel()->index(row, 0).data(MemTableModel::CellStyleRole)
                             .value<TCellStyle>();
      // Staff rows are drawn in grey, given as its RGB with the alpha bits masked off. Customer
      // rows carry -1, no colour of their own.
      EXPECT_EQ(style.foreground, staff ? static_cast<int64_t>(UiColor::Grey.rgb() & 0xFFFFFF) : -1);
      if (c.typed) {
        typeInto("eUsername", c.typed);
        typeInto("ePassword", c.typed);
      }
      if (c.offline) click("cOfflineLogin");
      click("butConnect");
    });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(dm->LoginParams.CDo, c.cdo);
    EXPECT_EQ(dm->LoginParams.UserID, c.userId);
    EXPECT_EQ(dm->LoginParams.OfflineLogin, c.offline);
  }
}

// Answering No keeps the login. With no answer queued, the same button deletes it, and the labels
// move to the login that remains.
TEST_F(LoginWindowTest, SavedLoginsAreDeletedOnlyAfterTheQuestionAndStayDeletedAfterARestart) {
  saveTwoLogins();
  open();
  ASSERT_EQ(column("xgUser", "Company").size(), 2u);

  dialogs->queueAnswer(DialogResultNo);
  click("butDeleteCurrent");
  expectDialog(DialogKind::Question, "Smazat přihlášení?", "Opravdu si přejete smazat vybrané přihlášení?",
               "Pokud zvolíte Ne, vybrané přihlášení nebude smazáno.", "Smazání přihlášení");
  EXPECT_EQ(column("xgUser", "Company").size(), 2u) << "No keeps it";

  const QString doomed = text("lCompany");
  click("butDeleteCurrent");
  EXPECT_TRUE(rowsBecome("xgUser", 1));
  EXPECT_EQ(rowOf("xgUser", "Company", doomed), -1);
  EXPECT_NE(text("lCompany"), doomed) << "the labels follow the next saved login";

  dialogs->clear();
  dialogs->queueAnswer(DialogResultNo);
  click("butDeleteAll");
  expectDialog(DialogKind::Question, "Smazat všechna přihlášení?",
               "Opravdu si přejete smazat všechna uložená přihlášení?",
               "Pokud zvolíte Ne, uložená přihlášení nebudou smazána.", "Smazání všech přihlášení");
  EXPECT_EQ(column("xgUser", "Company").size(), 1u);

  click("butDeleteAll");
  EXPECT_TRUE(rowsBecome("xgUser", 0));
  EXPECT_EQ(text("lCompany"), "Firma <nepřihlášen>");
  EXPECT_EQ(text("lAddress"), "Adresa <nepřihlášen>");
  dialogs->clear();
  // Once the list is empty, Delete all asks nothing.
  click("butDeleteAll");
  EXPECT_EQ(dialogs->count(), 0u) << "nothing left to ask about";

  // Destroying the window and starting the client again reloads the user table from what was
  // saved.
  window.reset();
  startClient();
  EXPECT_TRUE(dm->vtUser.IsEmpty()) << "the user table was saved";
}

TEST_F(LoginWindowTest, StaffMemberFindsACustomerWhileTypingAndLogsInForIt) {
  const DemoCustomer& wanted = *data().FindCustomer(StavmarketCDo);
  const bool accepted = checkLogin([&] {
    showReferentPage();
    EXPECT_FALSE(control<QPushButton>("butRefContinue")->isEnabled());
    EXPECT_EQ(text("lContactName"), "Uživatel <nepřihlášen>");
    EXPECT_TRUE(edit("eRefUsername")->hasFocus());
    typeStaffCredentials();
    typeInto("eBazSearch", "stavm");
    // Typed lower case, shown upper case.
    EXPECT_EQ(edit("eBazSearch")->text(), "STAVM") << "the search shows upper case";
    // The search waits for a pause in typing: no fetch right after the keys, then exactly one
    // within 5 s.
    EXPECT_EQ(served("FetchNext"), 0u) << "nothing before the typing pauses";
    ASSERT_TRUE(QTest::qWaitFor([&] { return served("FetchNext") == 1; }, 5000));

    ASSERT_FALSE(column("xgCustomer", "Fir").empty());
    EXPECT_EQ(column("xgCustomer", "Fir").front().toStdString(), wanted.Name) << "the list starts at the text";
    EXPECT_EQ(text("lContactName"), "Róbert Zástupca");
    EXPECT_EQ(text("lLoginTypeText"), "obchodní zástupce");
    EXPECT_EQ(control<QLabel>("lContactName")->palette().color(QPalette::WindowText), UiColor::Blue);
    clickRow("xgCustomer", 0);
    EXPECT_TRUE(window->loginEnabled());
    EXPECT_TRUE(control<QPushButton>("butRefContinue")->isEnabled());
    click("butRefContinue");
  });
  ASSERT_TRUE(accepted) << lastDialogText();
  EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
  const TLoginParams& p = dm->LoginParams;
  EXPECT_EQ(p.CDo, StavmarketCDo);
  EXPECT_EQ(p.UserID, RepresentativeID);
  EXPECT_EQ(p.Username, "zastupce");
  EXPECT_TRUE(p.NewLoginType);
  EXPECT_FALSE(p.SavePassword);
  EXPECT_EQ(dm->GlobalConfig->fUsername, "zastupce");
  EXPECT_EQ(dm->GlobalConfig->fPassword, "") << "the staff password is never remembered";

  ASSERT_TRUE(dm->ProcessLogin()) << lastDialogText();
  dm->RefreshHeaderTexts();
  EXPECT_EQ(dm->Session.CDo, StavmarketCDo);
  EXPECT_EQ(dm->LoginParams.UserID, RepresentativeID);
  EXPECT_EQ(dm->HeaderCompany, wanted.Name);
}

// The customer in row 3 can be taken in three ways, each in a fresh window. Each must log in for
// that customer as the representative.
TEST_F(LoginWindowTest, CustomerIsTakenByButtonDoubleClickOrEnter) {
  enum class Way { Button, DoubleClick, Enter };
  for (const Way way : {Way::Button, Way::DoubleClick, Way::Enter}) {
    SCOPED_TRACE(static_cast<int>(way));
    window = std::make_unique<LoginWindow>(*dm);
    QString picked;
    const bool accepted = checkLogin([&] {
      showReferentPage();
      typeStaffCredentials();
      click("butRefLogin");
      DataGrid* grid = control<DataGrid>("xgCustomer");
      ASSERT_GT(grid->model()->rowCount(), 3);
      clickRow("xgCustomer", 3);
      // The customer number is read from the grid before the dialog closes, so the check after
      // CheckLogin compares with the row actually picked.
      picked = column("xgCustomer", "CDo").at(3);
      const QModelIndex index = grid->model()->index(3, 0);
      switch (way) {
      case Way::Button: click("butRefContinue"); break;
      case Way::DoubleClick:
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        break;
      case Way::Enter: QTest::keyClick(grid, Qt::Key_Return); break;
      }
    });
    ASSERT_TRUE(accepted) << lastDialogText();
    EXPECT_EQ(QString::number(dm->LoginParams.CDo), picked);
    EXPECT_EQ(dm->LoginParams.UserID, RepresentativeID);
  }
}

TEST_F(LoginWindowTest, SortChoiceReloadsTheListInThatOrder) {
  open();
  showReferentPage();
  typeStaffCredentials();
  click("butRefLogin");
  QComboBox* sort = control<QComboBox>("coBazSort");
  EXPECT_EQ(sort->currentText(), "Název");
  const char* fields[] = {"Fir", "Zkr", "ICO"};
  // The order is items 1, 2, then 0: Down moves one item on from the current one, and Home returns
  // to item 0. Each change must fetch once, move the focus to the grid and give rows sorted,
  // ignoring case, by that item's field.
  for (int item : {1, 2, 0}) {
    SCOPED_TRACE(fields[item]);
    const size_t before = served("FetchNext");
    sort->setFocus();
    QTest::keyClick(sort, item == 0 ? Qt::Key_Home : Qt::Key_Down);
    ASSERT_EQ(sort->currentIndex(), item);
    EXPECT_EQ(served("FetchNext"), before + 1);
    EXPECT_TRUE(control<DataGrid>("xgCustomer")->hasFocus());
    const auto values = column("xgCustomer", fields[item]);
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end(), [](const QString& a, const QString& b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
  }
}

TEST_F(LoginWindowTest, SearchWithoutStaffCredentialsWarnsAndSendsNothing) {
  open();
  showReferentPage();
  typeInto("eRefUsername", "zastupce");
  click("butRefLogin");
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Uživatelské jméno nebo heslo je prázdné!");
  EXPECT_TRUE(edit("eRefPassword")->hasFocus());
  EXPECT_EQ(served("FetchNext"), 0u);
}

TEST_F(LoginWindowTest, FulltextNeedsThreeCharactersAndIsYellowWhileChecked) {
  open();
  showReferentPage();
  typeStaffCredentials();
  QCheckBox* fulltext = control<QCheckBox>("chFulltextBaz");
  EXPECT_FALSE(fulltext->autoFillBackground());
  click("chFulltextBaz");
  EXPECT_TRUE(fulltext->autoFillBackground());
  EXPECT_EQ(fulltext->palette().color(fulltext->backgroundRole()), UiColor::Yellow);
  const size_t before = served("FetchNext");

  typeInto("eBazSearch", "ba");
  const BalloonHint* balloon = control<BalloonHint>("BalloonHint");
  EXPECT_TRUE(balloon->isVisible());
  EXPECT_EQ(balloon->title(), "Nápověda");
  EXPECT_EQ(balloon->text(), "Pro fulltext zadejte alespoň 3 znaky");
  // Waiting twice the query delay makes sure a search would have gone out if two characters were
  // enough.
  QTest::qWait(LoginWindow::QueryDelayMs * 2);
  EXPECT_EQ(served("FetchNext"), before) << "two characters send nothing";

  // The third character starts a search. Every row returned must contain "bal", in any case, in
  // its name or in its short name.
  QTest::keyClicks(edit("eBazSearch"), "l");
  ASSERT_TRUE(QTest::qWaitFor([&] { return served("FetchNext") == before + 1; }, 5000));
  const auto names = column("xgCustomer", "Fir");
  const auto codes = column("xgCustomer", "Zkr");
  ASSERT_FALSE(names.empty());
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_TRUE(names[i].contains("bal", Qt::CaseInsensitive) || codes[i].contains("bal", Qt::CaseInsensitive))
        << names[i].toStdString();

  click("chFulltextBaz");
  EXPECT_FALSE(fulltext->autoFillBackground());
}

// The first search loads one page, fewer rows than the demo has customers. Ctrl+End on the last
// row fetches the rest, which sets vtCustomerEOF, and the sorted numbers must hold no duplicate.
TEST_F(LoginWindowTest, ReachingTheEndOfTheListLoadsTheNextPage) {
  open();
  showReferentPage();
  typeStaffCredentials();
  click("butRefLogin");
  ASSERT_EQ(served("FetchNext"), 1u) << lastDialogText();
  DataGrid* grid = control<DataGrid>("xgCustomer");
  EXPECT_TRUE(grid->hasFocus());
  const int firstPage = grid->model()->rowCount();
  ASSERT_GT(firstPage, 0);
  ASSERT_LT(firstPage, static_cast<int>(data().Customers().size())) << "the demo list has more than one page";

  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(served("FetchNext"), 2u);
  EXPECT_TRUE(rowsBecome("xgCustomer", static_cast<int>(data().Customers().size())));
  EXPECT_TRUE(dm->vtCustomerEOF);
  auto numbers = column("xgCustomer", "CDo");
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end()) << "the next page follows the last row";

  // After the end of the list has been reached, Ctrl+End sends no further fetch.
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(served("FetchNext"), 2u) << "nothing follows the end";
}

// Loads the full list, then looks for a search whose first page ends between two customers of the
// same name.
TEST_F(LoginWindowTest, CustomersOfEqualNameAcrossThePageEndAreAllListed) {
  open();
  showReferentPage();
  typeStaffCredentials();
  click("butRefLogin");
  DataGrid* grid = control<DataGrid>("xgCustomer");
  const int firstPage = grid->model()->rowCount();
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  ASSERT_TRUE(rowsBecome("xgCustomer", static_cast<int>(data().Customers().size())));
  const auto names = column("xgCustomer", "Fir");
  const auto numbers = column("xgCustomer", "CDo");

  // A search that makes a page end between two customers of one name.
  size_t last = 0;
  // Searching for names[i - firstPage + 1] lists from that row, so its first page of firstPage
  // rows ends at row i. Example: firstPage 50 and i = 60 give a search for names[11] with a page
  // of rows 11..60. The second condition makes sure no earlier row has that same name, so the list
  // really starts at row 11.
  for (size_t i = static_cast<size_t>(firstPage); i + 1 < names.size() && !last; ++i)
    if (names[i] == names[i + 1] && names[i - firstPage].compare(names[i - firstPage + 1], Qt::CaseInsensitive) != 0)
      last = i;
  ASSERT_NE(last, 0u) << "the demo list has two customers of one name in reach of a page end";
  typeInto("eBazSearch", names[last - firstPage + 1]);
  // Two fetches loaded the full list, so the search is the third.
  ASSERT_TRUE(QTest::qWaitFor([&] { return served("FetchNext") == 3; }, 5000));
  ASSERT_EQ(column("xgCustomer", "CDo").back(), numbers[last]) << "the page ends on the first of the two";
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return served("FetchNext") == 4; }, 5000));
  // The next page must bring every customer from the search's start onward, including numbers[last
  // + 1], the second of the two equal names.
  EXPECT_TRUE(rowsBecome("xgCustomer", static_cast<int>(names.size() - (last - firstPage + 1))));
  const auto listed = column("xgCustomer", "CDo");
  EXPECT_NE(std::find(listed.begin(), listed.end(), numbers[last + 1]), listed.end())
      << names[last + 1].toStdString() << " " << numbers[last + 1].toStdString() << " is missing";
}

TEST_F(LoginWindowTest, TypingOnTheSecondPageStartsANewSearchAndEnterMovesToTheList) {
  open();
  showReferentPage();
  typeStaffCredentials();
  click("butRefLogin");
  DataGrid* grid = control<DataGrid>("xgCustomer");
  ASSERT_TRUE(grid->hasFocus());
  // A letter typed in the grid starts a new search in the search field, which takes the focus. The
  // fetch it causes is the second.
  QTest::keyClick(grid, 'f');
  EXPECT_EQ(edit("eBazSearch")->text(), "F") << "the search starts anew";
  EXPECT_TRUE(edit("eBazSearch")->hasFocus());
  QTest::keyClicks(edit("eBazSearch"), "arby");
  EXPECT_EQ(edit("eBazSearch")->text(), "FARBY");
  ASSERT_TRUE(QTest::qWaitFor([&] { return served("FetchNext") == 2; }, 5000));
  EXPECT_TRUE(column("xgCustomer", "Fir").front().startsWith("Farby"));
  // Enter in the search field moves the focus to the list.
  QTest::keyClick(edit("eBazSearch"), Qt::Key_Return);
  EXPECT_TRUE(grid->hasFocus());
}

TEST_F(LoginWindowTest, ReopenedSecondPageFindsTheChosenCustomerOrWarns) {
  struct Case {
    int32_t cdo;
    bool found;
  };
  // 999999 stands for a customer missing from the demo list.
  for (const Case c : {Case{StavmarketCDo, true}, Case{999999, false}}) {
    SCOPED_TRACE(c.cdo);
    dialogs->clear();
    window = std::make_unique<LoginWindow>(*dm);
    dm->LoginParams.CDo = c.cdo;
    dm->GlobalConfig->fUsername = "zastupce";
    // The staff page opens with the saved name and no password, which gives one dialog. Once the
    // password is in, the search must either land on the chosen customer or warn.
    checkLogin([&] {
      showReferentPage();
      ASSERT_EQ(dialogs->count(), 1u) << "no password yet";
      EXPECT_EQ(edit("eRefUsername")->text(), "zastupce");
      EXPECT_TRUE(edit("eRefPassword")->hasFocus());
      dialogs->clear();
      typeInto("eRefPassword", "zastupce");
      click("butRefLogin");
      if (c.found) {
        EXPECT_EQ(dialogs->count(), 0u) << lastDialogText();
        EXPECT_EQ(dm->vtCustomer.FieldByName("CDo").AsInteger(), c.cdo);
        const int current = control<DataGrid>("xgCustomer")->currentRow();
        EXPECT_EQ(column("xgCustomer", "CDo").at(static_cast<size_t>(current)).toInt(), c.cdo);
      } else {
        expectDialog(DialogKind::Warning, "Hledaný zákazník nebyl nalezen!",
                     "Nepodařilo se nalézt přihlášení pro aktuální košík.",
                     "Přihlaste se pod správným uživatelem a opakujte požadavek znovu.", "Přihlášení k serveru");
      }
    });
  }
}

// The staff search runs with the staff credentials. Esc must restore the running session's own
// login parameters, and the session must still be able to fetch documents.
TEST_F(LoginWindowTest, CancelledSearchLeavesTheRunningSessionItsOwnLogin) {
  ASSERT_TRUE(login("demo")) << lastDialogText();
  dialogs->clear();
  const TLoginParams before = dm->LoginParams;
  const bool accepted = checkLogin([&] {
    showReferentPage();
    dialogs->clear();
    typeStaffCredentials();
    click("butRefLogin");
    EXPECT_EQ(dm->LoginParams.Username, "zastupce") << "the search runs with the staff credentials";
    QTest::keyClick(edit("eRefPassword"), Qt::Key_Escape);
  });
  EXPECT_FALSE(accepted);
  EXPECT_EQ(dm->LoginParams.Username, before.Username);
  EXPECT_EQ(dm->LoginParams.CDo, before.CDo);
  EXPECT_EQ(dm->LoginParams.UserID, before.UserID);
  EXPECT_EQ(dm->LoginParams.AccessID, before.AccessID);
  dialogs->clear();
  EXPECT_TRUE(dm->ProcessGetDocList(TMainDM::DocTypeOpenInvoices, DateTime(), DateTime())) << lastDialogText();
  EXPECT_TRUE(dm->LoggedIn);
}

} // namespace
} // namespace tonvel::test
