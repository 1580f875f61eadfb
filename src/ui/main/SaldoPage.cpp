// The core's headers come before Qt's: Qt's keyword macros would rewrite
// names inside them.
#include "client/core/TMainDM.h"

#include "ui/ColumnLayouts.h"
#include "ui/main/DocListPage.h"
#include "ui/main/SaldoPage.h"
#include "ui/models/ChartData.h"
#include "ui/UiText.h"
#include "ui/widgets/BarChart.h"
#include "ui/widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tonvel {

namespace {

// Sets only the window-text colour in the label's palette, leaving its font untouched.
void SetTextColor(QLabel* label, const QColor& color) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
}

// Gives the page's buttons one look: a minimum width of 170 so they line up in the bottom row.
QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setMinimumWidth(170);
  return button;
}

} // namespace

SaldoPage::SaldoPage(TMainDM& dm, MainWindow& main, QWidget* parent) : MainPage(dm, main, "tabSaldo", parent) {
  auto* header = new QLabel("V tomto okně vidíte všechny své neuhrazené faktury a faktury ve splatnosti. Prosíme, "
                            "věnujte pozornost kontrole svého salda. Děkujeme.",
                            this);
  header->setObjectName("lSaldoHeader");
  header->setWordWrap(true);
  SetTextColor(header, UiColor::Green);

  xgSaldo_ = new DataGrid(this);
  xgSaldo_->setObjectName("xgSaldo");
  xgSaldo_->setAccessibleName("Saldo otevřených dokladů");
  // This works together with RestoreColumnLayout, which arrangeGrid calls after the columns are
  // rebuilt.
  KeepColumnLayout(dm_, *xgSaldo_);

  lSaldoTotal_ = new QLabel(this);
  lSaldoTotal_->setObjectName("lSaldoTotal");
  QFont bold = lSaldoTotal_->font();
  bold.setBold(true);
  lSaldoTotal_->setFont(bold);

  butSaldoDocument_ = Button("Zobrazit opis faktury", "butSaldoDocument", this);
  butSaldoBalance_ = Button("Tisknout celé saldo", "butSaldoBalance", this);
  butSaldoRefresh_ = Button("Obnovit", "butSaldoRefresh", this);
  lPaymentDays_ = new QLabel("Standardní splatnost: 0 dnů", this);
  lPaymentDays_->setObjectName("lPaymentDays");
  lPaymentMethod_ = new QLabel("Hotově", this);
  lPaymentMethod_->setObjectName("lPaymentMethod");

  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(8);
  bottom->addWidget(butSaldoDocument_);
  bottom->addWidget(butSaldoBalance_);
  bottom->addSpacing(16);
  bottom->addWidget(lPaymentDays_);
  bottom->addSpacing(12);
  bottom->addWidget(lPaymentMethod_);
  bottom->addStretch();
  bottom->addWidget(butSaldoRefresh_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header);
  // Beside the invoices, what is open by how long it is overdue.
  chSaldoAge_ = BarChart::besideGrid(*layout, *xgSaldo_, "chSaldoAge", "Otevřené saldo podle stáří (EUR)",
                                     UiColor::Purple);
  layout->addWidget(lSaldoTotal_);
  layout->addLayout(bottom);

  connect(butSaldoDocument_, &QPushButton::clicked, this, &SaldoPage::butSaldoDocumentClick);
  connect(butSaldoBalance_, &QPushButton::clicked, this, &SaldoPage::butSaldoBalanceClick);
  connect(butSaldoRefresh_, &QPushButton::clicked, this, &SaldoPage::butSaldoRefreshClick);
  // Activating a row does the same as the invoice copy button.
  connect(xgSaldo_, &DataGrid::rowActivated, this, &SaldoPage::butSaldoDocumentClick);
  // Called once here so the grid has columns, and the totals and chart are filled, before the
  // first login.
  arrangeGrid();
}

void SaldoPage::arrangeGrid() {
  // An active balance table is re-initialised with the invoice layout before the grid is set up on
  // it.
  if (dm_.vtSaldo.Active()) TMainDM::InitMemTable(dm_.vtSaldo, TMainDM::DocTypeInvoices);
  xgSaldo_->setupGrid(dm_.vtSaldo, DataGrid::Mode::ReadOnly);
  xgSaldo_->buildGridColumns();
  // Each cell's look comes from DocumentRowStyle. The open-invoice type selects the overdue
  // colouring, and the login's CDo is the customer that other customers' documents are compared
  // against.
  xgSaldo_->tableModel()->setStyleHandler([this](TCustomMemTable& view, std::string_view field) {
    return DocumentRowStyle(view, field, TMainDM::DocTypeOpenInvoices, dm_.LoginParams.CDo);
  });
  RestoreColumnLayout(dm_, *xgSaldo_);
  refreshTotals();
}

void SaldoPage::refreshTotals() {
  // What is still to be paid, and how much of it is past due.
  Currency open, overdue;
  TMemTable& saldo = dm_.vtSaldo;
  // The age chart is fed even when the totals label is cleared below.
  chSaldoAge_->setBars(OpenAmountByAge(saldo));
  const TField* toPay = saldo.Active() ? saldo.FindField("Doplatit") : nullptr;
  // When the Doplatit column is missing or the table has no rows, the totals label is emptied.
  if (!toPay || saldo.IsEmpty()) {
    lSaldoTotal_->clear();
    return;
  }
  const TField* delay = saldo.FindField("Prodleni");
  // The walk below moves the cursor. The bookmark brings the user's row back, and disabling
  // controls keeps the grid from following every step.
  const TBookmark here = saldo.GetBookmark();
  saldo.DisableControls();
  for (saldo.First(); !saldo.Eof(); saldo.Next()) {
    open += toPay->AsCurrency();
    // A row counts as overdue when its Prodleni value is above zero; without that column nothing
    // counts as overdue. For example, rows of 1000 with a delay of 5 and 500 with a delay of 0
    // give 1500 open, of which 1000 is overdue.
    if (delay && delay->AsInteger() > 0) overdue += toPay->AsCurrency();
  }
  if (saldo.BookmarkValid(here)) saldo.GotoBookmark(here);
  saldo.EnableControls();
  lSaldoTotal_->setText("Celkem k úhradě: " + MoneyText(open) + ", z toho po splatnosti: " + MoneyText(overdue));
  // The total is red when anything is overdue and navy otherwise.
  SetTextColor(lSaldoTotal_, overdue > Currency() ? UiColor::Red : UiColor::Navy);
}

void SaldoPage::RefreshForm() {
  const tvRTSessionData* session = dm_.SessionData ? &*dm_.SessionData : nullptr;
  // Payment terms show only with an active profile whose customer has payment data; otherwise both
  // labels are cleared.
  const tvRTPayment* payment =
      dm_.ProfileActive && session && session->Customer && session->Customer->Payment ? &*session->Customer->Payment
                                                                                        : nullptr;
  if (payment) {
    lPaymentDays_->setText("Standardní splatnost: " + QString::number(payment->DueDays) + " dnů");
    lPaymentMethod_->setText(Q(payment->PaymentMethod));
  } else {
    lPaymentDays_->clear();
    lPaymentMethod_->clear();
  }
  for (QLabel* l : {lPaymentDays_, lPaymentMethod_}) SetTextColor(l, dm_.LoggedIn ? UiColor::Red : UiColor::Grey);
  // The grid is rearranged on every window refresh so it follows the balance table after a login
  // or logout.
  arrangeGrid();
}

void SaldoPage::Activate() { xgSaldo_->setFocus(); }

void SaldoPage::butSaldoDocumentClick() {
  TMemTable& saldo = dm_.vtSaldo;
  // Nothing is requested without a current record; a RecNo of 0 counts as none.
  if (!saldo.Active() || saldo.IsEmpty() || saldo.RecNo() == 0) return;
  const TField* rid = saldo.FindField("RID");
  if (!rid) return;
  // This requests the printed copy of the current invoice by its RID.
  dm_.ProcessGetDocument(TMainDM::DocTypeInvoices, 0, rid->AsLargeInt());
}

void SaldoPage::butSaldoBalanceClick() {
  // The whole balance is printed only when the table holds at least one open invoice.
  if (!dm_.vtSaldo.Active() || dm_.vtSaldo.IsEmpty()) return;
  dm_.ProcessGetDocument(TMainDM::DocTypeStatement, 0, 0);
}

void SaldoPage::butSaldoRefreshClick() {
  xgSaldo_->setFocus();
  // This fetches the open invoices again with empty dates. On success the grid is rebuilt;
  // otherwise only the chart and totals are redrawn from what the table still holds.
  if (dm_.ProcessGetDocList(TMainDM::DocTypeOpenInvoices, DateTime(), DateTime())) arrangeGrid();
  else refreshTotals();
}

} // namespace tonvel
