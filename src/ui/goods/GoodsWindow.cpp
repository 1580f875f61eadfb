/*
 * Builds and runs the goods selection dialog. It has a header with the product name and order
 * totals, tabs for the product page, the action-set and goods-free helpers and two hidden detail
 * pages, and a bottom line about the customer and the cart. Execute runs FormShow and then exec
 * maximised. FormShow disables the cart's controls, applies the configured column hiding,
 * refreshes the filter panel and shows totals and product texts. done runs FormClose, which
 * re-enables what FormShow and the page switches disabled. While a helper page is current the
 * product view is suspended and is restored on returning. An application-wide event filter passes
 * this window's key presses to FormKeyDown before the controls get them. Enter and Delete in the
 * grid edit or remove the current item through the data module, after which the order is
 * recalculated and the totals refreshed.
 */
#include "ui/goods/GoodsWindow.h"

#include "client/catalogue/PriceComposition.h"
#include "client/core/TMainDM.h"
#include "common/MessageDialog.h"
#include "common/TextCase.h"
#include "remote/contracts/ContractHelpers.h"
#include "ui/ColumnLayouts.h"
#include "ui/goods/ActionSetHelperPage.h"
#include "ui/goods/CatalogueGrid.h"
#include "ui/goods/EditItemWindow.h"
#include "ui/goods/FilterWindow.h"
#include "ui/goods/GoodsFreeHelperPage.h"
#include "ui/goods/PriceExplanationPanel.h"
#include "ui/goods/ProductDocPane.h"
#include "ui/main/MainWindow.h"
#include "ui/UiText.h"
#include "ui/widgets/BalloonHint.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/TextLook.h"
#include "ui/widgets/UpperCaseValidator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tonvel {

namespace {

// A null name leaves the object name unset, and an invalid colour keeps the default text colour.
QLabel* Label(const QString& text, const char* name, QWidget* parent, bool bold = false,
              const QColor& color = QColor()) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(name);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  if (color.isValid()) SetTextColor(l, color);
  return l;
}

// The four columns that are drawn bold when their row is emphasised, and that take the action
// foreground.
bool IsEmphasisedColumn(std::string_view field) {
  return SameText(field, "Naz") || SameText(field, "Mnoz") || SameText(field, "Disp") || SameText(field, "Cena");
}

// The number of rows quickFill fills; the question dialog quotes the same value.
constexpr int QuickFillRows = 101;

} // namespace

// Tabs are added in the order that the Page... indices used by setTabVisible, pageChanged and
// ShowPageHint refer to.
GoodsWindow::GoodsWindow(TMainDM& dm, MainWindow& main, QWidget* parent) : QDialog(parent), dm_(dm), main_(main) {
  setObjectName("ZboziForm");
  setWindowTitle("Tonvel Client TARVO - Výber tovaru");
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  resize(1280, 760);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 4);
  layout->setSpacing(4);
  auto* header = new QWidget(this);
  buildHeader(header);
  layout->addWidget(header);

  pgcMain_ = new QTabWidget(this);
  pgcMain_->setObjectName("pgcMain");
  pgcMain_->addTab(buildProductPage(), "Výběr zboží");
  actionSets_ = new ActionSetHelperPage(dm_, pgcMain_);
  pgcMain_->addTab(actionSets_, "Pomocník - Akční sady");
  goodsFree_ = new GoodsFreeHelperPage(dm_, pgcMain_);
  pgcMain_->addTab(goodsFree_, "Pomocník - Zboží zdarma");
  pgcMain_->addTab(buildDetailPage(), "Detail zboží - Základní data");
  auto* ceny = new QWidget(pgcMain_);
  ceny->setObjectName("TabCeny");
  pgcMain_->addTab(ceny, "Detail zboží - Ceny a slevy");
  // The two detail pages exist but stay hidden.
  pgcMain_->setTabVisible(PageDetail, false);
  pgcMain_->setTabVisible(PageCeny, false);
  layout->addWidget(pgcMain_, 1);

  auto* bottom = new QWidget(this);
  buildBottom(bottom);
  layout->addWidget(bottom);

  connect(pgcMain_, &QTabWidget::currentChanged, this, &GoodsWindow::pageChanged);
  connect(actionSets_, &ActionSetHelperPage::totalsChanged, this, &GoodsWindow::RefreshTotals);
  connect(goodsFree_, &GoodsFreeHelperPage::totalsChanged, this, &GoodsWindow::RefreshTotals);

  // SelectSort casts the list index to TSearchBy, so the order of these four items must match that
  // enumeration.
  coSort_->addItems({"Zkratka 1", "Zkratka 2", "Název", "EAN"});
  coSort_->setCurrentIndex(SearchByNaz);
  SelectSort(false);
  // Installed on the application so that keys reach FormKeyDown before the focused control;
  // eventFilter keeps only this window's widgets.
  qApp->installEventFilter(this);
}

// Undoes the product-view suspension and the cart's disabled controls in case the window goes
// without done having run.
GoodsWindow::~GoodsWindow() {
  qApp->removeEventFilter(this);
  if (productSuspended_) resumeProductView();
  if (cartSuspended_ && dm_.vtProductOrder.ControlsDisabled()) dm_.vtProductOrder.EnableControls();
}

// The packaging and budget labels start hidden; FormShow shows the budget pair only for customers
// with a budget.
void GoodsWindow::buildHeader(QWidget* header) {
  auto* h = new QHBoxLayout(header);
  h->setContentsMargins(0, 0, 0, 0);
  auto* left = new QGridLayout;
  left->setHorizontalSpacing(8);
  left->setVerticalSpacing(2);
  lZbozi_ = Label("Zboží...", "lZbozi", header, true);
  lZbozi_->setMinimumWidth(300);
  lBarcode_ = Label("Barcode", "lBarcode", header, true);
  lUcelenostLabel_ = Label("Ucelenost balení:", "lUcelenostLabel", header);
  lUcelenost_ = Label("0,00 %", "lUcelenost", header);
  lBudgetLabel_ = Label("Budget:", "lBudgetLabel", header, true, UiColor::Purple);
  lBudgetRemaining_ = Label("0,00 Kč", "lBudgetRemaining", header, true, UiColor::Purple);
  QFont big = lZbozi_->font();
  big.setPointSizeF(big.pointSizeF() * 1.25);
  lZbozi_->setFont(big);
  left->addWidget(lZbozi_, 0, 0, 1, 4);
  left->addWidget(lBarcode_, 1, 0);
  left->addWidget(lUcelenostLabel_, 1, 1);
  left->addWidget(lUcelenost_, 1, 2);
  left->addWidget(lBudgetLabel_, 2, 0, Qt::AlignRight);
  left->addWidget(lBudgetRemaining_, 2, 1);
  lUcelenostLabel_->hide();
  lUcelenost_->hide();
  lBudgetLabel_->hide();
  lBudgetRemaining_->hide();
  h->addLayout(left, 1);

  auto* right = new QGridLayout;
  right->setHorizontalSpacing(8);
  right->setVerticalSpacing(2);
  lOrderTotal_ = Label("OrderTotal", "lOrderTotal", header, true, UiColor::Red);
  lOrderBody_ = Label("OrderBody", "lOrderBody", header, true, UiColor::Blue);
  lOrderBase_ = Label("OrderBase", "lOrderBase", header);
  for (QLabel* l : {lOrderTotal_, lOrderBody_, lOrderBase_}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont totalFont = lOrderTotal_->font();
  totalFont.setPointSizeF(totalFont.pointSizeF() * 1.25);
  lOrderTotal_->setFont(totalFont);
  right->addWidget(Label("Objednávka:", "lObjednavka", header, true), 0, 0, Qt::AlignRight);
  right->addWidget(lOrderTotal_, 0, 1);
  right->addWidget(lOrderBody_, 0, 2);
  right->addWidget(Label("V základní prodejní ceně:", "lOrderBaseLabel", header), 1, 0, Qt::AlignRight);
  right->addWidget(lOrderBase_, 1, 1);
  h->addLayout(right);
}

// The grid is created by setupProductGrid with the window as parent and is moved into the
// splitter's left pane here.
QWidget* GoodsWindow::buildProductPage() {
  auto* page = new QWidget(this);
  page->setObjectName("TabZbozi");
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(4, 4, 4, 4);
  v->setSpacing(4);

  auto* search = new QHBoxLayout;
  auto* lHledat = Label("Hledat:", "lHledat", page, true);
  eSearchZbo_ = new QLineEdit(page);
  eSearchZbo_->setObjectName("eSearchZbo");
  eSearchZbo_->setValidator(new UpperCaseValidator(eSearchZbo_));
  eSearchZbo_->setMinimumWidth(260);
  eSearchZbo_->setPlaceholderText("kód, název nebo EAN a Enter");
  lHledat->setBuddy(eSearchZbo_);
  chFulltextZbo_ = new QCheckBox("Fulltext (hledat uvnitř názvu)", page);
  chFulltextZbo_->setObjectName("chFulltextZbo");
  chFulltextZbo_->setAutoFillBackground(true);
  auto* lTideni = Label("Třídění:", "lTideni", page, true);
  coSort_ = new QComboBox(page);
  coSort_->setObjectName("coSort");
  coSort_->setMinimumWidth(130);
  lTideni->setBuddy(coSort_);
  search->addWidget(lHledat);
  search->addWidget(eSearchZbo_);
  search->addSpacing(8);
  search->addWidget(chFulltextZbo_);
  search->addSpacing(16);
  search->addWidget(lTideni);
  search->addWidget(coSort_);
  search->addStretch();
  v->addLayout(search);

  panZboPreOrder_ = new QFrame(page);
  panZboPreOrder_->setObjectName("panZboPreOrder");
  panZboPreOrder_->setAutoFillBackground(true);
  {
    QPalette p = panZboPreOrder_->palette();
    p.setColor(QPalette::Window, UiColor::Yellow);
    panZboPreOrder_->setPalette(p);
    auto* h = new QHBoxLayout(panZboPreOrder_);
    h->setContentsMargins(6, 3, 6, 3);
    lPreOrderInfo_ = Label("REŽIM PRO PŘEDOBJEDNÁVKY - zobrazují se položky z akce ...", "lPreOrderInfo",
                           panZboPreOrder_, true, UiColor::Red);
    h->addWidget(lPreOrderInfo_);
    h->addStretch();
  }
  // Hidden until FormShow finds the data module in pre-order mode.
  panZboPreOrder_->hide();
  v->addWidget(panZboPreOrder_);

  auto* splitter = new QSplitter(Qt::Horizontal, page);
  splitter->setObjectName("splZbozi");
  auto* left = new QWidget(splitter);
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  lv->setSpacing(2);
  setupProductGrid();
  xgProduct_->setParent(left);
  lv->addWidget(xgProduct_, 1);

  auto* sbActionInfo = new QFrame(left);
  sbActionInfo->setObjectName("sbActionInfo");
  sbActionInfo->setFrameShape(QFrame::StyledPanel);
  auto* ah = new QHBoxLayout(sbActionInfo);
  ah->setContentsMargins(4, 1, 4, 1);
  spActionInfoText_ = Label("Datumové akce:", "spActionInfoText", sbActionInfo, true, UiColor::Red);
  ah->addWidget(spActionInfoText_, 1);
  lv->addWidget(sbActionInfo);
  auto* sbPriceInfo = new QFrame(left);
  sbPriceInfo->setObjectName("sbPriceInfo");
  sbPriceInfo->setFrameShape(QFrame::StyledPanel);
  auto* ph = new QHBoxLayout(sbPriceInfo);
  ph->setContentsMargins(4, 1, 4, 1);
  ph->addWidget(Label("Vaši konečnou cenu tvoří:", "spPriceInfoLabel", sbPriceInfo, true, UiColor::Grey));
  spPriceInfoText_ = Label("Základní prodejní cena", "spPriceInfoText", sbPriceInfo, true, UiColor::Grey);
  ph->addWidget(spPriceInfoText_, 1);
  lv->addWidget(sbPriceInfo);

  // The side panel is built before the left pane is added, then both go into the splitter: the
  // grid side stretches, and the side panel can be collapsed.
  spZbozi_ = buildSidePanel(splitter);
  splitter->addWidget(left);
  splitter->addWidget(spZbozi_);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 0);
  splitter->setCollapsible(0, false);
  splitter->setCollapsible(1, true);
  splitter->setSizes({1000, 260});
  v->addWidget(splitter, 1);

  auto* panZboBottom = new QWidget(page);
  panZboBottom->setObjectName("panZboBottom");
  auto* bv = new QVBoxLayout(panZboBottom);
  bv->setContentsMargins(0, 0, 0, 0);
  filter_ = new FilterWindow(dm_, panZboBottom);
  filter_->setFilterFocus(xgProduct_);
  bv->addWidget(filter_);
  // The bottom panel's height is fixed to the filter's size hint, so the splitter gets all the
  // remaining height.
  panZboBottom->setFixedHeight(filter_->sizeHint().height());
  v->addWidget(panZboBottom);

  // Typing searches as the text changes; Enter in the search controls is handled by FormKeyDown
  // instead.
  connect(eSearchZbo_, &QLineEdit::textChanged, this, &GoodsWindow::searchTextChanged);
  connect(chFulltextZbo_, &QCheckBox::clicked, this, &GoodsWindow::fulltextClicked);
  // A new sort key is applied and the typed text is searched again under it.
  connect(coSort_, &QComboBox::activated, this, [this] {
    xgProduct_->setFocus();
    SelectSort(false);
    searchAgain();
  });
  return page;
}

// The style handler loads each painted row into dm_.Zbo through InitZbo and picks the cell style
// from that row's flags and the customer's memberships.
void GoodsWindow::setupProductGrid() {
  xgProduct_ = new DataGrid(this);
  xgProduct_->setObjectName("xgProduct");
  xgProduct_->setAccessibleName("Zboží");
  KeepColumnLayout(dm_, *xgProduct_);
  // A filter or a search changes the rows shown, never the columns' widths.
  xgProduct_->setFitsTexts(false);
  xgProduct_->setupGrid(dm_.vtProduct, DataGrid::Mode::ReadOnly);
  xgProduct_->buildGridColumns();
  xgProduct_->addImageColumn("BMP_Akce", "[A]", "Výskyt zboží v akcích", 4, 1);
  xgProduct_->addImageColumn("BMP_Stav", "[S]", "Stav zboží na skladě", 4, 6);
  xgProduct_->addImageColumn("BMP_Cena", "[C]", "Informace o ceně", 4, 15);
  MemTableModel* model = xgProduct_->tableModel();
  UseDataModuleImages(dm_, *xgProduct_);
  UseDataModuleHints(dm_, *xgProduct_);
  // The first matching membership rule sets the row background. Pre-order mode skips the
  // retail-network rule, and action type 4 always gets the third background.
  model->setStyleHandler([this](TCustomMemTable& view, std::string_view field) {
    TCellStyle style;
    try {
      dm_.InitZbo(view);
      const TZbo& z = dm_.Zbo;
      const bool preOrder = dm_.PreOrderMode;
      const bool emphasised = IsEmphasisedColumn(field);
      bool emphasis = false;
      if (!preOrder && z.FlagFZor && dm_.Session.IsMemberOf(FarebnyZorel)) {
        style.background = 0xADD8E6;
        emphasis = true;
      } else if (z.FlagTelO && dm_.Session.IsMemberOf(AkceOmietky)) {
        style.background = 0xFFA07A;
        emphasis = true;
      } else if ((z.FlagFDen && dm_.Session.IsMemberOf(FiremnyDen)) || z.ActionType == 4) {
        style.background = 0xFFFF00;
        emphasis = true;
      }
      if (z.FlagAkce || preOrder) {
        emphasis = true;
        // A negative background means none was chosen, so the action foreground is used only on
        // rows without a membership background.
        if (style.background < 0 && emphasised) style.foreground = 0xFF00FF;
      }
      if (SameText(field, "Cena")) {
        style.foreground = 0x0000FF;
        // The price cell always has its own foreground; rows priced by an action set also get
        // their own background.
        if (z.PriceType == fptActionSet) style.background = 0xE0FFFF;
      } else if (SameText(field, "Mnoz")) {
        // The quantity cell drops any row background. Its text turns red when the quantity exceeds
        // availability, e.g. Mnoz 5 against Disp 3. A non-negative PackagingBackground result then
        // colours the cell.
        emphasis = true;
        style.background = -1;
        if (z.Mnoz > z.Disp) style.foreground = 0xFF0000;
        const int64_t packaging = PackagingBackground(z);
        if (packaging >= 0) style.background = packaging;
      }
      // Bold applies only to the four emphasised columns of an emphasised row.
      style.bold = emphasis && emphasised;
    } catch (const std::exception&) {
      // A row that cannot be read is drawn plainly.
      return TCellStyle{};
    }
    return style;
  });
  // Enter and Delete in the grid are handled by gridKey.
  connect(xgProduct_, &DataGrid::keyPressed, this, &GoodsWindow::gridKey);
  // Activating a row has the data module update that row's order and moves the cell to the price
  // column.
  connect(xgProduct_, &DataGrid::rowActivated, this, [this] { updateCurrentRowOnline(); });
  // Three separate signals lead to OnProductChange, which itself returns while the view is
  // unsettled or suspended.
  connect(model, &MemTableModel::currentRowChanged, this, [this] { OnProductChange(); });
  connect(model, &QAbstractItemModel::modelReset, this, [this] { OnProductChange(); });
  connect(xgProduct_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { OnProductChange(); });
}

// Each group shows three right-aligned figures: weight, the amount without VAT and the amount with
// VAT.
QWidget* GoodsWindow::buildSidePanel(QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName("spZbozi");
  panel->setMinimumWidth(200);
  auto* v = new QVBoxLayout(panel);
  v->setContentsMargins(4, 0, 0, 0);
  v->setSpacing(4);
  auto group = [&](const char* name, const QString& caption, QLabel*& kg, QLabel*& kc, QLabel*& dph, const char* kgName,
                   const char* kcName, const char* dphName) {
    auto* g = new QGroupBox(caption, panel);
    g->setObjectName(name);
    auto* grid = new QGridLayout(g);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(1);
    kg = Label("0 kg", kgName, g, true);
    kc = Label("0,00 Kč", kcName, g, true);
    dph = Label("0,00 Kč", dphName, g, true);
    for (QLabel* l : {kg, kc, dph}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(kg, 0, 0);
    grid->addWidget(kc, 1, 0);
    grid->addWidget(new QLabel("bez DPH", g), 1, 1);
    grid->addWidget(dph, 2, 0);
    grid->addWidget(new QLabel("vč. DPH", g), 2, 1);
    grid->setColumnStretch(0, 1);
    v->addWidget(g);
  };
  group("gbPozadavek", "Požadavek (zadáno)", lZadanoKg_, lZadanoKc_, lZadanoDPH_, "lZadanoKg", "lZadanoKc",
        "lZadanoDPH");
  group("gbLzeVykryt", "Lze vykrýt (skladem)", lSklademKg_, lSklademKc_, lSklademDPH_, "lSklademKg", "lSklademKc",
        "lSklademDPH");
  priceExplanation_ = new PriceExplanationPanel(dm_, panel);
  v->addWidget(priceExplanation_);
  productDocs_ = new ProductDocPane(dm_, panel);
  v->addWidget(productDocs_, 1);
  return panel;
}

// The detail page holds only three empty group boxes.
QWidget* GoodsWindow::buildDetailPage() {
  auto* page = new QWidget(this);
  page->setObjectName("TabDetail");
  auto* v = new QVBoxLayout(page);
  for (const char* caption : {"Skladové dispozice", "Měrné jednotky", "Čárové kódy"}) v->addWidget(new QGroupBox(caption, page));
  v->addStretch();
  return page;
}

void GoodsWindow::buildBottom(QWidget* bottom) {
  auto* h = new QHBoxLayout(bottom);
  h->setContentsMargins(2, 0, 2, 0);
  lCustomerInfo_ = Label("Firma <nepřihlášen>", "lCustomerInfo", bottom, false, UiColor::Grey);
  lCustomerMembership_ = Label("Členství", "lCustomerMembership", bottom, false, UiColor::Grey);
  lOrderItems_ = Label("0 položek", "lOrderItems", bottom, false, UiColor::Blue);
  lItemCount_ = Label("0 záznamů", "lItemCount", bottom, false, UiColor::Grey);
  h->addWidget(lCustomerInfo_);
  h->addSpacing(16);
  h->addWidget(lCustomerMembership_);
  h->addStretch(1);
  h->addWidget(lOrderItems_);
  h->addSpacing(12);
  h->addWidget(lItemCount_);
}

// ---------------------------------------------------------------- showing

void GoodsWindow::Execute() {
  // The texts and totals are filled before exec shows the window; exec returns only after done.
  FormShow();
  setWindowState(windowState() | Qt::WindowMaximized);
  exec();
}

void GoodsWindow::FormShow() {
  // The cart's controls are disabled only when they are not disabled already. cartSuspended_
  // records that this window did it, so FormClose re-enables only its own change.
  if (!dm_.vtProductOrder.ControlsDisabled()) {
    dm_.vtProductOrder.DisableControls();
    cartSuspended_ = true;
  }
  pgcMain_->setCurrentIndex(PageZbozi);
  // A suspension left from an earlier showing is undone, since the product page becomes current
  // again.
  if (productSuspended_) resumeProductView();

  const bool preOrder = dm_.PreOrderMode;
  panZboPreOrder_->setVisible(preOrder);
  // The text is set even when the panel is hidden, so it is ready when pre-order mode is on.
  lPreOrderInfo_->setText(QString("REŽIM PRO PŘEDOBJEDNÁVKY - zobrazují se položky z akce >> %1 <<")
                              .arg(Q(dm_.PreOrderName)));
  // The highlighted amount is the requested total in pre-order mode, and the in-stock total
  // otherwise, matching the totals RefreshTotals puts in the header.
  SetTextColor(lZadanoKc_, preOrder ? UiColor::Red : palette().color(QPalette::WindowText));
  SetTextColor(lSklademKc_, preOrder ? palette().color(QPalette::WindowText) : UiColor::Red);

  // Null when the data module holds no session data; the membership text then stays empty.
  const tvRTSessionData* session = dm_.SessionData ? &*dm_.SessionData : nullptr;
  if (dm_.ProfileActive) {
    dm_.RefreshHeaderTexts();
    lCustomerInfo_->setText(Q(dm_.HeaderCompany) + ", " + Q(dm_.HeaderAddress));
    lCustomerMembership_->setText(session && session->Membership ? Q(MembershipText(*session->Membership))
                                                                  : QString());
    SetTextColor(lCustomerInfo_, dm_.LoggedIn ? UiColor::Blue : UiColor::Grey);
    SetTextColor(lCustomerMembership_, dm_.LoggedIn ? UiColor::Red : UiColor::Grey);
  } else {
    lCustomerInfo_->setText("Firma <nepřihlášen>");
    lCustomerMembership_->clear();
    SetTextColor(lCustomerInfo_, UiColor::Grey);
    SetTextColor(lCustomerMembership_, UiColor::Grey);
  }
  const bool budget = dm_.Session.IsBudgetEnabled();
  lBudgetLabel_->setVisible(budget);
  lBudgetRemaining_->setVisible(budget);

  if (dm_.GlobalConfig) {
    const TpGlobalConfig& c = *dm_.GlobalConfig;
    const MemTableModel* model = xgProduct_->tableModel();
    // A column not in the model (columnOf -1) is skipped. CenaDPH is inverted because its setting
    // says "show" rather than "hide".
    auto hide = [&](const char* field, bool hidden) {
      const int column = model->columnOf(field);
      if (column >= 0) xgProduct_->setColumnShown(column, !hidden);
    };
    hide("DPH", c.fColumnsHideDPH);
    hide("Body", c.fColumnsHideBody);
    hide("Cena1", c.fColumnsHideCena1);
    hide("Cena2", c.fColumnsHideCena2);
    hide("Paleta", c.fColumnsHidePaleta);
    hide("CenaDPH", !c.fColumnsShowCenaDPH);
  }
  RestoreColumnLayout(dm_, *xgProduct_);
  productDocs_->Apply();
  filter_->RefreshForm();
  RefreshTotals();
  OnProductChange();
  xgProduct_->setFocus();
}

void GoodsWindow::FormClose() {
  main_.balloon().HideBalloonHint();
  if (productSuspended_) resumeProductView();
  if (cartSuspended_) {
    // The flag is cleared first, so the destructor does not enable the controls a second time.
    cartSuspended_ = false;
    if (dm_.vtProductOrder.ControlsDisabled()) dm_.vtProductOrder.EnableControls();
  }
}

// done runs for accept and reject alike, so Esc's reject also passes through FormClose.
void GoodsWindow::done(int result) {
  FormClose();
  QDialog::done(result);
}

void GoodsWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The page hint is shown again each time the window becomes active.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ShowPageHint();
  // Minimising the goods window minimises the whole program.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
    main_.showMinimized();
}

// ---------------------------------------------------------------- totals and the current product

void GoodsWindow::RefreshTotals() {
  // The totals are recalculated before the labels are written, so the labels follow the cart as it
  // stands.
  dm_.RefreshTotal(false);
  const TOrderTotals& t = dm_.Totals;
  lZadanoKg_->setText(Q(FormatNumber(t.WeightTotal, 0)) + " kg");
  lSklademKg_->setText(Q(FormatNumber(t.WeightTotalAvail, 0)) + " kg");
  lZadanoKc_->setText(MoneyText(t.FinalTotal));
  lSklademKc_->setText(MoneyText(t.FinalTotalAvail));
  lZadanoDPH_->setText(MoneyText(t.VatTotal));
  lSklademDPH_->setText(MoneyText(t.VatTotalAvail));
  lOrderBody_->setText(Q(FormatNumber(t.PointsTotal, 2)) + " P.B.");
  const bool preOrder = dm_.PreOrderMode;
  // Pre-order mode shows the totals of all that was entered, and otherwise the totals of what
  // stock can cover.
  lOrderBase_->setText(MoneyText(preOrder ? t.BaseTotal : t.BaseTotalAvail));
  lOrderTotal_->setText(MoneyText(preOrder ? t.FinalTotal : t.FinalTotalAvail));
  // The remaining budget follows every change of the cart; spent beyond it, red.
  const Currency remaining = t.BudgetRemaining();
  lBudgetRemaining_->setText(MoneyText(remaining));
  // A negative remainder, e.g. −120, is shown in red.
  SetTextColor(lBudgetRemaining_, remaining < Currency() ? UiColor::Red : UiColor::Purple);
  // The cart's item count is 0 while the cart table is closed.
  lOrderItems_->setText(ItemsText(dm_.vtProductOrder.Active() ? dm_.vtProductOrder.RecordCount() : 0));
}

void GoodsWindow::OnProductChange() {
  TMemTable& t = dm_.vtProduct;
  // Texts follow only a settled cursor: not while the row is edited, the controls are disabled or
  // the view is suspended.
  if (!t.Active() || t.IsEditMode() || t.ControlsDisabled() || productSuspended_) return;
  if (!t.HasCurrentRecord()) {
    // With no current row the texts are cleared, yet the price explanation is still told about the
    // empty view.
    for (QLabel* l : {lZbozi_, lBarcode_, lItemCount_, spActionInfoText_, spPriceInfoText_}) l->clear();
    SetTextColor(lZbozi_, UiColor::Grey);
    SetTextColor(lBarcode_, UiColor::Grey);
    priceExplanation_->ShowFor(t);
    return;
  }
  try {
    const Currency mnoz = t.FieldByName("Mnoz").AsCurrency();
    const Currency disp = t.FieldByName("Disp").AsCurrency();
    lZbozi_->setText(Q(t.FieldByName("Naz").AsString()));
    lBarcode_->setText("EAN " + Q(t.FieldByName("EAN").AsString()));
    lItemCount_->setText(RecordsText(t.RecordCount()));
    spActionInfoText_->setText(Q(t.FieldByName("AkceText").AsString()));
    TPriceCompositionFlags flags;
    flags.ActionType = t.FieldByName("ActionType").AsInteger();
    flags.PriceGroupID = t.FieldByName("PriceGroupId").AsInteger();
    flags.ActionFlags = static_cast<uint32_t>(t.FieldByName("ActionFlags").AsInteger());
    flags.CommonFlags = static_cast<uint32_t>(t.FieldByName("CommonFlags").AsInteger());
    flags.DiscountFlags = static_cast<uint32_t>(t.FieldByName("DiscountFlags").AsInteger());
    flags.FinalPriceType = t.FieldByName("FinalPriceType").AsInteger();
    spPriceInfoText_->setText(Q(PriceCompositionText(flags)));
    // Grey for no quantity, red when more is ordered than is available (e.g. Mnoz 10, Disp 4),
    // blue otherwise.
    const QColor colour = mnoz > Currency() ? (mnoz > disp ? UiColor::Red : UiColor::Blue) : UiColor::Grey;
    SetTextColor(lZbozi_, colour);
    SetTextColor(lBarcode_, colour);
  } catch (const std::exception&) {
    // A row that cannot be read leaves the texts as they were.
  }
  priceExplanation_->ShowFor(t);
}

// ---------------------------------------------------------------- pages

void GoodsWindow::suspendProductView() {
  // The flag guards both directions, so repeated switches between helper pages do not nest
  // DisableControls.
  if (productSuspended_) return;
  productSuspended_ = true;
  // The filter index is reset here and put back by RestoreFilterIndex in resumeProductView.
  dm_.vtProduct.ResetFilterIndex();
  dm_.vtProduct.DisableControls();
}

void GoodsWindow::resumeProductView() {
  if (!productSuspended_) return;
  productSuspended_ = false;
  try {
    dm_.vtProduct.RestoreFilterIndex(true);
  } catch (const std::exception&) {
    // The remembered row is gone: the view is restored, the cursor stays.
  }
  dm_.vtProduct.EnableControls();
}

// The product page resumes the view and recalculates the order before refreshing. The action-set
// page refreshes totals after activating. The goods-free page leaves totals to its totalsChanged
// signal. Hidden pages change nothing.
void GoodsWindow::pageChanged(int index) {
  switch (index) {
  case PageZbozi:
    resumeProductView();
    dm_.RecalcOrder(false, true, true);
    RefreshTotals();
    OnProductChange();
    xgProduct_->setFocus();
    break;
  case PageHelperAS:
    suspendProductView();
    actionSets_->Activate();
    RefreshTotals();
    break;
  case PageHelperZZ:
    suspendProductView();
    goodsFree_->Activate();
    break;
  default: break;
  }
  ShowPageHint();
}

// Only a visible window shows hints; each hint is anchored to the current page's control, and
// other pages hide the balloon.
void GoodsWindow::ShowPageHint() {
  if (!isVisible()) return;
  BalloonHint& balloon = main_.balloon();
  switch (pgcMain_->currentIndex()) {
  case PageZbozi:
    balloon.ShowBalloonHint(xgProduct_, "Nápověda", "Stiskněte Enter pro změnu množství, nebo Esc pro návrat", false);
    break;
  case PageHelperAS:
    balloon.ShowBalloonHint(actionSets_, "Oznámení", "Váš nárok na akční sady byl právě přepočítán", true);
    break;
  case PageHelperZZ:
    balloon.ShowBalloonHint(goodsFree_, "Oznámení", "Váš nárok na zboží zdarma byl právě přepočítán", true);
    break;
  default: balloon.HideBalloonHint(); break;
  }
}

// ---------------------------------------------------------------- keys

bool GoodsWindow::eventFilter(QObject* watched, QEvent* event) {
  // The window sees the keys of its controls before they do; an open
  // drop-down list and the item dialog are windows of their own.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this || !isVisible())
    return QDialog::eventFilter(watched, event);
  // True consumes the key so the focused control never sees it; false lets it through.
  return FormKeyDown(static_cast<QKeyEvent*>(event));
}

bool GoodsWindow::FormKeyDown(QKeyEvent* event) {
  // The keypad modifier is dropped so keypad Enter and keypad digits count as plain keys.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  QWidget* focus = focusWidget();
  switch (event->key()) {
  case Qt::Key_Escape:
    if (mods != Qt::NoModifier) return false;
    // On a helper page Esc returns to the product page; only there does it close the window.
    if (pgcMain_->currentIndex() != PageZbozi) pgcMain_->setCurrentIndex(PageZbozi);
    else reject();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (mods != Qt::NoModifier) return false;
    // Enter in the search controls searches. Elsewhere it passes on, so Enter in the grid reaches
    // gridKey and opens the item dialog.
    if (focus == eSearchZbo_ || focus == chFulltextZbo_ || focus == coSort_) {
      SearchProduct();
      return true;
    }
    return false;
  case Qt::Key_F:
    // A plain "F" is typed text like any other letter.
    if (mods != (Qt::ControlModifier | Qt::ShiftModifier)) break;
    quickFill();
    return true;
  case Qt::Key_Z:
    // Alt+Z moves to the next sort key and searches the typed text under it.
    if (mods != Qt::AltModifier) break;
    SelectSort(true);
    searchAgain();
    return true;
  default: break;
  }
  // Keys with Ctrl, Alt or Meta pass through, while Shift alone is allowed, so capital letters
  // still start a search.
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = event->text();
  // Empty text, control characters and space are not redirected.
  if (text.isEmpty() || text.at(0) <= QChar(' ') || !text.at(0).isPrint()) return false;
  if (focus == eSearchZbo_) return false;
  // Typing anywhere on the product page starts a new search.
  if (pgcMain_->currentIndex() != PageZbozi) return false;
  // The typed character starts a new search text, e.g. "A" typed in the grid leaves "A" in the
  // search box. The resulting textChanged runs FindNearest.
  eSearchZbo_->clear();
  eSearchZbo_->setFocus();
  eSearchZbo_->insert(text);
  return true;
}

void GoodsWindow::gridKey(QKeyEvent* event, bool* handled) {
  // Any modifier other than the keypad one leaves the key to the grid.
  if (event->modifiers() & ~Qt::KeypadModifier) return;
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    *handled = true;
    editProduct();
    break;
  case Qt::Key_Delete:
    *handled = true;
    deleteProduct();
    break;
  default: break;
  }
}

// A null table makes the dialog write the grid's own table; only a confirmed edit recalculates the
// order and refreshes.
void GoodsWindow::editProduct() {
  if (!dm_.vtProduct.HasCurrentRecord()) return;
  if (!EditItem(dm_, *xgProduct_, nullptr, EditItemMode::Grid, this)) return;
  dm_.RecalcOrder(false, false, true);
  // An empty text clears the main window's status line.
  main_.ShowStatusText({});  // what the last scan or change said no longer holds
  RefreshTotals();
  OnProductChange();
}

void GoodsWindow::deleteProduct() {
  if (!dm_.vtProduct.HasCurrentRecord()) return;
  // The question defaults to No, so a hurried Enter keeps the item.
  if (ShowQuestionDialog("Odstranit položku z košíku?", "Opravdu si přejete odstranit vybranou položku z košíku?",
                         "Pokud zvolíte Ne, položka nebude smazána a košík zůstane beze změn.", {},
                         DialogButtons::YesNoDefaultNo) != DialogResultYes)
    return;
  dm_.DeleteItem(false);
  dm_.RecalcOrder(false, false, true);
  RefreshTotals();
  OnProductChange();
}

void GoodsWindow::updateCurrentRowOnline() {
  if (!dm_.vtProduct.HasCurrentRecord()) return;
  dm_.ProcessUpdateOrder(true);
  // After the update the cell moves to the price column of the same row, when both exist.
  const int cena = xgProduct_->tableModel()->columnOf("Cena");
  if (cena >= 0 && xgProduct_->currentRow() >= 0)
    xgProduct_->setCurrentIndex(xgProduct_->tableModel()->index(xgProduct_->currentRow(), cena));
  RefreshTotals();
}

// Starts at the current row and gives each row one package: Mnoz is set to Baleni, e.g. Baleni 6
// gives Mnoz 6.
void GoodsWindow::quickFill() {
  TMemTable& t = dm_.vtProduct;
  if (!t.HasCurrentRecord()) return;
  if (ShowQuestionDialog("Rychle zadat množství?",
                         QString("Do košíku se vloží jedno balení u %1 položek od vybrané dále.")
                             .arg(QuickFillRows)
                             .toStdString(),
                         "Pokud zvolíte Ne, košík zůstane beze změn.", "Rychlé zadání",
                         DialogButtons::YesNoDefaultNo) != DialogResultYes)
    return;
  // Controls are disabled so the grid does not follow each Edit, Post and Next.
  t.DisableControls();
  try {
    TField& mnoz = t.FieldByName("Mnoz");
    TField& baleni = t.FieldByName("Baleni");
    // The loop stops after QuickFillRows rows or at the end of the view, whichever comes first.
    for (int i = 0; i < QuickFillRows && !t.Eof(); ++i) {
      t.Edit();
      mnoz.SetAsInteger(baleni.AsInteger());
      t.Post();
      t.Next();
    }
  } catch (const std::exception& e) {
    // An open edit is cancelled and the controls enabled again; rows already posted keep their new
    // quantities.
    if (t.IsEditMode()) t.Cancel();
    t.EnableControls();
    ShowErrorDialog("Rychlé zadání se nezdařilo!", "Množství nebyla zadána u všech položek.", e.what());
    return;
  }
  t.EnableControls();
  // The cart's prices and totals follow the new quantities at once.
  dm_.RecalcOrder(false, false, true);
  RefreshTotals();
  OnProductChange();
}

// ---------------------------------------------------------------- searching

void GoodsWindow::SelectSort(bool Next) {
  // An empty list does nothing, and no choice falls back to the first key.
  if (coSort_->count() == 0) return;
  if (coSort_->currentIndex() < 0) coSort_->setCurrentIndex(0);
  // The next key wraps around, e.g. from index 3 to 0 with four keys.
  if (Next) coSort_->setCurrentIndex((coSort_->currentIndex() + 1) % coSort_->count());
  dm_.SortChanged(static_cast<TSearchBy>(coSort_->currentIndex()));
}

// The text typed so far, found again under the new sort key (a bar code
// is searched only on Enter, as it opens the item dialog).
void GoodsWindow::searchAgain() { searchTextChanged(eSearchZbo_->text()); }

void GoodsWindow::searchTextChanged(const QString& text) {
  // The search happens as the text is typed only for a non-empty text, when the sort key is not
  // EAN and fulltext is off.
  if (dm_.SearchBy == SearchByEAN || chFulltextZbo_->isChecked() || text.isEmpty()) return;
  if (!dm_.vtProduct.Active() || productSuspended_) return;
  // FindNearest moves to the row closest to the text under the current sort key.
  dm_.vtProduct.FindNearest({Variant(text.toStdString())});
}

void GoodsWindow::fulltextClicked() {
  xgProduct_->setFocus();
  const bool on = chFulltextZbo_->isChecked();
  QPalette p = chFulltextZbo_->palette();
  // Checked, the box shows red on yellow like the filter's row labels; unchecked, it takes back
  // the window's colours.
  p.setColor(QPalette::WindowText, on ? UiColor::Red : palette().color(QPalette::WindowText));
  p.setColor(QPalette::Window, on ? UiColor::Yellow : palette().color(QPalette::Button));
  chFulltextZbo_->setPalette(p);
  // The box and the filter agree at once: unchecking shows every row again.
  ApplyFulltext();
}

void GoodsWindow::ApplyFulltext() {
  dm_.Filter.Fulltext = chFulltextZbo_->isChecked();
  // The phrase is trimmed, so surrounding spaces do not take part in the filter.
  dm_.Filter.FulltextPhrase = eSearchZbo_->text().trimmed().toStdString();
  if (dm_.vtProduct.Active()) dm_.ProcessFilters();
}

void GoodsWindow::SearchProduct() {
  xgProduct_->setFocus();
  const QString text = eSearchZbo_->text().trimmed();
  const std::string key = text.toStdString();
  if (!dm_.vtProduct.Active()) return;
  // With fulltext on, Enter filters by the phrase instead of moving the cursor.
  if (chFulltextZbo_->isChecked()) {
    ApplyFulltext();
    return;
  }
  // An EAN is looked up in the barcode table, and the product is then located by that barcode's
  // Cis. A hit opens the item dialog at once, and a miss shows a warning.
  if (dm_.SearchBy == SearchByEAN) {
    bool located = false;
    if (!key.empty() && dm_.vtBarcode.Active() && dm_.vtBarcode.FindKey({Variant(key)}))
      located = dm_.vtProduct.Locate("Cis", {Variant(dm_.vtBarcode.FieldByName("Cis").AsInteger())});
    if (located) editProduct();
    else
      ShowWarningDialog("Během hledání došlo k chybě!", "Hledaný čárový kód (EAN) nebyl nalezen!",
                        "Položka byla patrně zrušena nebo není aktuálně dostupná.", "Vyhledání zboží");
    return;
  }
  // An empty key does nothing under the other sort keys.
  if (key.empty()) return;
  dm_.vtProduct.FindNearest({Variant(key)});
  // Only the Zkratka 2 sort checks whether the code was really found.
  if (dm_.SearchBy != SearchByZkr2) return;
  const bool differs = !dm_.vtProduct.HasCurrentRecord() || dm_.vtProduct.FieldByName("Zkr2").AsString() != key;
  bool numeric = false;
  const long long value = text.toLongLong(&numeric);
  // The warning comes only for a six-digit positive number not matched exactly, e.g. "123456"
  // landing on "123460"; a text such as "ABC" never warns.
  if (differs && text.size() == 6 && numeric && value > 0)
    ShowWarningDialog("Během hledání došlo k chybě!", "Hledaný kód (Zkratka 2) nebyl nalezen!",
                      "Položka byla patrně zrušena nebo není aktuálně dostupná.", "Vyhledání zboží");
}

} // namespace tonvel
