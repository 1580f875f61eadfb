// The core's headers come before Qt's: Qt's keyword macros would rewrite
// names inside them.
#include "client/core/TMainDM.h"
#include "common/MessageDialog.h"
#include "common/TextCase.h"

#include "ui/ColumnLayouts.h"
#include "ui/main/DocListPage.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tonvel {

namespace {

// Lists reach back at most a year.
constexpr int MaxDaysBack = 366;
// RefreshForm starts the From date this many days before today.
constexpr int DefaultDaysBack = 30;

// The date alone, with no time of day.
DateTime ToDateTime(const QDate& date) { return DateTime::encode(date.year(), date.month(), date.day()); }

} // namespace

// For rows of overdueType, the Skupina level picks a background: levels 1 to 3 get their own
// colour, and any level above 0 makes the Prodleni cell bold, even above 3 where no colour
// applies. Rows whose CDo differs from customer turn grey and italic. A missing field skips its
// rule; a failed read returns the style as far as it got.
TCellStyle DocumentRowStyle(TCustomMemTable& view, std::string_view field, int overdueType, int32_t customer) {
  TCellStyle style;
  // A list of another shape than expected is shown plainly.
  try {
    const TField* type = view.FindField("Type");
    const TField* group = view.FindField("Skupina");
    if (type && group && type->AsInteger() == overdueType) {
      const int32_t level = group->AsInteger();
      switch (level) {
      case 1: style.background = 0xFFE4B5; break;
      case 2: style.background = 0xFFA500; break;
      case 3: style.background = 0xFF4500; break;
      default: break;
      }
      if (level > 0 && SameText(field, "Prodleni")) style.bold = true;
    }
    if (const TField* cdo = view.FindField("CDo"); cdo && cdo->AsInteger() != customer) {
      style.foreground = 0x808080;
      style.italic = true;
    }
  } catch (const std::exception&) {
  }
  return style;
}

DocListPage::DocListPage(TMainDM& dm, MainWindow& main, QWidget* parent) : MainPage(dm, main, "tabDocList", parent) {
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  top->addWidget(new QLabel("Typ dokladu:", this));
  coDocType_ = new QComboBox(this);
  coDocType_->setObjectName("coDocType");
  coDocType_->setMinimumWidth(140);
  top->addWidget(coDocType_);
  top->addSpacing(16);
  // Adds a caption and a date field with a calendar to the top row and returns the field.
  auto date = [&](const char* caption, const char* name) {
    top->addWidget(new QLabel(caption, this));
    auto* edit = new QDateEdit(this);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat("d.M.yyyy");
    edit->setMinimumWidth(110);
    top->addWidget(edit);
    return edit;
  };
  dtDocDateFrom_ = date("Datum vystavení Od:", "dtDocDateFrom");
  dtDocDateTo_ = date("Datum vystavení Do:", "dtDocDateTo");
  butGetDocList_ = new QPushButton("Obnovit", this);
  butGetDocList_->setObjectName("butGetDocList");
  butGetDocList_->setMinimumWidth(100);
  top->addWidget(butGetDocList_);
  top->addStretch();

  xgDocList_ = new DataGrid(this);
  xgDocList_->setObjectName("xgDocList");
  xgDocList_->setAccessibleName("Doklady");
  KeepColumnLayout(dm_, *xgDocList_);
  bindGrid();

  auto* bottom = new QHBoxLayout;
  butShowDocument_ = new QPushButton("Zobrazit opis dokladu", this);
  butShowDocument_->setObjectName("butShowDocument");
  butShowDocument_->setMinimumWidth(180);
  bottom->addWidget(butShowDocument_);
  // Variants of a copy: none are offered today.
  coDocFormation_ = new QComboBox(this);
  coDocFormation_->setObjectName("coDocFormation");
  coDocFormation_->hide();
  bottom->addWidget(coDocFormation_);
  bottom->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(xgDocList_, 1);
  layout->addLayout(bottom);

  connect(coDocType_, &QComboBox::activated, this, &DocListPage::coDocTypeChange);
  connect(butGetDocList_, &QPushButton::clicked, this, &DocListPage::butGetDocListClick);
  connect(butShowDocument_, &QPushButton::clicked, this, &DocListPage::butShowDocumentClick);
  // Activating a row shows its document, like the button does.
  connect(xgDocList_, &DataGrid::rowActivated, this, &DocListPage::butShowDocumentClick);
}

void DocListPage::bindGrid() {
  xgDocList_->setupGrid(dm_.vtDocList, DataGrid::Mode::ReadOnly);
  xgDocList_->buildGridColumns();
  xgDocList_->tableModel()->setStyleHandler([this](TCustomMemTable& view, std::string_view field) {
    return DocumentRowStyle(view, field, TMainDM::DocTypeInvoices, dm_.LoginParams.CDo);
  });
  // Orders and invoices list other columns: each keeps its own arrangement.
  xgDocList_->setProperty(ColumnLayoutName, QString("xgDocList/%1").arg(DocListType));
  RestoreColumnLayout(dm_, *xgDocList_);
}

void DocListPage::RefreshForm() {
  const QDate today = QDate::currentDate();
  dtDocDateTo_->setDate(today);
  dtDocDateFrom_->setDate(today.addDays(-DefaultDaysBack));
  coDocType_->clear();
  coDocType_->addItem("Objednávky", TMainDM::DocTypeOrders);
  coDocType_->addItem("Faktury", TMainDM::DocTypeInvoices);
  coDocType_->setCurrentIndex(0);
  // DocListType follows the first item, the orders.
  DocListType = coDocType_->currentData().toInt();
  if (dm_.vtDocList.Active()) dm_.vtDocList.EmptyDataSet();
}

void DocListPage::Activate() {
  xgDocList_->setFocus();
  // Loads on activation only when logged in and the list is not yet active.
  if (dm_.LoggedIn && !dm_.vtDocList.Active()) LoadDocList();
}

void DocListPage::LoadDocList() {
  const QDate from = dtDocDateFrom_->date();
  const QDate to = dtDocDateTo_->date();
  // Only From is checked: a From 366 or more days before today is refused, while 365 days is
  // allowed.
  if (from.daysTo(QDate::currentDate()) >= MaxDaysBack) {
    ShowWarningDialog("Datum Od nelze použít!", "Nelze vyžádat doklady starší než jeden rok.",
                      "Upravte období Od-Do a zkuste načíst seznam dokladů znovu.", "Načtení seznamu dokladů");
    return;
  }
  // A failed request leaves the grid as it was.
  if (!dm_.ProcessGetDocList(DocListType, ToDateTime(from), ToDateTime(to))) return;
  // The list is prepared for its type and the grid bound again, so the columns match that type.
  if (dm_.vtDocList.Active()) TMainDM::InitMemTable(dm_.vtDocList, DocListType);
  bindGrid();
}

void DocListPage::coDocTypeChange() {
  xgDocList_->setFocus();
  DocListType = coDocType_->currentData().toInt();
  if (dm_.vtDocList.Active()) dm_.vtDocList.EmptyDataSet();
  LoadDocList();
}

void DocListPage::butGetDocListClick() {
  xgDocList_->setFocus();
  LoadDocList();
}

void DocListPage::butShowDocumentClick() {
  TMemTable& list = dm_.vtDocList;
  // Needs an active, non-empty list with a current row, where RecNo is not 0.
  if (!list.Active() || list.IsEmpty() || list.RecNo() == 0) return;
  const TField* rid = list.FindField("RID");
  if (!rid) return;
  // The variant box's index is passed as is, -1 while it holds no items.
  dm_.ProcessGetDocument(DocListType, coDocFormation_->currentIndex(), rid->AsLargeInt());
}

} // namespace tonvel
