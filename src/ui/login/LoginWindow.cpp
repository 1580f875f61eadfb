/*
 * Builds and runs a modal two-page login dialog whose only outputs are the data module's
 * LoginParams and an accept or reject. The first page takes a customer login, either typed or
 * picked from the saved logins in vtUserGrid. The second checks the staff name and password,
 * searches the server's customer list into vtCustomer through ProcessGetBazList, and loads a
 * further page when the cursor reaches the last loaded row. CheckLogin opens the dialog after
 * snapshotting LoginParams into LocalParams and SavedParams, and ShowPage refills the visible page
 * on each non-spontaneous show and tab change. Signal handlers run through guarded, and an event
 * filter on the children present at construction handles Escape, Enter and type-to-search.
 */
#include "ui/login/LoginWindow.h"

#include "client/core/TMainDM.h"
#include "common/MessageDialog.h"
#include "common/TextTrim.h"
#include "common/TonvelError.h"
#include "ui/UiText.h"
#include "ui/widgets/BalloonHint.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/UpperCaseValidator.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <iterator>

namespace tonvel {

namespace {

// Serves as the window title and as the operation caption of every error and warning dialog raised
// here.
constexpr const char* LoginOperation = "Přihlášení k serveru";
// Placeholder label texts, put back by DSUserDataChange and UpdateReferentState whenever there is
// no current login row or no header text.
constexpr const char* NoCompany = "Firma <nepřihlášen>";
constexpr const char* NoAddress = "Adresa <nepřihlášen>";
constexpr const char* NoContact = "Uživatel <nepřihlášen>";
constexpr const char* NoLoginType = "Typ přihlášení <nepřihlášen>";

// All credential checks, and every value written into LoginParams, use the trimmed text, so a name
// made only of spaces counts as empty.
std::string trimmedText(const QLineEdit* edit) { return Trim(edit->text().toStdString()); }

// palette() returns a copy, so the changed copy must be set back. WindowText is the role that
// label and check box text is drawn with.
void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

void setBold(QWidget* widget) {
  QFont font = widget->font();
  font.setBold(true);
  widget->setFont(font);
}

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression.
template <typename W>
W* named(W* widget, const char* objectName) {
  widget->setObjectName(QString::fromLatin1(objectName));
  return widget;
}

// setBuddy links the label to the control it describes.
QLabel* label(const char* objectName, const char* text, QWidget* buddy = nullptr) {
  auto* l = named(new QLabel(QString::fromUtf8(text)), objectName);
  if (buddy) l->setBuddy(buddy);
  return l;
}

QPushButton* button(const char* objectName, const char* text) {
  return named(new QPushButton(QString::fromUtf8(text)), objectName);
}

QCheckBox* checkBox(const char* objectName, const char* text) {
  return named(new QCheckBox(QString::fromUtf8(text)), objectName);
}

QLineEdit* passwordEdit(const char* objectName) {
  auto* e = named(new QLineEdit, objectName);
  e->setEchoMode(QLineEdit::Password);
  return e;
}

// Marks a search as running for its duration, whatever it throws.
class SearchScope {
public:
  // Restores the previous value rather than false, so a search started inside another search
  // leaves Searching true until the outer one ends.
  explicit SearchScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~SearchScope() { flag_ = was_; }
  // A copy would restore the flag a second time, so copying is disabled.
  SearchScope(const SearchScope&) = delete;
  SearchScope& operator=(const SearchScope&) = delete;

private:
  bool& flag_;
  bool was_;
};

// When any combo box in the window has its drop-down open, Escape is left to close that list
// instead of the dialog.
bool comboDropped(const QWidget* window) {
  for (const QComboBox* combo : window->findChildren<QComboBox*>())
    if (combo->view() && combo->view()->isVisible()) return true;
  return false;
}

} // namespace

// Only std::exception is caught. The message is shown under the login caption, and the handler's
// remaining steps are skipped.
template <typename F>
void LoginWindow::guarded(F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowErrorDialog(e.what(), {}, {}, LoginOperation);
  }
}

// The pages are built before any connect call, because the connections need the widgets to exist.
// The customer grid is bound here only when vtCustomer is already active; otherwise ProcessSearch
// binds it after its first successful fetch.
LoginWindow::LoginWindow(TMainDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName(QStringLiteral("LoginForm"));
  setWindowTitle(QString::fromUtf8(LoginOperation));
  setModal(true);

  pgcMain = named(new QTabWidget, "pgcMain");
  tabCustomer = named(new QWidget, "tabCustomer");
  tabReferent = named(new QWidget, "tabReferent");
  buildCustomerPage(tabCustomer);
  buildReferentPage(tabReferent);
  pgcMain->addTab(tabCustomer, QString::fromUtf8("Přihlášení na firmu"));
  pgcMain->addTab(tabReferent, QString::fromUtf8("Přihlášení na uživatele (nové)"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pgcMain);
  resize(880, 600);
  setMinimumSize(720, 500);

  Balloon = new BalloonHint(this);
  // Single-shot timer: every change of the search text restarts it, so the search runs
  // QueryDelayMs (600 ms) after the last keystroke.
  QueryTimer = named(new QTimer(this), "QueryTimer");
  QueryTimer->setSingleShot(true);
  QueryTimer->setInterval(QueryDelayMs);

  bindUserGrid();
  if (dm_.vtCustomer.Active()) bindCustomerGrid();
  setTabOrders();

  // Each slot goes through guarded except the search text one, which only restarts the timer and
  // may show a hint.
  connect(pgcMain, &QTabWidget::currentChanged, this, [this] { guarded([this] { ShowPage(); }); });
  connect(butConnect, &QPushButton::clicked, this, [this] { guarded([this] { butConnectClick(); }); });
  connect(butDeleteAll, &QPushButton::clicked, this, [this] { guarded([this] { butDeleteAllClick(); }); });
  connect(butDeleteCurrent, &QPushButton::clicked, this, [this] { guarded([this] { butDeleteCurrentClick(); }); });
  connect(butRefLogin, &QPushButton::clicked, this, [this] { guarded([this] { butRefLoginClick(); }); });
  connect(butRefContinue, &QPushButton::clicked, this, [this] { guarded([this] { butRefContinueClick(); }); });
  connect(eBazSearch, &QLineEdit::textChanged, this, [this](const QString& text) { eBazSearchChange(text); });
  connect(QueryTimer, &QTimer::timeout, this, [this] { guarded([this] { QueryTimerOnTimer(); }); });
  connect(chFulltextBaz, &QCheckBox::toggled, this,
          [this](bool checked) { guarded([this, checked] { chFulltextBazClick(checked); }); });
  // A new sort column restarts the list from the beginning rather than paging.
  connect(coBazSort, &QComboBox::currentIndexChanged, this,
          [this] { guarded([this] { ProcessSearch(true, false, 0); }); });
  // Activating a customer row, or pressing Return or Enter in that grid, acts like the
  // "Pokračovat" button. Setting *handled tells the grid the key is taken.
  connect(xgCustomer, &DataGrid::rowActivated, this, [this] { guarded([this] { butRefContinueClick(); }); });
  connect(xgCustomer, &DataGrid::keyPressed, this, [this](QKeyEvent* event, bool* handled) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return;
    *handled = true;
    guarded([this] { butRefContinueClick(); });
  });

  // Only widgets that exist at this point are filtered; later children do not pass through
  // eventFilter.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

LoginWindow::~LoginWindow() = default;

// From top to bottom: company and address labels, the credentials group, the grid of saved logins,
// and a row with the hint text and delete buttons.
void LoginWindow::buildCustomerPage(QWidget* page) {
  lCompany = label("lCompany", NoCompany);
  setBold(lCompany);
  setTextColour(lCompany, UiColor::Blue);
  lAddress = label("lAddress", NoAddress);
  setBold(lAddress);
  setTextColour(lAddress, UiColor::Red);

  gbCustomerLogin = named(new QGroupBox(QString::fromUtf8("Přihlašovací údaje")), "gbCustomerLogin");
  eUsername = named(new QLineEdit, "eUsername");
  ePassword = passwordEdit("ePassword");
  cSavePassword = checkBox("cSavePassword", "Pamatovat heslo");
  cSetDefault = checkBox("cSetDefault", "Nastavit jako výchozí");
  cOfflineLogin = checkBox("cOfflineLogin", "Načíst pouze profil (offline)");
  butConnect = button("butConnect", "Přihlásit");
  setBold(butConnect);
  butConnect->setMinimumWidth(140);

  // Column 0 holds labels, column 1 the stretching edits, column 2 is a 24 px gap, and column 3
  // holds the check boxes and the login button.
  auto* credentials = new QGridLayout(gbCustomerLogin);
  credentials->addWidget(label("lUsername", "Jméno", eUsername), 0, 0);
  credentials->addWidget(eUsername, 0, 1);
  credentials->addWidget(label("lPassword", "Heslo", ePassword), 1, 0);
  credentials->addWidget(ePassword, 1, 1);
  credentials->addWidget(cSavePassword, 0, 3);
  credentials->addWidget(cSetDefault, 1, 3);
  credentials->addWidget(cOfflineLogin, 2, 3);
  credentials->addWidget(butConnect, 3, 3, Qt::AlignRight);
  credentials->setColumnMinimumWidth(2, 24);
  credentials->setColumnStretch(1, 1);

  xgUser = named(new DataGrid, "xgUser");
  xgUser->setAccessibleName("Uložená přihlášení");
  butDeleteAll = button("butDeleteAll", "Smazat všechna přihlášení");
  butDeleteCurrent = button("butDeleteCurrent", "Smazat vybrané přihlášení");
  butChangePassword = button("butChangePassword", "Změnit heslo");
  butChangePassword->setEnabled(false);
  lLoginInfo = label("lLoginInfo", "Šedým textem jsou označena minulá přihlášení <na uživatele> z druhé záložky.");
  setTextColour(lLoginInfo, UiColor::Grey);
  lLoginInfo->setWordWrap(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lLoginInfo, 1);
  buttons->addWidget(butDeleteCurrent);
  buttons->addWidget(butDeleteAll);
  buttons->addWidget(butChangePassword);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(lCompany);
  layout->addWidget(lAddress);
  layout->addWidget(gbCustomerLogin);
  layout->addWidget(xgUser, 1);
  layout->addLayout(buttons);
}

// From top to bottom: the staff credentials frame, the sort and search row, the customer grid, and
// the right-aligned "Pokračovat" button.
void LoginWindow::buildReferentPage(QWidget* page) {
  eRefUsername = named(new QLineEdit, "eRefUsername");
  eRefUsername->setPlaceholderText(QString::fromUtf8("Zadejte uživatelské jméno"));
  eRefPassword = passwordEdit("eRefPassword");
  eRefPassword->setPlaceholderText(QString::fromUtf8("Zadejte uživatelské heslo"));
  butRefLogin = button("butRefLogin", "Přihlásit / obnovit");
  lContactName = label("lContactName", NoContact);
  lLoginTypeText = label("lLoginTypeText", NoLoginType);
  for (QLabel* l : {lContactName, lLoginTypeText}) {
    setBold(l);
    setTextColour(l, UiColor::Grey);
  }

  auto* staff = named(new QFrame, "panReferent");
  staff->setFrameShape(QFrame::StyledPanel);
  auto* credentials = new QGridLayout(staff);
  credentials->addWidget(label("lRefUsername", "Jméno", eRefUsername), 0, 0);
  credentials->addWidget(eRefUsername, 0, 1);
  credentials->addWidget(label("lRefPassword", "Heslo", eRefPassword), 1, 0);
  credentials->addWidget(eRefPassword, 1, 1);
  credentials->addWidget(butRefLogin, 1, 2);
  credentials->addWidget(lContactName, 0, 4);
  credentials->addWidget(lLoginTypeText, 1, 4);
  credentials->setColumnStretch(1, 1);
  credentials->setColumnMinimumWidth(3, 24);
  credentials->setColumnStretch(4, 1);

  coBazSort = named(new QComboBox, "coBazSort");
  coBazSort->addItems({QString::fromUtf8("Název"), QString::fromUtf8("Zkratka"), QString::fromUtf8("IČO")});
  // The item order must match SortFieldName: 0 is Fir, 1 is Zkr, 2 is ICO.
  coBazSort->setCurrentIndex(0);
  eBazSearch = named(new QLineEdit, "eBazSearch");
  // eventFilter also upper-cases the first character it types into this edit.
  eBazSearch->setValidator(new UpperCaseValidator(eBazSearch));
  chFulltextBaz = checkBox("chFulltextBaz", "Fulltext (hledat uvnitř názvu)");

  auto* search = new QHBoxLayout;
  search->addWidget(label("lBazSort", "Třídění:", coBazSort));
  search->addWidget(coBazSort);
  search->addSpacing(16);
  search->addWidget(label("lBazSearch", "Hledat zákazníka:", eBazSearch));
  search->addWidget(eBazSearch, 1);
  search->addWidget(chFulltextBaz);

  xgCustomer = named(new DataGrid, "xgCustomer");
  xgCustomer->setAccessibleName("Zákazníci");
  butRefContinue = button("butRefContinue", "Pokračovat");
  setBold(butRefContinue);
  butRefContinue->setMinimumWidth(140);
  // Enabled only by UpdateReferentState, once a customer row is current.
  butRefContinue->setEnabled(false);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(butRefContinue);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(staff);
  layout->addLayout(search);
  layout->addWidget(xgCustomer, 1);
  layout->addLayout(bottom);
}

// Links each page's controls pairwise in array order. For example, the nine customer-page widgets
// give eight setTabOrder calls, from eUsername to ePassword up to butDeleteCurrent to
// butDeleteAll.
void LoginWindow::setTabOrders() {
  QWidget* const customer[] = {eUsername, ePassword,  cSavePassword,    cSetDefault, cOfflineLogin,
                               butConnect, xgUser,    butDeleteCurrent, butDeleteAll};
  QWidget* const referent[] = {eRefUsername, eRefPassword, butRefLogin, coBazSort,
                               eBazSearch,   chFulltextBaz, xgCustomer, butRefContinue};
  auto chain = [](auto& widgets) {
    // std::size gives the array's element count, and each element is linked after the one before
    // it.
    for (size_t i = 1; i < std::size(widgets); ++i) QWidget::setTabOrder(widgets[i - 1], widgets[i]);
  };
  chain(customer);
  chain(referent);
}

void LoginWindow::bindUserGrid() {
  xgUser->setupGrid(dm_.vtUserGrid, DataGrid::Mode::RowSelect);
  xgUser->buildGridColumns();
  // Past logins of staff on behalf of a customer are drawn grey.
  xgUser->tableModel()->setStyleHandler([](TCustomMemTable& view, std::string_view) {
    TCellStyle style;
    // FindField returns null when the column is absent, which leaves the default style. The mask
    // keeps the low 24 bits of rgb(), dropping its top (alpha) byte.
    const TField* userId = view.FindField("UserID");
    if (userId && userId->AsLargeInt() != 0) style.foreground = UiColor::Grey.rgb() & 0xFFFFFF;
    return style;
  });
  watchCurrentRow(xgUser, &LoginWindow::DSUserDataChange);
}

// Called at construction when the list is already active, and by ProcessSearch after a fresh
// fetch, or after a next page when the grid has no model yet.
void LoginWindow::bindCustomerGrid() {
  TDataTables::InitMemTable(dm_.vtCustomer, 201);
  xgCustomer->setupGrid(dm_.vtCustomer, DataGrid::Mode::ReadOnly);
  xgCustomer->buildGridColumns();
  watchCurrentRow(xgCustomer, &LoginWindow::DSCustomerDataChange);
}

// The selection model reports moves made by the user, and the table model reports cursor moves
// made by code such as Locate, First or Delete.
void LoginWindow::watchCurrentRow(DataGrid* grid, void (LoginWindow::*handler)()) {
  auto run = [this, handler] { guarded([this, handler] { (this->*handler)(); }); };
  // A grid bound again may keep its model: never watch it twice.
  disconnect(grid->selectionModel(), nullptr, this, nullptr);
  disconnect(grid->tableModel(), nullptr, this, nullptr);
  connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, run);
  connect(grid->tableModel(), &MemTableModel::currentRowChanged, this, run);
}

// LocalParams is the working copy the pages edit, and SavedParams is the snapshot to restore.
// exec() blocks until accept() or reject() is called.
bool LoginWindow::CheckLogin() {
  LocalParams = dm_.LoginParams;
  SavedParams = dm_.LoginParams;
  const bool accepted = exec() == QDialog::Accepted;
  // A cancelled dialog leaves the running session its own identity: the
  // staff credentials the customer search put into LoginParams would make
  // the server refuse the session's next request.
  if (!accepted && dm_.LoggedIn) dm_.LoginParams = SavedParams;
  return accepted;
}

// Spontaneous shows come from the window system (for example restoring a minimised window). They
// skip ShowPage, so text typed in the meantime is not cleared.
void LoginWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) guarded([this] { ShowPage(); });
}

// First page: the edits are cleared, then filled from the first non-empty source among
// LocalParams, the saved config and StartUsername. The saved-logins cursor then moves to the row
// with that name; if none exists it goes to the first row, and DSUserDataChange then replaces the
// name with that row's values.
void LoginWindow::ShowPage() {
  const TpGlobalConfig& config = *dm_.GlobalConfig;
  if (pgcMain->currentWidget() == tabCustomer) {
    eUsername->clear();
    ePassword->clear();
    cOfflineLogin->setChecked(false);
    eUsername->setFocus();
    if (!LocalParams.Username.empty()) {
      eUsername->setText(Q(LocalParams.Username));
      ePassword->setText(Q(LocalParams.Password));
    } else if (!config.fUsername.empty()) {
      eUsername->setText(Q(config.fUsername));
      ePassword->setText(Q(config.fPassword));
    }
    if (eUsername->text().isEmpty()) eUsername->setText(Q(dm_.StartUsername));
    TMemTable& users = dm_.vtUserGrid;
    if (users.Active()) {
      const std::string name = eUsername->text().toStdString();
      if (name.empty() || !users.Locate("Username", {Variant(name)})) users.First();
    }
    DSUserDataChange();
    return;
  }
  // Second page: the staff name comes from the config, and focus goes to the first empty
  // credential field, or to the search box when both are filled. eRefPassword keeps whatever it
  // held, because the window is reused.
  eBazSearch->clear();
  eRefUsername->setText(Q(config.fUsername));
  if (eRefUsername->text().isEmpty()) eRefUsername->setFocus();
  else if (eRefPassword->text().isEmpty()) eRefPassword->setFocus();
  else eBazSearch->setFocus();
  // A customer known from LoginParams or from a previous "Pokračovat" reopens the list positioned
  // on that customer.
  if (LocalParams.CDo > 0) ProcessSearch(true, false, LocalParams.CDo);
  else UpdateReferentState();
}

// ---------------------------------------------------------------- first page

void LoginWindow::DSUserDataChange() {
  // Without a current row only the labels reset, and the edits keep their text. With a row,
  // cSetDefault is ticked only when both CDo and UserID equal the config's defaults.
  TMemTable& users = dm_.vtUserGrid;
  if (!users.Active() || users.IsEmpty() || !users.HasCurrentRecord()) {
    lCompany->setText(QString::fromUtf8(NoCompany));
    lAddress->setText(QString::fromUtf8(NoAddress));
  } else {
    eUsername->setText(Q(users.FieldByName("Username").AsString()));
    ePassword->setText(Q(users.FieldByName("Password").AsString()));
    lCompany->setText(Q(users.FieldByName("Company").AsString()));
    lAddress->setText(Q(users.FieldByName("Address").AsString()));
    const TpGlobalConfig& config = *dm_.GlobalConfig;
    cSetDefault->setChecked(users.FieldByName("CDo").AsInteger() == config.fCDo &&
                            users.FieldByName("UserID").AsLargeInt() == config.fUserID);
  }
  // After a logout the password the program was started with is offered
  // again for the name it came with, also when the saved login keeps none.
  if (ePassword->text().isEmpty() && !dm_.StartUsername.empty() &&
      eUsername->text().toStdString() == dm_.StartUsername)
    ePassword->setText(Q(dm_.StartPassword));
}

// An offline login skips the credential check entirely. Otherwise both trimmed fields are
// required, and focus goes to the password field when the name is filled, or to the name field
// when it is empty.
void LoginWindow::butConnectClick() {
  if (cOfflineLogin->isChecked()) {
    AcceptCustomerLogin();
    return;
  }
  const bool hasName = !trimmedText(eUsername).empty();
  if (hasName && !trimmedText(ePassword).empty()) {
    AcceptCustomerLogin();
    return;
  }
  WarnEmptyCredentials();
  (hasName ? ePassword : eUsername)->setFocus();
}

// Values are stored trimmed. NewLoginType false marks the customer path; butRefContinueClick sets
// it to true. accept() ends exec() with Accepted.
void LoginWindow::AcceptCustomerLogin() {
  TLoginParams& params = dm_.LoginParams;
  params.Username = trimmedText(eUsername);
  params.Password = trimmedText(ePassword);
  params.SetDefault = cSetDefault->isChecked();
  params.SavePassword = cSavePassword->isChecked();
  params.OfflineLogin = cOfflineLogin->isChecked();
  // A saved login keeps its customer and user only while its name is the
  // one typed; any other name lets the server decide who it is.
  TMemTable& users = dm_.vtUserGrid;
  if (users.Active() && users.HasCurrentRecord() && users.FieldByName("Username").AsString() == params.Username) {
    params.CDo = users.FieldByName("CDo").AsInteger();
    params.UserID = users.FieldByName("UserID").AsLargeInt();
  } else {
    params.CDo = 0;
    params.UserID = 0;
  }
  params.NewLoginType = false;
  accept();
}

// Focus moves to the grid first. An empty table returns without asking, and after deletion
// DSUserDataChange restores the placeholder labels.
void LoginWindow::butDeleteAllClick() {
  xgUser->setFocus();
  TMemTable& users = dm_.vtUserGrid;
  if (!users.Active() || users.IsEmpty()) return;
  if (ShowQuestionDialog("Smazat všechna přihlášení?", "Opravdu si přejete smazat všechna uložená přihlášení?",
                         "Pokud zvolíte Ne, uložená přihlášení nebudou smazána.",
                         "Smazání všech přihlášení") != DialogResultYes)
    return;
  users.EmptyDataSet();
  // Writes the saved-login table through the data module so that the deletion persists.
  dm_.SaveTables({dbUser});
  DSUserDataChange();
}

void LoginWindow::butDeleteCurrentClick() {
  xgUser->setFocus();
  TMemTable& users = dm_.vtUserGrid;
  if (!users.Active() || users.IsEmpty() || !users.HasCurrentRecord()) return;
  if (ShowQuestionDialog("Smazat přihlášení?", "Opravdu si přejete smazat vybrané přihlášení?",
                         "Pokud zvolíte Ne, vybrané přihlášení nebude smazáno.", "Smazání přihlášení") != DialogResultYes)
    return;
  // Removes the current row; DSUserDataChange then shows whichever row the table's cursor has
  // moved to.
  users.Delete();
  dm_.SaveTables({dbUser});
  DSUserDataChange();
}

// ---------------------------------------------------------------- second page

std::string LoginWindow::SortFieldName() const {
  // The combo has three items, and any other index throws TonvelError, which guarded reports as an
  // error dialog.
  switch (coBazSort->currentIndex()) {
  case 0: return "Fir";
  case 1: return "Zkr";
  case 2: return "ICO";
  default: throw TonvelError("Invalid coBazSort.ItemIndex in TLoginForm.ProcessSearch!");
  }
}

void LoginWindow::ProcessSearch(bool SetFocus, bool FetchNext, int32_t CDo) {
  std::string FulltextKey;
  Variant FromValue;
  Variant PrimaryKey;
  // Stops a pending typed search, so it cannot repeat the one run now.
  QueryTimer->stop();
  const std::string FieldName = SortFieldName();
  const std::string text = trimmedText(eBazSearch);
  if (!text.empty()) {
    if (chFulltextBaz->isChecked()) FulltextKey = text;
    else FromValue = Variant(text);
  }
  // The length is counted in QString units, not UTF-8 bytes: a two-letter key such as "ČE" counts
  // 2 (not 4) and is still too short, so the call returns without refreshing labels.
  if (!FulltextKey.empty() && Q(FulltextKey).size() < FulltextMinLength) return;

  TMemTable& list = dm_.vtCustomer;
  // Grid binding and cursor moves below fire DSCustomerDataChange, which returns early while
  // Searching is set, so a search cannot trigger paging.
  const SearchScope scope(Searching);
  // The next page continues after the last row loaded, where the cursor
  // stands: from its value and, among customers of that same value, after
  // its number (a value alone would skip the rest of them).
  if (FetchNext && list.Active() && !list.IsEmpty() && list.RecNo() == list.RecordCount()) {
    // The last row's sort value and CDo become the server's starting point for the next page.
    FromValue = list.FieldByName(FieldName).Value();
    PrimaryKey = list.FieldByName("CDo").Value();
  }
  // With copy set, the staff credentials reach LoginParams before the server call; this is why
  // CheckLogin restores them on Cancel. With a field empty, there is only a warning and a state
  // refresh.
  if (!ValidateReferent(true)) {
    UpdateReferentState();
    return;
  }
  // A requested customer overrides the paging key.
  if (CDo > 0) PrimaryKey = Variant(CDo);

  if (dm_.ProcessGetBazList(FieldName, FulltextKey, FromValue, PrimaryKey, FetchNext)) {
    // A fresh list, or the first page with no model yet, rebinds the grid. A next page keeps the
    // existing binding.
    if (list.Active() && (!FetchNext || !xgCustomer->tableModel())) bindCustomerGrid();
    // Example: sorted by Fir, the cursor is on CDo 10 with "ALFA", and rows 12 and 15 follow with
    // "ALFA". A request for 15 steps forward twice and stops there. A request for 20 stops at the
    // first row with a different value, returns to the bookmark and warns.
    if (CDo > 0 && list.Active() && list.HasCurrentRecord() && list.FieldByName("CDo").AsInteger() != CDo) {
      // Customers of equal sort value follow each other; the wanted one is
      // among them when the server started the page at its value.
      const Variant value = list.FieldByName(FieldName).Value();
      const TBookmark start = list.GetBookmark();
      bool found = false;
      for (list.Next(); !list.Eof() && list.FieldByName(FieldName).Value() == value; list.Next()) {
        if (list.FieldByName("CDo").AsInteger() == CDo) {
          found = true;
          break;
        }
      }
      if (!found) {
        list.GotoBookmark(start);
        ShowWarningDialog("Hledaný zákazník nebyl nalezen!", "Nepodařilo se nalézt přihlášení pro aktuální košík.",
                          "Přihlaste se pod správným uživatelem a opakujte požadavek znovu.", LoginOperation);
      }
    }
    // Focus goes to the grid only when requested; paging from DSCustomerDataChange and timer
    // searches leave focus where it is.
    if (SetFocus) xgCustomer->setFocus();
    // The staff password is never remembered.
    dm_.GlobalConfig->fUsername = LocalParams.Username;
    dm_.GlobalConfig->fPassword.clear();
  }
  // Runs after success, failure or a server refusal alike, so the button and labels match the
  // list.
  UpdateReferentState();
}

bool LoginWindow::ValidateReferent(bool copy) {
  // LocalParams is updated from the edits even when validation then fails.
  LocalParams.UserID = -1;
  LocalParams.Username = trimmedText(eRefUsername);
  LocalParams.Password = trimmedText(eRefPassword);
  if (!LocalParams.Username.empty() && !LocalParams.Password.empty()) {
    if (copy) CopyLocalParams();
    return true;
  }
  WarnEmptyCredentials();
  (LocalParams.Username.empty() ? eRefUsername : eRefPassword)->setFocus();
  return false;
}

// The customer-login options are forced off, so staff credentials are not saved or made the
// default. NewLoginType is left to the caller.
void LoginWindow::CopyLocalParams() {
  TLoginParams& params = dm_.LoginParams;
  params.CDo = LocalParams.CDo;
  params.UserID = LocalParams.UserID;
  params.Username = LocalParams.Username;
  params.Password = LocalParams.Password;
  params.SetDefault = false;
  params.SavePassword = false;
  params.OfflineLogin = false;
}

// Header texts come from the data module. Blue and red are used only while a customer row is
// current; otherwise both labels are grey.
void LoginWindow::UpdateReferentState() {
  const TMemTable& list = dm_.vtCustomer;
  LoginEnabled = list.Active() && !list.IsEmpty() && list.HasCurrentRecord();
  butRefContinue->setEnabled(LoginEnabled);
  lContactName->setText(dm_.HeaderContact.empty() ? QString::fromUtf8(NoContact) : Q(dm_.HeaderContact));
  lLoginTypeText->setText(dm_.HeaderLoginType.empty() ? QString::fromUtf8(NoLoginType) : Q(dm_.HeaderLoginType));
  setTextColour(lContactName, LoginEnabled ? UiColor::Blue : UiColor::Grey);
  setTextColour(lLoginTypeText, LoginEnabled ? UiColor::Red : UiColor::Grey);
}

void LoginWindow::DSCustomerDataChange() {
  // Example: with 50 rows loaded, moving to row 50 makes RecNo equal RecordCount (50), so the next
  // page is fetched from row 50's sort value and CDo, without moving focus.
  if (Searching) return;
  TMemTable& list = dm_.vtCustomer;
  if (list.Active() && !list.IsEmpty() && list.HasCurrentRecord() && list.RecNo() == list.RecordCount())
    ProcessSearch(false, true, 0);
  else UpdateReferentState();
}

// Clearing the search text emits textChanged with empty text, which stops the timer without
// restarting it. A fresh list then opens on LocalParams.CDo.
void LoginWindow::butRefLoginClick() {
  eBazSearch->clear();
  ProcessSearch(true, false, LocalParams.CDo);
}

// Credentials are checked without being copied. CDo and UID are read from the current row, and a
// zero or negative value returns without any message.
void LoginWindow::butRefContinueClick() {
  if (!ValidateReferent(false) || !LoginEnabled) return;
  TMemTable& list = dm_.vtCustomer;
  if (!list.Active() || !list.HasCurrentRecord()) return;
  LocalParams.CDo = list.FieldByName("CDo").AsInteger();
  LocalParams.UserID = list.FieldByName("UID").AsLargeInt();
  if (LocalParams.CDo <= 0 || LocalParams.UserID <= 0) return;
  CopyLocalParams();
  dm_.LoginParams.NewLoginType = true;
  accept();
}

// An empty text only cancels the pending search, so clearing the box does not reload. The hint
// appears while fulltext is on and the trimmed text has fewer than FulltextMinLength characters,
// including when it is empty.
void LoginWindow::eBazSearchChange(const QString& text) {
  QueryTimer->stop();
  LastSearch = text;
  if (!text.isEmpty()) QueryTimer->start();
  if (chFulltextBaz->isChecked() && text.trimmed().size() < FulltextMinLength)
    Balloon->ShowBalloonHint(eBazSearch, QString::fromUtf8("Nápověda"),
                             QString::fromUtf8("Pro fulltext zadejte alespoň 3 znaky"), true);
}

// Searches only when the box still holds the text recorded at the last change.
void LoginWindow::QueryTimerOnTimer() {
  if (LastSearch == eBazSearch->text()) ProcessSearch(false, false, 0);
}

void LoginWindow::chFulltextBazClick(bool checked) {
  // Autofill off stops the background being painted, so the yellow set when ticking is not visible
  // once unticked. Either way the list is searched again in the new mode.
  chFulltextBaz->setAutoFillBackground(checked);
  if (checked) {
    QPalette palette = chFulltextBaz->palette();
    palette.setColor(chFulltextBaz->backgroundRole(), UiColor::Yellow);
    chFulltextBaz->setPalette(palette);
  }
  ProcessSearch(true, false, 0);
}

// ---------------------------------------------------------------- keys and helpers

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses are handled. Returning true consumes the key; returning false lets the
  // watched widget handle it.
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const QWidget* focus = QApplication::focusWidget();
  const bool referent = pgcMain->currentWidget() == tabReferent;
  switch (key->key()) {
  case Qt::Key_Escape:
    if (comboDropped(this)) return false;
    // Closing with reject() makes CheckLogin answer false.
    reject();
    return true;
  // The order of the checks matters: Enter in a filled password field logs in first, and only
  // otherwise does focus move on.
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Enter in a filled password logs in; elsewhere it moves on.
    if (!referent && focus == ePassword && !trimmedText(eUsername).empty() && !trimmedText(ePassword).empty()) {
      butConnect->click();
      return true;
    }
    if (referent && focus == eRefPassword && !trimmedText(eRefUsername).empty() &&
        !trimmedText(eRefPassword).empty()) {
      butRefLogin->click();
      return true;
    }
    if (!referent && (focus == eUsername || focus == ePassword)) {
      FocusNext();
      return true;
    }
    // Enter in the search box moves focus to the grid.
    if (referent && focus == eBazSearch) {
      xgCustomer->setFocus();
      return true;
    }
    if (referent && (focus == eRefUsername || focus == eRefPassword)) {
      FocusNext();
      return true;
    }
    // Enter anywhere else goes to the focused widget, for example to the customer grid's
    // keyPressed handler.
    return false;
  default: break;
  }
  // Typing anywhere on the second page but in an edit starts a new search.
  const QString text = key->text();
  // The first character must be printable and above space, so Space, Tab and control keys do not
  // count. Shift is allowed, but Ctrl, Alt and Meta are not.
  const bool typed = !text.isEmpty() && text.at(0) > QLatin1Char(' ') && text.at(0).isPrint() &&
                     !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  // Example: pressing "k" in the customer grid replaces the search text with "K", and the timer
  // then searches after QueryDelayMs. A null focus widget counts as not being an edit.
  if (referent && typed && !qobject_cast<const QLineEdit*>(focus)) {
    eBazSearch->setFocus();
    eBazSearch->setText(text.toUpper());
    return true;
  }
  return false;
}

// Follows the tab order chained in setTabOrders.
void LoginWindow::FocusNext() { focusNextChild(); }

// Shared by butConnectClick and ValidateReferent.
void LoginWindow::WarnEmptyCredentials() {
  ShowWarningDialog("Uživatelské jméno nebo heslo je prázdné!", "Pro tuto operaci je vyžadováno platné přihlášení.",
                    "Přihlaste se svým jménem a heslem a opakujte požadavek znovu.", LoginOperation);
}


} // namespace tonvel
