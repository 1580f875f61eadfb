/*
 * Builds the application window and drives its pages. The constructor lays out the header and a
 * tab widget holding the cart at index 0 and seven MainPage subclasses after it. It also builds
 * the status bar and hooks the data module's refresh, total and reset callbacks to this window.
 * The first show centres or maximises the window and queues the start sequence, which restores the
 * cart backup, loads each page's settings, refreshes everything and runs any command-line job.
 * RefreshForm repaints the header from the session, then the cart and every page, and returns to
 * the cart tab; RefreshTotal repaints only the money labels. An application-wide event filter
 * sends key presses aimed at this window to FormKeyDown, and a one-second timer feeds the data
 * module's tick when no request is running.
 */
#include "ui/main/MainWindow.h"

#include "client/core/ClientApplication.h"
#include "client/core/TMainDM.h"
#include "common/ProgramTexts.h"
#include "remote/contracts/ContractHelpers.h"
#include "ui/main/CartPage.h"
#include "ui/main/CustomerPage.h"
#include "ui/main/DocListPage.h"
#include "ui/main/SaldoPage.h"
#include "ui/main/SettingsPage.h"
#include "ui/orders/BackupPage.h"
#include "ui/orders/HistoryPage.h"
#include "ui/orders/ImportExportPage.h"
#include "ui/UiText.h"
#include "ui/widgets/BalloonHint.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/TextLook.h"
#include "ui/widgets/WorkerRequestRunner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tonvel {

namespace {

// Creates a grey bold header label whose text the user can select with the mouse. The object name
// lets it be looked up with findChild.
QLabel* HeaderLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  SetTextLook(label, UiColor::Grey, true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

} // namespace

MainWindow::MainWindow(TMainDM& dm, CommandLine args, QWidget* parent)
    : QMainWindow(parent), dm_(dm), args_(std::move(args)) {
  setObjectName("MainForm");
  setWindowTitle("Tonvel Client TARVO");
  // The window cannot shrink below 1020×500. 1180×720 is only the start size; showEvent maximises
  // the window instead when the screen's free area is smaller.
  setMinimumSize(1020, 500);
  resize(1180, 720);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->setSpacing(6);
  auto* header = new QWidget(central);
  buildHeader(header);
  layout->addWidget(header);

  pgcMain_ = new QTabWidget(central);
  pgcMain_->setObjectName("pgcMain");
  // The cart is added first so that it sits at tab index 0, matching PageOrder. The other pages
  // follow in Page enum order, so pages_[i] is tab i+1.
  cart_ = new CartPage(dm_, *this, pgcMain_);
  pgcMain_->addTab(cart_, "Objednávka - Košík");
  pages_ = {new BackupPage(dm_, *this, pgcMain_),  new HistoryPage(dm_, *this, pgcMain_),
            new ImportExportPage(dm_, *this, pgcMain_), new CustomerPage(dm_, *this, pgcMain_),
            new DocListPage(dm_, *this, pgcMain_), new SaldoPage(dm_, *this, pgcMain_),
            new SettingsPage(dm_, *this, pgcMain_)};
  // The captions pair with pages_ by index, so both must keep seven entries in the same order.
  const char* captions[] = {"Rozpracované objednávky", "Odeslané objednávky", "Import / Export", "Zákazník - Detail",
                            "Online - Doklady", "Online - Saldo", "Nastavení"};
  for (size_t i = 0; i < pages_.size(); ++i) pgcMain_->addTab(pages_[i], captions[i]);
  // The customer detail tab exists but stays hidden. It still counts as a tab, so the Page values
  // keep matching the tab indexes.
  pgcMain_->setTabVisible(PageCustomer, false);
  // This is connected only after all tabs are added. Adding the first tab makes it current, and
  // that change therefore never reaches pageChanged while the window is still being built.
  connect(pgcMain_, &QTabWidget::currentChanged, this, &MainWindow::pageChanged);
  layout->addWidget(pgcMain_, 1);
  setCentralWidget(central);
  balloon_ = new BalloonHint(this);

  buildStatusBar();
  // The filter is installed on the whole application so that key presses reach eventFilter before
  // the focused control. The filter itself passes on keys meant for other windows.
  qApp->installEventFilter(this);

  // The data module calls back into this window through these three hooks. The destructor sets
  // them back to null.
  dm_.OnRefreshForm = [this] { RefreshForm(); };
  dm_.OnRefreshTotal = [this] { RefreshTotal(); };
  dm_.OnDataReset = [this] { DataReset(); };
  // This runs once here so the cart starts from the data module's current data before the window
  // is first shown.
  DataReset();

  // The data module's one-second tick (inactivity log-out, automatic
  // backup); it waits while a request runs, as the data module is busy.
  mainTimer_ = new QTimer(this);
  mainTimer_->setInterval(1000);
  connect(mainTimer_, &QTimer::timeout, this, [this] {
    if (!WorkerRequestRunner::busy()) dm_.MainTimerTimer();
  });
  mainTimer_->start();
}

MainWindow::~MainWindow() {
  dm_.OnRefreshForm = nullptr;
  dm_.OnRefreshTotal = nullptr;
  dm_.OnDataReset = nullptr;
}

void MainWindow::buildHeader(QWidget* header) {
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);

  auto* who = new QVBoxLayout;
  who->setSpacing(2);
  lCompany_ = HeaderLabel("lCompany", "Firma <nepřihlášen>", header);
  lAddress_ = HeaderLabel("lAddress", "Adresa <nepřihlášen>", header);
  lContactName_ = HeaderLabel("lContactName", "Uživatel <nepřihlášen>", header);
  lLoginTypeText_ = HeaderLabel("lLoginTypeText", "Typ přihlášení <nepřihlášen>", header);
  for (QLabel* l : {lCompany_, lAddress_, lContactName_, lLoginTypeText_}) who->addWidget(l);
  row->addLayout(who, 1);

  gbSumaObj_ = new QGroupBox("Suma objednávky:", header);
  gbSumaObj_->setObjectName("gbSumaObj");
  auto* sum = new QVBoxLayout(gbSumaObj_);
  sum->setSpacing(2);
  // The button starts with a zero amount; RefreshTotal replaces it with the data module's totals.
  butOrderTotal_ = new QPushButton("0,00 Kč bez DPH", gbSumaObj_);
  butOrderTotal_->setObjectName("butOrderTotal");
  butOrderTotal_->setFlat(true);
  butOrderTotal_->setCursor(Qt::PointingHandCursor);
  // Flat totals show no focus, so they take none; the recapitulation has a
  // key of its own, the balance is a page of the window.
  butOrderTotal_->setFocusPolicy(Qt::NoFocus);
  // Ctrl+R clicks the flat button, which switches to the cart and opens its order preview through
  // the connection at the end of buildHeader.
  butOrderTotal_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  butOrderTotal_->setToolTip("Zobrazí rekapitulaci objednávky (Ctrl+R)");
  QFont big = butOrderTotal_->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  butOrderTotal_->setFont(big);
  SetTextColor(butOrderTotal_, UiColor::Grey);
  sum->addWidget(butOrderTotal_);
  auto* base = new QHBoxLayout;
  base->setSpacing(12);
  lBasePriceLabel_ = new QLabel("V základní prodejní ceně:", gbSumaObj_);
  lBasePriceLabel_->setObjectName("lBasePriceLabel");
  lBasePrice_ = new QLabel("0,00 Kč bez DPH", gbSumaObj_);
  lBasePrice_->setObjectName("lBasePrice");
  SetTextColor(lBasePriceLabel_, UiColor::Grey);
  SetTextColor(lBasePrice_, UiColor::Grey);
  base->addWidget(lBasePriceLabel_);
  base->addStretch();
  base->addWidget(lBasePrice_);
  sum->addLayout(base);
  auto* budget = new QHBoxLayout;
  lBudgetLabel_ = new QLabel("Budget:", gbSumaObj_);
  lBudgetLabel_->setObjectName("lBudgetLabel");
  lBudgetRemaining_ = new QLabel("0,00 Kč", gbSumaObj_);
  lBudgetRemaining_->setObjectName("lBudgetRemaining");
  for (QLabel* l : {lBudgetLabel_, lBudgetRemaining_}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    SetTextColor(l, UiColor::Purple);
  }
  budget->addWidget(lBudgetLabel_);
  budget->addStretch();
  budget->addWidget(lBudgetRemaining_);
  sum->addLayout(budget);
  lUcelenostLabel_ = new QLabel("Ucelenost balení:", gbSumaObj_);
  lUcelenostLabel_->setObjectName("lUcelenostLabel");
  lUcelenost_ = new QLabel("0,00 %", gbSumaObj_);
  lUcelenost_->setObjectName("lUcelenost");
  // The wholeness pair stays hidden. RefreshTotal still writes the wholeness factor into
  // lUcelenost_.
  lUcelenostLabel_->hide();
  lUcelenost_->hide();
  gbSumaObj_->setMinimumWidth(340);
  row->addWidget(gbSumaObj_);

  gbSumaPoSpl_ = new QGroupBox("Suma po splatnosti:", header);
  gbSumaPoSpl_->setObjectName("gbSumaPoSpl");
  auto* overdue = new QVBoxLayout(gbSumaPoSpl_);
  butSaldoTotal_ = new QPushButton("0,00 Kč", gbSumaPoSpl_);
  butSaldoTotal_->setObjectName("butSaldoTotal");
  butSaldoTotal_->setFlat(true);
  butSaldoTotal_->setCursor(Qt::PointingHandCursor);
  butSaldoTotal_->setFocusPolicy(Qt::NoFocus);
  butSaldoTotal_->setToolTip("Zobrazí saldo otevřených dokladů");
  // This reuses the order total's enlarged bold font.
  butSaldoTotal_->setFont(big);
  SetTextColor(butSaldoTotal_, UiColor::Grey);
  overdue->addWidget(butSaldoTotal_);
  overdue->addStretch();
  row->addWidget(gbSumaPoSpl_);

  auto* right = new QVBoxLayout;
  // The label becomes visible only while the data module reports test mode; RefreshForm sets this.
  lTestMode_ = new QLabel("!!! TEST !!!", header);
  lTestMode_->setObjectName("lTestMode");
  lTestMode_->setAutoFillBackground(true);
  lTestMode_->setAlignment(Qt::AlignCenter);
  {
    QPalette p = lTestMode_->palette();
    p.setColor(QPalette::Window, UiColor::Yellow);
    p.setColor(QPalette::WindowText, UiColor::Red);
    lTestMode_->setPalette(p);
    QFont f = lTestMode_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.6);
    lTestMode_->setFont(f);
  }
  lTestMode_->hide();
  // The & makes Alt+P the mnemonic. RefreshForm swaps the caption between log-in and log-out.
  butLogin_ = new QPushButton("&Přihlásit", header);
  butLogin_->setObjectName("butLogin");
  butLogin_->setMinimumSize(120, 40);
  {
    QFont f = butLogin_->font();
    f.setBold(true);
    butLogin_->setFont(f);
  }
  right->addWidget(lTestMode_);
  right->addStretch();
  right->addWidget(butLogin_);
  row->addLayout(right);

  connect(butLogin_, &QPushButton::clicked, this, &MainWindow::loginClicked);
  // Clicking the order total switches to the cart first, then shows the cart's order preview
  // there.
  connect(butOrderTotal_, &QPushButton::clicked, this, [this] {
    ShowPage(PageOrder);
    cart_->ShowOrderPreview();
  });
  connect(butSaldoTotal_, &QPushButton::clicked, this, [this] { ShowPage(PageSaldo); });
}

void MainWindow::buildStatusBar() {
  auto* bar = statusBar();
  // Each pane is a label with a minimum width of 60. The stretch factors 0, 3 and 1 give the
  // message pane most of the spare room.
  auto pane = [&](const char* name, int stretch) {
    auto* l = new QLabel(bar);
    l->setObjectName(name);
    l->setMinimumWidth(60);
    bar->addWidget(l, stretch);
    return l;
  };
  spSystem_ = pane("spSystem", 0);
  spStatusText_ = pane("spStatusText", 3);
  spMembership_ = pane("spMembership", 1);
  // This is added as a permanent widget, so it stays at the right end of the bar.
  spOrderItems_ = new QLabel("0 položek", bar);
  spOrderItems_->setObjectName("spOrderItems");
  spOrderItems_->setMinimumWidth(110);
  spOrderItems_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetTextColor(spOrderItems_, UiColor::Blue);
  bar->addPermanentWidget(spOrderItems_);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The window sees the keys of its controls before they do (an open
  // drop-down list is a window of its own and keeps its Esc).
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this)
    return QMainWindow::eventFilter(watched, event);
  // Returning true swallows the key. FormKeyDown returns false for keys it does not take, so those
  // keys still reach the control.
  return FormKeyDown(static_cast<QKeyEvent*>(event));
}

bool MainWindow::FormKeyDown(QKeyEvent* event) {
  // The keypad flag is removed so that keypad keys count the same as the main keys. All other
  // modifiers must match exactly.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const bool onCart = pgcMain_->currentIndex() == PageOrder;
  switch (event->key()) {
  case Qt::Key_Escape:
    // Esc on any other page goes back to the cart. On the cart, or with any modifier, the key
    // stays with the control.
    if (mods != Qt::NoModifier || onCart) return false;
    ShowPage(PageOrder);
    return true;
  case Qt::Key_Insert:
    // Insert and Ctrl+Space open the goods selection, but only while the cart page is current.
    if (mods != Qt::NoModifier || !onCart) return false;
    cart_->OpenGoodsWindow();
    return true;
  case Qt::Key_Space:
    if (mods != Qt::ControlModifier || !onCart) return false;
    cart_->OpenGoodsWindow();
    return true;
  case Qt::Key_S:
    // Alt+S and Alt+B work on any page of this window.
    if (mods != Qt::AltModifier) return false;
    cart_->SelectStock(true);
    return true;
  case Qt::Key_B:
    if (mods != Qt::AltModifier) return false;
    // Alt+B flips the sale budget flag and repaints the whole window so the change shows at once.
    dm_.Session.SaleBudgetVisible = !dm_.Session.SaleBudgetVisible;
    RefreshForm();
    return true;
  default: return false;
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show, before the start sequence has run, sets the window's size, position and
  // start call.
  if (started_) return;
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    // For example, a 1180×720 window on a 1024×768 screen is maximised. On a larger screen the
    // window is centred in the screen's free area.
    if (area.width() < width() || area.height() < height()) setWindowState(windowState() | Qt::WindowMaximized);
    else move(area.center() - rect().center());
  }
  // The start sequence runs once the window has been painted.
  QTimer::singleShot(0, this, [this] {
    runStartSequence();
    // A command-line job that set an exit code ends the application once the sequence has run; the
    // value -1 keeps the window open.
    if (jobExitCode_ >= 0) QApplication::exit(jobExitCode_);
  });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The page hint balloon is hidden before the window closes.
  balloon_->HideBalloonHint();
  QMainWindow::closeEvent(event);
}

void MainWindow::runStartSequence() {
  // started_ lets the sequence run only once, whether it is reached from the call queued by
  // showEvent or from a direct call.
  if (started_) return;
  started_ = true;
  // A job run from the command line works on a cart of its own: the
  // customer's cart stays in its backup for the next start.
  const bool job = HasUnattendedJob(args_);
  // The cart backup is loaded only when no job runs. restored is passed on, together with the data
  // module's loaded customer and user IDs.
  const bool restored = !job && dm_.LoadQuickBackup();
  dm_.RestoreDefaultProfile(restored, dm_.LoadedOrderCustomerID, dm_.LoadedOrderUserID);
  // Pages load their settings after the profile is restored and before the first RefreshForm
  // repaints them.
  for (MainPage* page : pages_) page->LoadSettings();
  // A pending-order notice takes priority over the backup note, and a job shows neither of them.
  if (!job && dm_.HasPendingOrder())
    ShowStatusText(TMainDM::PendingOrderNotice, UiColor::Red, true);
  else if (restored)
    ShowStatusText("Byla načtena automaticky uložená záloha košíku, vytvořená dne " +
                       Q(dm_.LoadedOrderTime.format("d.m.yyyy h:nn:ss")),
                   UiColor::Teal);
  RefreshForm();
  // The job runs after the window has been refreshed. Its exit code is acted on by the call queued
  // in showEvent.
  jobExitCode_ = ProcessCommandLine(dm_, args_);
  // A server named on the command line is the one the settings show and keep.
  static_cast<SettingsPage&>(page(PageSettings)).ShowServerURL();
}

void MainWindow::ShowStatusText(const QString& text, const QColor& color, bool bold) {
  spStatusText_->setText(text);
  SetTextLook(spStatusText_, color, bold);
}

void MainWindow::ShowPage(Page page) {
  // Changing the index fires pageChanged only when the tab actually changes. The explicit focus
  // below covers the case where the cart is already current.
  pgcMain_->setCurrentIndex(page);
  if (page == PageOrder) cart_->FocusGrid();
}

void MainWindow::ShowPageHint() {
  const int index = pgcMain_->currentIndex();
  // Balloons appear only while the window is visible. On the cart, the balloon points at the grid
  // and names the keys to use.
  if (index == PageOrder && isVisible()) {
    balloon_->ShowBalloonHint(cart_->grid(), "Nápověda", "Stiskněte Ins pro výběr zboží, nebo Enter pro změnu množství",
                              false);
    return;
  }
  // The import and export choices are lost at exit unless remembered.
  const auto& settings = static_cast<const SettingsPage&>(page(PageSettings));
  // The import hint shows only while the settings page is not set to remember the import and
  // export choices. The anchor falls back to the whole page when the file-name field is not found.
  if (index == PageImport && isVisible() && !settings.InitImpExp()) {
    QWidget& importPage = page(PageImport);
    QWidget* anchor = importPage.findChild<QWidget*>("eImportFileName");
    balloon_->ShowBalloonHint(anchor ? anchor : &importPage, "Nápověda",
                              "Volby pro Import/Export lze uložit skrze \"Pamatovat nastavení\" v záložce "
                              "\"Nastavení\"",
                              false);
    return;
  }
  // On any other page, or while the window is hidden, this closes a balloon left over from an
  // earlier page.
  balloon_->HideBalloonHint();
}

void MainWindow::pageChanged(int index) {
  if (index == PageOrder) cart_->FocusGrid();
  else if (index > PageOrder && index <= static_cast<int>(pages_.size())) pages_[index - 1]->Activate();
  ShowPageHint();
}

void MainWindow::RefreshForm() {
  // The & stays only on the log-in caption, so the Alt mnemonic exists only while the user is
  // logged out.
  butLogin_->setText(dm_.LoggedIn ? "Odhlásit" : "&Přihlásit");
  lTestMode_->setVisible(dm_.ServerTestMode);

  dm_.RefreshHeaderTexts();
  const bool online = dm_.LoggedIn;
  // SessionData is tested before it is dereferenced; session stays null when the data module holds
  // no session.
  const tvRTSessionData* session = dm_.SessionData ? &*dm_.SessionData : nullptr;
  // The contact and login type come from the session only with an active profile and both a
  // customer and a user present. Otherwise the not-logged-in texts are written back into the data
  // module's header fields.
  if (dm_.ProfileActive && session && session->Customer && session->User) {
    const tvRTUser& user = *session->User;
    dm_.HeaderContact = user.ContactName;
    dm_.HeaderLoginType = LoginTypeText(user.LoginType);
    spMembership_->setText(session->Membership ? Q(MembershipText(*session->Membership)) : QString());
  } else {
    dm_.HeaderContact = "Uživatel <nepřihlášen>";
    dm_.HeaderLoginType = "Typ přihlášení <nepřihlášen>";
    spMembership_->clear();
  }
  lCompany_->setText(Q(dm_.HeaderCompany));
  lAddress_->setText(Q(dm_.HeaderAddress));
  lContactName_->setText(Q(dm_.HeaderContact));
  lLoginTypeText_->setText(Q(dm_.HeaderLoginType));
  // The header colours follow the login state rather than the profile: everything is grey while
  // logged out.
  SetTextColor(lCompany_, online ? UiColor::Blue : UiColor::Grey);
  SetTextColor(lAddress_, online ? UiColor::Red : UiColor::Grey);
  SetTextColor(lContactName_, online ? UiColor::Purple : UiColor::Grey);
  SetTextColor(lLoginTypeText_, UiColor::Grey);
  SetTextColor(spMembership_, online ? UiColor::Red : UiColor::Grey);
  SetTextColor(butOrderTotal_, dm_.ProfileActive ? UiColor::Blue : UiColor::Grey);

  const bool budget = dm_.Session.IsBudgetEnabled();
  lBudgetLabel_->setVisible(budget);
  lBudgetRemaining_->setVisible(budget);

  butSaldoTotal_->setText(MoneyText(dm_.OverdueTotal));
  // While logged in, an overdue total above zero is red, and zero or less is green. While logged
  // out it is grey whatever the amount.
  SetTextColor(butSaldoTotal_, !online ? UiColor::Grey
                                             : (dm_.OverdueTotal > Currency() ? UiColor::Red : UiColor::Green));

  // The cart and every page refresh after the header, then the window returns to the cart. As a
  // result, each login, logout or profile refresh lands on the cart tab.
  cart_->RefreshForm();
  for (MainPage* page : pages_) page->RefreshForm();
  ShowPage(PageOrder);
  ShowPageHint();
  dm_.InitProductFlags();
  // The totals are repainted last, after InitProductFlags has run.
  RefreshTotal();
}

void MainWindow::RefreshTotal() {
  const TOrderTotals& t = dm_.Totals;
  const bool preOrder = dm_.PreOrderMode;
  // Pre-order mode shows BaseTotal and FinalTotal; otherwise the window shows the …Avail totals.
  lBasePrice_->setText(MoneyText(preOrder ? t.BaseTotal : t.BaseTotalAvail) + " bez DPH");
  butOrderTotal_->setText(MoneyText(preOrder ? t.FinalTotal : t.FinalTotalAvail) + " bez DPH");
  // An inactive order table counts as 0 items.
  spOrderItems_->setText(ItemsText(dm_.vtProductOrder.Active() ? dm_.vtProductOrder.RecordCount() : 0));
  const Currency remaining = t.BudgetRemaining();
  lBudgetRemaining_->setText(MoneyText(remaining));
  // A remaining budget below zero turns red.
  SetTextColor(lBudgetRemaining_, remaining < Currency() ? UiColor::Red : UiColor::Purple);
  // The wholeness factor is shown with two decimals.
  lUcelenost_->setText(Q(FormatNumber(t.WholenessFactor, 2)) + " %");
}

void MainWindow::DataReset() { cart_->DataReset(); }

void MainWindow::loginClicked() {
  // Focus goes back to the cart grid before the logout or the login check.
  cart_->FocusGrid();
  if (dm_.LoggedIn) {
    // Clicking while logged in always logs out and does nothing else.
    dm_.ResetUserLogin();
    return;
  }
  // The login runs only when the cart's CheckLogin lets it.
  if (cart_->CheckLogin()) dm_.ProcessLogin();
}

} // namespace tonvel
