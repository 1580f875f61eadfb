/*
 * The cart page wires the user's actions on the cart to the data module dm_, which holds the cart
 * table vtProductOrder, the chosen warehouse and the pre-order state. The constructor builds the
 * button row, the order-type row, the grid and the legend, and each action then mostly ends in
 * dm_.RecalcOrder. The order-type radio buttons drive pre-order mode through SetOrderType, which
 * switches the stacked row and enters or leaves the mode in the data module. The goods, login and
 * send windows are created on first use and kept for later calls. RefreshForm refills the
 * warehouse list and applies its choice again.
 */
#include "ui/main/CartPage.h"

#include "client/core/TMainDM.h"
#include "client/orders/ScanEntry.h"
#include "common/MessageDialog.h"
#include "common/TextCase.h"
#include "store/TStockList.h"
#include "ui/ColumnLayouts.h"
#include "ui/goods/CatalogueGrid.h"
#include "ui/goods/EditItemWindow.h"
#include "ui/goods/GoodsWindow.h"
#include "ui/goods/PriceExplanationPanel.h"
#include "ui/login/LoginWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/orders/SaveOrderWindow.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/StatusImages.h"
#include "ui/widgets/TextLook.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tonvel {

namespace {

// The TypAkce value that fillPreOrderList narrows the sales to; only actions of this type are
// offered as pre-orders.
constexpr int32_t PreOrderActionType = 60;
// The style handler applies this last, so for a line outside the action it replaces any price or
// packaging background set before it.
constexpr int64_t PreOrderOutsideBackground = 0xD3D3D3;  // light grey

// A button of the cart's row; its key, when it has one, is named in its hint.
QPushButton* CartButton(const char* name, const QString& caption, const QString& hint, const QColor& color,
                        bool bold, QWidget* parent, const QKeySequence& key = {}) {
  // The shortcut is set even when empty, which leaves the button with no key.
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setShortcut(key);
  // For example, a hint with Ctrl+S gets the key appended in the platform's own spelling, such as
  // "… (Ctrl+S)".
  b->setToolTip(key.isEmpty() ? hint : hint + " (" + key.toString(QKeySequence::NativeText) + ")");
  b->setMinimumHeight(32);
  // The button takes focus only through Tab, so a click leaves the keyboard focus where it was;
  // the handlers also return it to the grid.
  b->setFocusPolicy(Qt::TabFocus);
  SetTextLook(b, color, bold);
  return b;
}

// Date and time as the lists show them: the time only when there is one.
std::string DateTimeText(DateTime value) {
  // A value with no time of day has the same day count as its date part and shows only the date;
  // any time makes the two differ and adds hours, minutes and seconds.
  return value.datePart().days() == value.days() ? value.format("d.m.yyyy") : value.format("d.m.yyyy h:nn:ss");
}

// The send-order dialog of the window; whether the sent cart stays as a
// template is the cart page's order type.
class WindowSendOrderDialog final : public TSendOrderDialog {
public:
  WindowSendOrderDialog(SaveOrderWindow& window, bool keepAsTemplate) : window_(window), keep_(keepAsTemplate) {}
  // The window's answer on whether to send passes through, but its keepAsTemplate choice is
  // overwritten by keep_, so the page's radio button decides.
  bool ShowAsOrder(TOrderParam& params, bool& keepAsTemplate) override {
    const bool send = window_.ShowAsOrder(params, keepAsTemplate);
    keepAsTemplate = keep_;
    return send;
  }

private:
  // A reference: the dialog must not outlive the window, which objednatClicked ensures by keeping
  // the dialog on its stack for a single send.
  SaveOrderWindow& window_;
  bool keep_;
};

} // namespace

CartPage::CartPage(TMainDM& dm, MainWindow& main, QWidget* parent) : QWidget(parent), dm_(dm), main_(main) {
  setObjectName("tabOrder");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);
  auto* buttons = new QWidget(this);
  buildButtons(buttons);
  layout->addWidget(buttons);
  auto* orderType = new QWidget(this);
  buildOrderType(orderType);
  layout->addWidget(orderType);
  // Must run before the grid is added below, since it creates xgOrder_.
  buildGrid();
  // Stretch 1 gives the grid all spare height; the rows above and the legend keep their natural
  // size.
  layout->addWidget(xgOrder_, 1);
  layout->addWidget(buildLegend());
}

CartPage::~CartPage() = default;

void CartPage::buildButtons(QWidget* row) {
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  butZbozi_ = CartButton("butZbozi", "Přidat zboží", "Otevře výběr zboží, kde zadáte množství (Ins)", Qt::black,
                         true, row);
  butStavy_ = CartButton("butStavy", "Stavy", "Stáhne databázi zboží ze serveru (offline stavy)", UiColor::Navy, true, row);
  butDotaz_ = CartButton("butDotaz", "Přepočet", "Provede online aktualizaci cen a stavů položek v košíku",
                         UiColor::Green, true, row, QKeySequence(Qt::Key_F5));
  butObjednat_ = CartButton("butObjednat", "Objednat", "Zobrazí dialog pro odeslání objednávky", UiColor::Red, true, row,
                            QKeySequence(Qt::CTRL | Qt::Key_Return));
  butUlozit_ = CartButton("butUlozit", "Uložit jako rozpracovanou",
                          "Uloží položky v košíku jako rozpracovanou objednávku", UiColor::Purple, true, row,
                          QKeySequence(Qt::CTRL | Qt::Key_S));
  butVymazat_ = CartButton("butVymazat", "Vymazat",
                           "Vymaže položky z košíku - neuložená objednávka bude ztracena!", Qt::black, false, row,
                           QKeySequence(Qt::CTRL | Qt::Key_Delete));
  // Only these four get the common width; the save and clear buttons follow the labels "nebo" and
  // "příp." and keep their own width.
  for (QPushButton* b : {butZbozi_, butStavy_, butDotaz_, butObjednat_}) {
    b->setMinimumWidth(110);
    h->addWidget(b);
  }
  auto* lUlozit = new QLabel("nebo", row);
  lUlozit->setObjectName("lUlozit");
  h->addWidget(lUlozit);
  h->addWidget(butUlozit_);
  auto* lVymazat = new QLabel("příp.", row);
  lVymazat->setObjectName("lVymazat");
  h->addWidget(lVymazat);
  h->addWidget(butVymazat_);
  h->addStretch();
  auto* lSklad = new QLabel("Sklad:", row);
  lSklad->setObjectName("lSklad");
  coSklad_ = new QComboBox(row);
  coSklad_->setObjectName("coSklad");
  coSklad_->setMinimumWidth(200);
  coSklad_->setToolTip("Sklad, podle jehož stavů se košík přepočítává (Alt+S další sklad)");
  lSklad->setBuddy(coSklad_);
  h->addWidget(lSklad);
  h->addWidget(coSklad_);

  connect(butZbozi_, &QPushButton::clicked, this, &CartPage::OpenGoodsWindow);
  connect(butStavy_, &QPushButton::clicked, this, &CartPage::stavyClicked);
  connect(butDotaz_, &QPushButton::clicked, this, &CartPage::dotazClicked);
  connect(butObjednat_, &QPushButton::clicked, this, &CartPage::objednatClicked);
  connect(butUlozit_, &QPushButton::clicked, this, &CartPage::ulozitClicked);
  connect(butVymazat_, &QPushButton::clicked, this, &CartPage::vymazatClicked);
  // activated fires only on a choice made by the user, not on setCurrentIndex, so RefreshForm's
  // refilling does not land here; it calls SelectStock itself.
  connect(coSklad_, &QComboBox::activated, this, [this] {
    FocusGrid();
    SelectStock(false);
  });
}

void CartPage::buildOrderType(QWidget* row) {
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto* group = new QGroupBox(row);
  group->setObjectName("rgOrderType");
  auto* g = new QHBoxLayout(group);
  g->setContentsMargins(8, 4, 8, 4);
  rbOrderNormal_ = new QRadioButton("Běžná objednávka", group);
  rbOrderNormal_->setObjectName("rbOrderNormal");
  rbOrderNormal_->setToolTip("Běžná objednávka po odeslání nezůstává jako rozpracovaná");
  rbOrderTemplate_ = new QRadioButton("Opakovaná objednávka (šablona)", group);
  rbOrderTemplate_->setObjectName("rbOrderTemplate");
  rbOrderTemplate_->setToolTip("Šablona zůstává trvale jako rozpracovaná objednávka pro opakované použití");
  rbPreOrder_ = new QRadioButton("Předobjednávka", group);
  rbPreOrder_->setObjectName("rbPreOrder");
  rbPreOrder_->setToolTip("Objednat lze jen vybrané položky z konkrétní akce a za pevné ceny");
  // Needed for the background colour SetOrderType paints on this button to show.
  rbPreOrder_->setAutoFillBackground(true);
  SetTextColor(rbPreOrder_, UiColor::Red);
  // Checked before the toggled handlers are connected, so building the page runs no SetOrderType
  // and asks no question.
  rbOrderNormal_->setChecked(true);
  for (QRadioButton* rb : {rbOrderNormal_, rbOrderTemplate_, rbPreOrder_}) {
    g->addWidget(rb);
    // A change made by the program runs the handler too: a refused
    // pre-order falls back to the normal order through it.
    connect(rb, &QRadioButton::toggled, this, [this, rb](bool checked) {
      // Unchecking a button also emits toggled (false); only the newly checked one acts, so each
      // switch runs SetOrderType once.
      if (checked) SetOrderType(rb);
    });
  }
  h->addWidget(group);

  // Page 0 is the description, page 1 the action choice, in the order of the addWidget calls
  // below; SetOrderType switches by these indexes.
  orderTypePages_ = new QStackedWidget(row);
  auto* normal = new QWidget(orderTypePages_);
  normal->setObjectName("tabOrderNormal");
  auto* n = new QHBoxLayout(normal);
  n->setContentsMargins(8, 0, 0, 0);
  auto* lOrderDesc = new QLabel("Popis objednávky:", normal);
  lOrderDesc->setObjectName("lOrderDesc");
  {
    QFont f = lOrderDesc->font();
    f.setBold(true);
    lOrderDesc->setFont(f);
    QPalette p = lOrderDesc->palette();
    p.setColor(QPalette::WindowText, UiColor::Grey);
    lOrderDesc->setPalette(p);
  }
  eOrderDesc_ = new QLineEdit(normal);
  eOrderDesc_->setObjectName("eOrderDesc");
  eOrderDesc_->setPlaceholderText("vlastní označení objednávky");
  lOrderDesc->setBuddy(eOrderDesc_);
  n->addWidget(lOrderDesc);
  n->addWidget(eOrderDesc_, 1);

  auto* pre = new QWidget(orderTypePages_);
  pre->setObjectName("tabPreOrderSelect");
  auto* p = new QHBoxLayout(pre);
  p->setContentsMargins(8, 0, 0, 0);
  auto* lPreOrderInfo = new QLabel("- výběr akce:", pre);
  lPreOrderInfo->setObjectName("lPreOrderInfo");
  lPreOrderInfo->setAutoFillBackground(true);
  {
    QPalette pal = lPreOrderInfo->palette();
    pal.setColor(QPalette::Window, UiColor::Yellow);
    lPreOrderInfo->setPalette(pal);
    QFont f = lPreOrderInfo->font();
    f.setBold(true);
    lPreOrderInfo->setFont(f);
  }
  coPreOrderType_ = new QComboBox(pre);
  coPreOrderType_->setObjectName("coPreOrderType");
  SetTextLook(coPreOrderType_, UiColor::Red, true);
  p->addWidget(lPreOrderInfo);
  p->addWidget(coPreOrderType_, 1);
  orderTypePages_->addWidget(normal);
  orderTypePages_->addWidget(pre);
  h->addWidget(orderTypePages_, 1);

  auto* lScanCode = new QLabel("Čtečka EAN:", row);
  lScanCode->setObjectName("lScanCode");
  eScanCode_ = new QLineEdit(row);
  eScanCode_->setObjectName("eScanCode");
  eScanCode_->setPlaceholderText("naskenujte čárový kód");
  eScanCode_->setToolTip("Naskenovaný nebo napsaný čárový kód (EAN) a Enter přidá do košíku jednu prodejní jednotku");
  eScanCode_->setMaxLength(30);
  eScanCode_->setMinimumWidth(170);
  eScanCode_->setMaximumWidth(220);
  lScanCode->setBuddy(eScanCode_);
  h->addSpacing(8);
  h->addWidget(lScanCode);
  h->addWidget(eScanCode_);
  // Enter in the scan field, typed or sent by a scanner, adds the code through ScanCode.
  connect(eScanCode_, &QLineEdit::returnPressed, this, &CartPage::ScanCode);

  // Choosing another action enters pre-order mode again with it, so the data module takes the new
  // action's ID and name.
  connect(coPreOrderType_, &QComboBox::activated, this, [this] {
    FocusGrid();
    EnterPreOrderMode();
  });
}

void CartPage::buildGrid() {
  xgOrder_ = new DataGrid(this);
  xgOrder_->setObjectName("xgOrder");
  xgOrder_->setAccessibleName("Košík");
  KeepColumnLayout(dm_, *xgOrder_);
  // Read-only: quantities change through editCurrentLine and lines go through deleteCurrentLine,
  // not by editing cells.
  xgOrder_->setupGrid(dm_.vtProductOrder, DataGrid::Mode::ReadOnly);
  xgOrder_->buildGridColumns();
  xgOrder_->addImageColumn("BMP_Akce", "[A]", "Výskyt zboží v akcích", 4, 1);
  xgOrder_->addImageColumn("BMP_Stav", "[S]", "Stav zboží na skladě", 4, 5);
  xgOrder_->addImageColumn("BMP_Cena", "[C]", "Informace o ceně", 4, 11);
  MemTableModel* model = xgOrder_->tableModel();
  UseDataModuleImages(dm_, *xgOrder_);
  UseDataModuleHints(dm_, *xgOrder_);
  // Runs for each cell drawn; InitZbo loads the view's line into dm_.Zbo, which the checks below
  // then read.
  model->setStyleHandler([this](TCustomMemTable& view, std::string_view field) {
    TCellStyle style;
    try {
      dm_.InitZbo(view);
    } catch (const std::exception&) {
      return style;  // a line that cannot be read is drawn plain, its texts still shown
    }
    const TZbo& z = dm_.Zbo;
    if (SameText(field, "Cena")) {
      style.foreground = 0x0000FF;
      // A price from an action set also gets its own background.
      if (z.PriceType == fptActionSet) style.background = 0xE0FFFF;
    } else if (SameText(field, "Mnoz")) {
      style.bold = true;
      // Red when the quantity in the cart exceeds Disp.
      if (z.Mnoz > z.Disp) style.foreground = 0xFF0000;
      const int64_t packaging = PackagingBackground(z);
      // PackagingBackground answers a negative value when it has no colour for the line; only a
      // real colour is applied.
      if (packaging >= 0) style.background = packaging;
    }
    // Lines outside the pre-order action: a grey light enough to read the
    // blue prices and red quantities on.
    if (dm_.PreOrderMode && !z.FlagPreO) style.background = PreOrderOutsideBackground;
    return style;
  });
  connect(xgOrder_, &DataGrid::keyPressed, this, &CartPage::gridKey);
  connect(xgOrder_, &DataGrid::rowActivated, this, [this] { editCurrentLine(); });
  // F1 or the context menu: how the line's price came about.
  auto* why = new QAction("Proč tato cena?", xgOrder_);
  why->setObjectName("actPriceExplanation");
  connect(why, &QAction::triggered, this, [this] {
    // Nothing happens without a current line, as with F1 in gridKey.
    if (dm_.vtProductOrder.HasCurrentRecord()) ShowPriceExplanation(dm_, dm_.vtProductOrder, window());
  });
  xgOrder_->addAction(why);
  // The grid's actions, among them the price explanation, form its right-click menu.
  xgOrder_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QWidget* CartPage::buildLegend() {
  auto* legend = new QWidget(this);
  auto* h = new QHBoxLayout(legend);
  h->setContentsMargins(0, 0, 0, 0);
  const char* texts[] = {"- dostatek kusů na skladě", "- nelze vykrýt celé množství", "- položka není na skladě",
                         "- čeká na doplnění z centrálního skladu",
                         "- čeká na doplnění, ale nebude vykryto celé množství"};
  // Five entries, matching the texts array and legend images 1 to 5.
  for (int i = 0; i < 5; ++i) {
    auto* item = new QWidget(legend);
    item->setObjectName(QString("OrderLegend%1").arg(i + 1));
    auto* ih = new QHBoxLayout(item);
    ih->setContentsMargins(0, 0, 12, 0);
    ih->setSpacing(4);
    auto* picture = new QLabel(item);
    picture->setPixmap(LegendImage(i + 1));
    auto* text = new QLabel(texts[i], item);
    ih->addWidget(picture);
    ih->addWidget(text);
    h->addWidget(item);
    // The fourth and fifth entries start hidden; only the first three show.
    if (i >= 3) item->hide();
  }
  h->addStretch();
  // The keys of the page, shown from the start.
  auto* keys = new QLabel("Ins přidá zboží, Enter změní množství, Del odstraní položku, F1 vysvětlí cenu", legend);
  keys->setObjectName("lCartKeys");
  SetTextColor(keys, UiColor::Grey);
  h->addWidget(keys);
  return legend;
}

void CartPage::FocusGrid() { xgOrder_->setFocus(); }

// ---------------------------------------------------------------- reactions

void CartPage::RefreshForm() {
  // While set, SelectStock returns at once, so no warehouse is applied in the middle of the
  // refill.
  fillingStock_ = true;
  coSklad_->clear();
  // Null when the data module holds no session data.
  const tvRTSessionData* session = dm_.SessionData ? &*dm_.SessionData : nullptr;
  // With an active profile whose session lists warehouses, those are offered; otherwise the global
  // list is. Each item carries the field name that SelectStock passes to SkladChanged.
  if (dm_.ProfileActive && session && session->Stock) {
    for (const tvRTStockItem& stock : session->Stock->StockList)
      coSklad_->addItem(Q(stock.StockName), Q(stock.FieldName));
  } else {
    for (int i = 0; i < GlobalStockList().Count(); ++i)
      coSklad_->addItem(Q(GlobalStockList().Items(i).Name), Q(GlobalStockList().Items(i).FieldName));
  }
  // The warehouse the data module prices by stays chosen when it is listed.
  const int current = coSklad_->findData(Q(dm_.CurrentStockField));
  // When the warehouse is not listed, the combo stays on the first item it got from addItem, and
  // SelectStock below applies that one.
  if (current >= 0) coSklad_->setCurrentIndex(current);
  fillingStock_ = false;
  SelectStock(false);
  // Disabled only for a logged-in session that forbids ordering; without login the button stays
  // enabled.
  butObjednat_->setEnabled(!(dm_.LoggedIn && dm_.Session.OrderDisabled));
  RestoreColumnLayout(dm_, *xgOrder_);
}

void CartPage::DataReset() {
  // With pre-orders on offer the action list is refilled; without them, checking the normal order
  // leaves pre-order mode through SetOrderType before the button is disabled.
  if (dm_.CheckPreOrderExist()) {
    fillPreOrderList();
    rbPreOrder_->setEnabled(true);
  } else {
    rbOrderNormal_->setChecked(true);
    rbPreOrder_->setEnabled(false);
  }
}

void CartPage::fillPreOrderList() {
  coPreOrderType_->clear();
  TMemTable sales;
  // The loop works on a clone of the sales table, indexed by TypAkce.
  sales.CloneCursor(dm_.vtProdSale);
  sales.SetIndexFieldNames("TypAkce");
  // Equal lower and upper bounds keep only lines of the pre-order action type.
  sales.SetRange({Variant(PreOrderActionType)}, {Variant(PreOrderActionType)});
  const DateTime today = DateTime::today();
  TField &from = sales.FieldByName("DatumOd"), &to = sales.FieldByName("DatumDo");
  TField &name = sales.FieldByName("Name1"), &rid = sales.FieldByName("RID");
  int selected = 0;
  for (sales.First(); !sales.Eof(); sales.Next()) {
    // Only actions running today qualify; dates are compared without their times, so an action
    // ending today at any hour is still listed all day.
    if (from.AsDateTime().datePart() > today || to.AsDateTime().datePart() < today) continue;
    const int64_t id = rid.AsLargeInt();
    // The index this item will get; when the current PreOrderID is not listed, selected stays 0
    // and the first action is chosen.
    if (id == dm_.PreOrderID) selected = coPreOrderType_->count();
    // Shown as "name [from - to]", with the RID as text in the item's data; EnterPreOrderMode
    // parses it back.
    coPreOrderType_->addItem(QString("%1 [%2 - %3]")
                                 .arg(Q(name.AsString()), Q(DateTimeText(from.AsDateTime())),
                                      Q(DateTimeText(to.AsDateTime()))),
                             QString::number(id));
  }
  // An empty list gets no current index.
  if (coPreOrderType_->count() > 0) coPreOrderType_->setCurrentIndex(selected);
}

// ---------------------------------------------------------------- order type

void CartPage::SetOrderType(QRadioButton* button) {
  if (button == rbPreOrder_) {
    const int answer = ShowQuestionDialog(
        "Aktivovat režim pro předobjednávky?",
        "Zboží z akce typu Předobjednávka má speciální ceny a vykrývá se v plném množství po naskladnění.\n\n"
        "V rámci jedné objednávky lze objednat zboží pouze z konkrétní vybrané akce.\n\n"
        "Pro více informací kontaktujte svého obchodního zástupce.",
        "Pokud zboží odešlete mimo režim Předobjednávka, nebude na uvedenou akci brán zřetel a dodací podmínky se "
        "nezmění.",
        "Nastavení předobjednávky");
    // Yes shows the action choice and enters the mode; any other answer checks the normal order,
    // whose toggled handler runs SetOrderType again, showing page 0 and leaving pre-order mode
    // before this call goes on.
    if (answer == DialogResultYes) {
      orderTypePages_->setCurrentIndex(1);
      EnterPreOrderMode();
    } else {
      rbOrderNormal_->setChecked(true);
    }
  } else {
    orderTypePages_->setCurrentIndex(0);
    LeavePreOrderMode();
  }
  // Runs after any nested call as well, so the colour follows the final state: yellow while
  // pre-order stays checked, else the button colour.
  QPalette p = rbPreOrder_->palette();
  p.setColor(rbPreOrder_->backgroundRole(),
             rbPreOrder_->isChecked() ? UiColor::Yellow : palette().color(QPalette::Button));
  rbPreOrder_->setPalette(p);
  FocusGrid();
}

void CartPage::EnterPreOrderMode() {
  dm_.PreOrderMode = true;
  dm_.PreOrderName = coPreOrderType_->currentText().toStdString();
  bool ok = false;
  // An empty list or unparsable data leaves ok false, and the data module gets ID 0.
  const qlonglong id = coPreOrderType_->currentData().toString().toLongLong(&ok);
  dm_.PreOrderInit(ok ? id : 0);
  // The action's name becomes the description only while the pre-order button is checked.
  if (rbPreOrder_->isChecked()) eOrderDesc_->setText(Q(dm_.PreOrderName));
  dm_.RecalcOrder(false, false, true);
}

void CartPage::LeavePreOrderMode() {
  // Cleared before InitProductFlags and the recalculation, so they run with pre-order mode off.
  dm_.PreOrderID = 0;
  dm_.PreOrderName.clear();
  dm_.PreOrderMode = false;
  dm_.InitProductFlags();
  dm_.RecalcOrder(true, false, true);
  // The description may hold the action's name from EnterPreOrderMode.
  eOrderDesc_->clear();
}

// ---------------------------------------------------------------- warehouse

void CartPage::SelectStock(bool Next) {
  // Nothing to apply during a refill or with no warehouses listed.
  if (fillingStock_ || coSklad_->count() == 0) return;
  if (coSklad_->currentIndex() < 0) coSklad_->setCurrentIndex(0);
  // Wraps around: with three warehouses, index 2 gives (2 + 1) % 3 = 0, the first one.
  if (Next) coSklad_->setCurrentIndex((coSklad_->currentIndex() + 1) % coSklad_->count());
  try {
    // The item's data is the stock field name filled in by RefreshForm.
    dm_.SkladChanged(coSklad_->currentData().toString().toStdString());
  } catch (const std::exception& e) {
    ShowErrorDialog("Neznámý sklad!", "Vybraný sklad nelze použít.", e.what(), "Změna skladu");
    // On a refused warehouse the cart is not recalculated.
    return;
  }
  dm_.RecalcOrder(true, false, true);
}

// ---------------------------------------------------------------- windows

void CartPage::OpenGoodsWindow() {
  // One window for the whole session: its filter switches, order and side
  // panel stay as the user left them.
  if (!goods_) goods_ = new GoodsWindow(dm_, main_, window());
  // After the window closes, the cart page is shown and the cart recalculated with what was added.
  goods_->Execute();
  main_.ShowPage(MainWindow::PageOrder);
  main_.ShowPageHint();
  dm_.RecalcOrder(false, false, true);
}

void CartPage::ShowOrderPreview() {
  // The same window as objednatClicked uses, created by whichever comes first.
  if (!saveOrder_) saveOrder_ = new SaveOrderWindow(dm_, window());
  saveOrder_->ShowAsPreview(window());
}

bool CartPage::CheckLogin() {
  if (!login_) login_ = new LoginWindow(dm_, window());
  return login_->CheckLogin();
}

// ---------------------------------------------------------------- grid

void CartPage::gridKey(QKeyEvent* event, bool* handled) {
  // Any modifier other than the keypad leaves the key to the grid; keypad digits still count as
  // digits.
  if (event->modifiers() & ~Qt::KeypadModifier) return;
  // A scanner types digits then Enter; the grid has no use for digits, so
  // they start a bar code in the scan field, which keeps the focus.
  if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9) {
    *handled = true;
    // Clearing first drops any earlier code; the digit goes in after the focus moves, so the
    // scanner's next keys land in the scan field.
    eScanCode_->clear();
    eScanCode_->setFocus();
    eScanCode_->insert(event->text());
    return;
  }
  switch (event->key()) {
  // Enter from the main keyboard and from the keypad both edit the line.
  case Qt::Key_Return:
  case Qt::Key_Enter:
    *handled = true;
    editCurrentLine();
    break;
  case Qt::Key_Delete:
    *handled = true;
    deleteCurrentLine();
    break;
  case Qt::Key_F1:
    *handled = true;
    if (dm_.vtProductOrder.HasCurrentRecord()) ShowPriceExplanation(dm_, dm_.vtProductOrder, window());
    break;
  default: break;
  }
}

void CartPage::ScanCode() {
  const TScanResult result = AddScannedCode(dm_, eScanCode_->text().toStdString());
  const bool added = result.Status == TScanStatus::Added;
  main_.ShowStatusText(Q(result.Text), added ? UiColor::Green : UiColor::Red, true);
  // On success the cart's cursor moves to the added product, found by its Cis.
  if (added) dm_.vtProductOrder.Locate("Cis", {Variant(result.Cis)});
  else QApplication::beep();
  // Cleared in both cases so the next scan starts empty.
  eScanCode_->clear();
  eScanCode_->setFocus();
}

void CartPage::editCurrentLine() {
  if (!dm_.vtProductOrder.HasCurrentRecord()) return;
  // A cancelled or failed edit leaves the cart without a recalculation.
  if (!EditItem(dm_, *xgOrder_, nullptr, EditItemMode::Grid, window())) return;
  dm_.RecalcOrder(false, false, true);
  main_.ShowStatusText({});  // what the last scan or change said no longer holds
}

void CartPage::deleteCurrentLine() {
  if (!dm_.vtProductOrder.HasCurrentRecord()) return;
  // No is the default button, so a stray Enter keeps the line.
  if (ShowQuestionDialog("Odstranit položku z košíku?", "Opravdu si přejete odstranit vybranou položku z košíku?",
                         "Pokud zvolíte Ne, položka nebude smazána a košík zůstane beze změn.", {},
                         DialogButtons::YesNoDefaultNo) != DialogResultYes)
    return;
  dm_.DeleteItem(true);
  dm_.RecalcOrder(false, false, true);
}

// ---------------------------------------------------------------- buttons

void CartPage::stavyClicked() {
  FocusGrid();
  // Focus goes back to the grid first, as in every button handler here.
  dm_.ProcessGetData();
}

void CartPage::dotazClicked() {
  FocusGrid();
  // Whatever the line said before no longer holds.
  main_.ShowStatusText({});
  // The message with the item count appears only when the update succeeds; otherwise the status
  // stays empty.
  if (dm_.ProcessUpdateOrder(false))
    main_.ShowStatusText("Ceny a stavy v košíku byly přepočítány (" + ItemsText(dm_.vtProductOrder.RecordCount()) + ").",
                         UiColor::Green);
}

void CartPage::objednatClicked() {
  FocusGrid();
  if (!saveOrder_) saveOrder_ = new SaveOrderWindow(dm_, window());
  // rbOrderTemplate_ decides whether the sent cart stays as a template, through
  // WindowSendOrderDialog.
  WindowSendOrderDialog dialog(*saveOrder_, rbOrderTemplate_->isChecked());
  // The data module empties the cart once the order is sent (or found at
  // the server from an unanswered send); the page returns to a normal
  // order with no description.
  switch (dm_.SendOrder(eOrderDesc_->text().toStdString(), dialog)) {
  case TMainDM::srSent:
  case TMainDM::srAlreadyReceived: ResetOrder(); break;
  // With the outcome unknown, the cart is kept and the pending-order notice stays in red.
  case TMainDM::srOutcomeUnknown: main_.ShowStatusText(TMainDM::PendingOrderNotice, UiColor::Red, true); break;
  case TMainDM::srNotSent: break;
  }
}

void CartPage::ulozitClicked() {
  FocusGrid();
  try {
    // A template when that type is checked, otherwise an ordinary backup, with the description
    // trimmed.
    dm_.SaveOrderBackup(rbOrderTemplate_->isChecked() ? otTemplate : otBackup,
                        eOrderDesc_->text().trimmed().toStdString(), false);
  } catch (const std::exception& e) {
    ShowErrorDialog("Uložení objednávky se nezdařilo!", "Košík nebyl uložen jako rozpracovaná objednávka.", e.what(),
                    "Uložení rozpracované objednávky");
    return;
  }
  // Reached only after a successful save, so a failed one keeps the cart.
  ResetOrder();
  main_.ShowStatusText("Košík byl uložen jako rozpracovaná objednávka a vyprázdněn; najdete ji v záložce "
                       "\"Rozpracované objednávky\".",
                       UiColor::Green);
}

void CartPage::vymazatClicked() {
  FocusGrid();
  // An empty cart needs no question and nothing is cleared.
  if (dm_.vtProductOrder.IsEmpty()) return;
  if (ShowQuestionDialog("Vymazat košík?",
                         "Opravdu si přejete vymazat košík? Položky v košíku budou smazány, stejně jako automatická "
                         "záloha!",
                         "Pokud zvolíte Ne, tak košík zůstane beze změn.", "Vymazání košíku",
                         DialogButtons::YesNoDefaultNo) != DialogResultYes)
    return;
  ResetOrder();
}

void CartPage::SetOrderDesc(const QString& text) { eOrderDesc_->setText(text); }

void CartPage::ResetOrder() {
  // If another type was checked, this runs SetOrderType through toggled, leaving pre-order mode
  // before dm_.ResetOrder empties the cart.
  rbOrderNormal_->setChecked(true);
  dm_.ResetOrder();
  eOrderDesc_->clear();
  main_.ShowStatusText({});
}

} // namespace tonvel
