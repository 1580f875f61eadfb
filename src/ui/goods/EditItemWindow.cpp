/*
 * A frameless quantity dialog that opens under a grid cell. It edits the quantity of an order row
 * or of an action item, can lower a row's price against the customer's budget, and lists notes on
 * packaging, action conditions and price breaks. The free EditItem builds the dialog on the stack
 * and calls the member EditItem. That call picks the row to write, syncs the product into the data
 * module, fills the form in FormShow, places the dialog and runs it modally. Enter in the quantity
 * runs Confirm, which checks and rounds the quantity and has WriteRow post it. The budget buttons
 * apply or cancel a lowered price. FormShow copies the product data and the row's prices into
 * members, and every later step reads those members.
 */
#include "ui/goods/EditItemWindow.h"

#include "client/catalogue/ActionRules.h"
#include "client/catalogue/PriceFlags.h"
#include "client/core/TMainDM.h"
#include "common/LocaleText.h"
#include "common/MessageDialog.h"
#include "common/ProgramTexts.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/TextLook.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tonvel {

namespace {

// The colour of the price-break and action-price notes.
const QColor Fuchsia{0xFF, 0x00, 0xFF};

QLabel* Label(const char* name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// Two decimals followed by " EUR"; 12.5 gives 12.50 EUR, with the separator that FormatNumber
// uses.
QString Amount(Currency value) { return Q(FormatNumber(value, 2)) + " EUR"; }

// Rounds up to the next whole multiple (a quantity already whole stays).
int RoundUpTo(int quantity, int multiple) { return (quantity / multiple + 1) * multiple; }

} // namespace

// Frameless, so the box frame of panFrame is the only border drawn.
EditItemWindow::EditItemWindow(TMainDM& dm, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), dm_(dm) {
  setObjectName("EditItemForm");
  setWindowTitle("Množství");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // SetFixedSize makes the dialog follow its contents, shrinking when the budget panel or the
  // notes are hidden.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  auto* frame = new QFrame(this);
  frame->setObjectName("panFrame");
  frame->setFrameShape(QFrame::Box);
  frame->setLineWidth(1);
  outer->addWidget(frame);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);

  // Header: quantity and its unit.
  auto* header = new QWidget(frame);
  auto* h = new QGridLayout(header);
  h->setContentsMargins(0, 0, 0, 0);
  auto* lMnozstvi = Label("lMnozstvi", "Zadejte množství:", header);
  SetTextLook(lMnozstvi, Qt::black, true);
  neMnozstvi_ = new QLineEdit(header);
  neMnozstvi_->setObjectName("neMnozstvi");
  // Negative numbers can be typed so that they get their own message.
  neMnozstvi_->setValidator(new QIntValidator(-9999999, 9999999, neMnozstvi_));
  neMnozstvi_->setAlignment(Qt::AlignRight);
  neMnozstvi_->setMinimumWidth(120);
  QFont big = neMnozstvi_->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  neMnozstvi_->setFont(big);
  // The filter lets eventFilter catch Enter in the quantity before the dialog's own key handling.
  neMnozstvi_->installEventFilter(this);
  lMnozstvi->setBuddy(neMnozstvi_);
  // A placeholder until FormShow sets the sale unit's abbreviation.
  lJednotka_ = Label("lJednotka", "KUS", header);
  SetTextLook(lJednotka_, Qt::black, true);
  auto* lNapoveda = Label("lNapoveda", "Enter (OK) / Esc (Storno)", header);
  SetTextLook(lNapoveda, UiColor::Grey, false);
  h->addWidget(lMnozstvi, 0, 0);
  h->addWidget(neMnozstvi_, 0, 1);
  h->addWidget(lJednotka_, 0, 2);
  h->addWidget(lNapoveda, 1, 1, 1, 2);
  h->setColumnStretch(3, 1);
  layout->addWidget(header);

  // Budget: the discount paid from the customer's budget.
  panBudget_ = new QFrame(frame);
  panBudget_->setObjectName("panBudget");
  static_cast<QFrame*>(panBudget_)->setFrameShape(QFrame::StyledPanel);
  auto* b = new QGridLayout(panBudget_);
  b->setContentsMargins(6, 6, 6, 6);
  auto* lBudgetRemainingInfo = Label("lBudgetRemainingInfo", "Budget - zbývá pro uplatnění slev:", panBudget_);
  SetTextLook(lBudgetRemainingInfo, UiColor::Purple, true);
  // The placeholder amounts are replaced by OnRecalcSale once the panel is shown.
  lBudgetRemaining_ = Label("lBudgetRemaining", "XX,00 Kč", panBudget_);
  SetTextLook(lBudgetRemaining_, UiColor::Grey, true);
  auto* lBudgetSaleInfo = Label("lBudgetSaleInfo", "Na této položce bude poskytnuta sleva celkem:", panBudget_);
  SetTextLook(lBudgetSaleInfo, UiColor::Purple, true);
  lBudgetSale_ = Label("lBudgetSale", "XX,00 Kč", panBudget_);
  auto* lItemPriceInfo = Label("lItemPriceInfo", "Koncová cena zákazníka:", panBudget_);
  lItemPrice_ = Label("lItemPrice", "XX,00 Kč", panBudget_);
  SetTextLook(lItemPrice_, Qt::black, true);
  auto* neProlevnitInfo = Label("neProlevnitInfo", "Prolevnit na:", panBudget_);
  SetTextLook(neProlevnitInfo, UiColor::Red, true);
  neProlevnit_ = new QLineEdit(panBudget_);
  neProlevnit_->setObjectName("neProlevnit");
  neProlevnit_->setAlignment(Qt::AlignRight);
  neProlevnit_->setMaximumWidth(120);
  neProlevnitInfo->setBuddy(neProlevnit_);
  auto* lCurrency = Label("lCurrency", "EUR", panBudget_);
  SetTextLook(lCurrency, UiColor::Red, true);
  chUplatnit_ = new QCheckBox("Ano, chci uplatnit mimořádnou slevu z budgetu zákazníka na tuto položku", panBudget_);
  chUplatnit_->setObjectName("chUplatnit");
  lItemSale_ = Label("lItemSale", "Sleva 0,00 % ", panBudget_);
  SetTextLook(lItemSale_, UiColor::Grey, true);
  butUplatnit_ = new QPushButton("Uplatnit slevu", panBudget_);
  butUplatnit_->setObjectName("butUplatnit");
  SetTextLook(butUplatnit_, UiColor::Red, true);
  butZrusit_ = new QPushButton("Zrušit slevu", panBudget_);
  butZrusit_->setObjectName("butZrusit");
  // Enter belongs to the quantity only.
  butUplatnit_->setAutoDefault(false);
  butZrusit_->setAutoDefault(false);
  b->addWidget(lBudgetRemainingInfo, 0, 0);
  b->addWidget(lBudgetRemaining_, 0, 1, 1, 2, Qt::AlignRight);
  b->addWidget(lBudgetSaleInfo, 1, 0);
  b->addWidget(lBudgetSale_, 1, 1, 1, 2, Qt::AlignRight);
  b->addWidget(lItemPriceInfo, 2, 0);
  b->addWidget(lItemPrice_, 2, 1, 1, 2, Qt::AlignRight);
  b->addWidget(neProlevnitInfo, 3, 0);
  b->addWidget(neProlevnit_, 3, 1, Qt::AlignRight);
  b->addWidget(lCurrency, 3, 2);
  b->addWidget(chUplatnit_, 4, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lItemSale_);
  buttons->addStretch();
  buttons->addWidget(butUplatnit_);
  buttons->addWidget(butZrusit_);
  b->addLayout(buttons, 5, 0, 1, 3);
  layout->addWidget(panBudget_);

  // Notes, one under another.
  panText_ = new QWidget(frame);
  panText_->setObjectName("panText");
  // AddNote adds notes to this layout. Its count names each note and decides whether panText_
  // shows at all.
  panTextLayout_ = new QVBoxLayout(panText_);
  panTextLayout_->setContentsMargins(8, 0, 8, 0);
  panTextLayout_->setSpacing(4);
  layout->addWidget(panText_);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // With word-wrapped notes, the width limits stop a long note from widening the dialog.
  frame->setMinimumWidth(420);
  frame->setMaximumWidth(560);

  // Both fields recompute the budget figures on every change; OnRecalcSale returns at once while
  // the panel is hidden.
  connect(neMnozstvi_, &QLineEdit::textChanged, this, [this] { OnRecalcSale(); });
  connect(neProlevnit_, &QLineEdit::textChanged, this, [this] { OnRecalcSale(); });
  // clicked fires only on user interaction, not on setChecked, so FormShow's checks don't trigger
  // it.
  connect(chUplatnit_, &QCheckBox::clicked, this, [this] { chUplatnitClick(); });
  // Apply confirms with apply true, which validates the lowered price and writes it together with
  // the quantity.
  connect(butUplatnit_, &QPushButton::clicked, this, [this] { Confirm(true); });
  connect(butZrusit_, &QPushButton::clicked, this, [this] { butZrusitClick(); });
}

// ---------------------------------------------------------------- showing

bool EditItemWindow::FormShow() {
  // Starts with the budget panel hidden and both budget buttons off. They come back below only for
  // a grid row where a budget applies.
  panBudget_->hide();
  butUplatnit_->setEnabled(false);
  butZrusit_->setEnabled(false);
  // Zbo_ takes the product data as EditItem's sync left it in dm.Zbo.
  Zbo_ = dm_.Zbo;
  TCustomMemTable& row = *DataSet_;
  Cena_ = row.FieldByName("Cena").AsCurrency();
  CenaX1_ = row.FieldByName("CenaX1").AsCurrency();
  OrigFinalPrice_ = row.FieldByName("OrigFinalPrice").AsCurrency();
  BudgetPriceApplied_ = row.FieldByName("BudgetPriceApplied").AsBoolean();

  int current = 0;
  int flags = 0;
  if (EditMode_ == EditItemMode::Grid) {
    // A grid row is edited in single pieces: the sale multiple and the unit are both 1, and the
    // quantity is the row's Mnoz.
    SaleBy_ = 1;
    UnitID_ = 1;
    current = row.FieldByName("Mnoz").AsInteger();
  } else {
    const bool set = EditMode_ == EditItemMode::ActionSetItem;
    // Action items take SaleBy, UnitID and Flags from the current action head and the quantity
    // from the current item's UnitQty; with no current item the quantity is 0.
    TCustomMemTable& action = set ? dm_.vtActionSet : dm_.vtGoodsFree;
    TCustomMemTable& item = set ? dm_.vtActionSetItem : dm_.vtGoodsFreeItem;
    SaleBy_ = action.FieldByName("SaleBy").AsInteger();
    UnitID_ = action.FieldByName("UnitID").AsInteger();
    flags = action.FieldByName("Flags").AsInteger();
    current = item.HasCurrentRecord() ? item.FieldByName("UnitQty").AsInteger() : 0;
  }
  // Only the action modes can require buying every product.
  AllItems_ = EditMode_ != EditItemMode::Grid && HasActionFlag(flags, ActionEveryProduct);

  // Proposes at least one package for unit 1, otherwise at least one sale multiple. For example,
  // with unit 1, Baleni 6 and a current 2, the proposal is 6. With unit 3, SaleBy 4 and a current
  // 0, it is 4.
  int proposed = current;
  if (UnitID_ == 1 && current < Zbo_.Baleni) proposed = Zbo_.Baleni;
  else if (current < SaleBy_) proposed = SaleBy_;

  // A sale unit the goods data does not know is damaged data: say so.
  try {
    // If this throws, the dialog is not shown and EditItem returns false.
    UnitQty_ = dm_.GetSaleUnitQty(UnitID_, row);
    UnitAbbr_ = GetSaleUnitText(UnitID_, true);
  } catch (const std::exception& e) {
    ShowErrorDialog("Položku nelze upravit!", "Akce má neplatnou prodejní jednotku.", e.what());
    return false;
  }
  neMnozstvi_->setText(QString::number(proposed));
  // Selected, so typing replaces the proposal.
  neMnozstvi_->selectAll();
  lJednotka_->setText(Q(UnitAbbr_));

  if (EditMode_ != EditItemMode::Grid) {
    if (AllItems_) AddNote("Nutno zakoupit všechny položky ze seznamu.", UiColor::Red, true);
    // For action items, a sale multiple above 1 replaces the packaging notes; those notes show
    // only when UnitQty_ is 1.
    if (SaleBy_ > 1)
      AddNote(QString("Odběr zboží možný pouze po ucelených násobcích %1 %2.").arg(SaleBy_).arg(Q(UnitAbbr_)),
              UiColor::Red, true);
    else if (UnitQty_ == 1)
      AddPackagingNotes();
  } else {
    AddPackagingNotes();
    if (Zbo_.FlagSada) AddNote("Toto zboží je součástí akce typu Akční sada - viz Pomocník", UiColor::Red, true);
    if (Zbo_.FlagZboZ) AddNote("Toto zboží je součástí akce typu Zboží zdarma - viz Pomocník", UiColor::Red, true);
  }
  AddPriceNotes();
  // Hidden when no note was added.
  panText_->setVisible(panTextLayout_->count() > 0);

  const TOrderTotals& t = dm_.Totals;
  // Either the product already has a budget price, or all of these hold: the session allows
  // budgets, the available base total exceeds SaleBudgetMinValue, some budget remains and the
  // order is not a pre-order.
  const bool budget = Zbo_.IsBudgetPrice ||
                      (dm_.Session.IsBudgetEnabled() && dm_.Session.SaleBudgetMinValue < t.BaseTotalAvail &&
                       t.BudgetRemaining() > Currency() && !dm_.PreOrderMode);
  // Only grid rows get the panel; action items never do.
  if (EditMode_ == EditItemMode::Grid && budget) {
    panBudget_->show();
    if (BudgetPriceApplied_) {
      butZrusit_->setEnabled(true);
      // An applied budget price is prefilled as the current Cena, with two decimals and the user's
      // separator.
      neProlevnit_->setText(Q(Cena_.toFixed(2, UserDecimalSeparator)));
      chUplatnit_->setChecked(true);
    } else {
      neProlevnit_->clear();
      chUplatnit_->setChecked(false);
    }
    // Fills the figures whether or not the field changes above have already run OnRecalcSale.
    OnRecalcSale();
  }
  return true;
}

void EditItemWindow::AddNote(const QString& text, const QColor& color, bool bold) {
  auto* note = new QLabel(text, panText_);
  // Notes are named lNote1, lNote2 and so on, in the order they are added.
  note->setObjectName(QString("lNote%1").arg(panTextLayout_->count() + 1));
  note->setWordWrap(true);
  SetTextLook(note, color, bold);
  panTextLayout_->addWidget(note);
}

void EditItemWindow::AddPackagingNotes() {
  // Goods with one piece per package get no packaging note.
  if (Zbo_.Baleni <= 1) return;
  if (Zbo_.JenUcelenaBal)
    AddNote("Toto zboží lze koupit jen po ucelených násobcích balení.", UiColor::Red, true);
  else if (Zbo_.ZdrazitBaleni && dm_.Session.ZdrazitBaleni) {
    // If the row's discount flags already hold the surcharge, the note says it was applied;
    // otherwise the note says it may be.
    if (Zbo_.DiscountFlags & PriceFlags::DiscountPackagingSurcharge)
      AddNote("Byla aplikována přirážka za neucelené balení.", UiColor::Red, true);
    else
      AddNote("V případě odběru neucelených balení může být účtována přirážka.", UiColor::Green, true);
  }
}

void EditItemWindow::AddPriceNotes() {
  // Price breaks: "000012,5000=text;..." sorted as text, i.e. by price.
  std::vector<std::pair<std::string, std::string>> breaks;
  // Empty entries are dropped by SkipEmptyParts, and entries without '=' are skipped below.
  const QStringList entries = Q(Zbo_.ItemText).split(';', Qt::SkipEmptyParts);
  for (const QString& entry : entries) {
    const qsizetype eq = entry.indexOf('=');
    if (eq < 0) continue;
    breaks.emplace_back(entry.left(eq).trimmed().toStdString(), entry.mid(eq + 1).toStdString());
  }
  // Sorting the keys as text orders them by price as long as every key is zero-padded to the same
  // width.
  std::sort(breaks.begin(), breaks.end());
  const Currency cent = Currency::fromRaw(100);
  for (const auto& [key, text] : breaks) {
    Currency price;
    try {
      price = Currency::parse(key);
    } catch (const std::invalid_argument&) {
      continue;  // a damaged entry is left out, the others still show
    }
    // Breaks at or below zero, and breaks no more than cent above CenaX1_, are left out.
    if (price <= Currency() || price - CenaX1_ <= cent) continue;
    QString line = Q(text);
    // A break is marked as met when the product has a positive Mnoz and the row's price equals
    // that break.
    if (Zbo_.Mnoz > 0 && Cena_ == price) line += " - splněno";
    AddNote(line, Fuchsia, true);
  }

  if (Zbo_.PriceType == fptActionSet)
    AddNote(QString("Akciová cena %1 %2 vznikla uplatnením zľavy z Akciovej sady!").arg(Q(FormatNumber(Cena_, 2)), "EUR"),
            Fuchsia, true);
  else if (Zbo_.PriceType == fptGoodsFree)
    AddNote(QString("Akciová cena %1 %2 vznikla uplatnením zľavy pre Tovar zdarma!").arg(Q(FormatNumber(Cena_, 2)), "EUR"),
            Fuchsia, true);

  const QString defaultPrice = "Vaše predvolená koncová cena je %1 %2";
  // After a set price or an action or minimum-quantity flag, the note shows CenaX1_. After a
  // packaging surcharge, it shows the original final price instead.
  if (Zbo_.PriceType == fptActionSet ||
      (Zbo_.ActionFlags & (PriceFlags::ActionDiscountItem | PriceFlags::ActionMinimumQuantity)))
    AddNote(defaultPrice.arg(Q(FormatNumber(CenaX1_, 2)), "EUR"), UiColor::Grey, true);
  else if (Zbo_.DiscountFlags & PriceFlags::DiscountPackagingSurcharge)
    AddNote(defaultPrice.arg(Q(FormatNumber(OrigFinalPrice_, 2)), "EUR"), UiColor::Grey, true);
}

// ---------------------------------------------------------------- budget

Currency EditItemWindow::ReferencePrice() const { return BudgetPriceApplied_ ? OrigFinalPrice_ : Cena_; }

Currency EditItemWindow::LoweredPrice() const {
  // Ordinary and non-breaking spaces are removed, so digit grouping typed with spaces still
  // parses. An empty or unreadable field gives -1, which the callers treat as no valid price.
  const QString text = neProlevnit_->text().trimmed().remove(QChar(0xA0)).remove(' ');
  if (text.isEmpty()) return Currency::fromInt(-1);
  try {
    return Currency::parse(text.toStdString());
  } catch (const std::exception&) {
    return Currency::fromInt(-1);
  }
}

void EditItemWindow::OnRecalcSale() {
  // Nothing is computed while the panel is hidden, which is always the case for action items.
  if (panBudget_->isHidden()) return;
  const Currency reference = ReferencePrice();
  const Currency lowered = LoweredPrice();
  // toLongLong gives 0 for text that doesn't parse, such as an empty field, so the line sale is
  // then 0.
  const int64_t quantity = neMnozstvi_->text().toLongLong();
  Currency lineSale, relative;
  // Without a valid lowered price, the sale and the percentage stay zero.
  if (lowered >= Currency()) {
    // The sale for the whole line: reference 100, lowered 80 and quantity 3 give 60.
    lineSale = (reference - lowered) * quantity;
    if (reference != Currency())
      relative = ((Exact(1) - Exact(lowered) / Exact(reference)) * Exact(100)).round();
  }
  Remaining_ = dm_.Totals.BudgetRemaining() - lineSale;
  // With a budget price already applied, the budget spent on this row is given back, because the
  // new sale replaces it. For example, a reference of 100, a current Cena of 90 and Mnoz 2 return
  // 20.
  if (BudgetPriceApplied_) Remaining_ += (reference - Zbo_.Cena) * Zbo_.Mnoz;

  lBudgetRemaining_->setText(Amount(Remaining_));
  // Red when the entered sale exceeds the remaining budget.
  SetTextLook(lBudgetRemaining_, Remaining_ < Currency() ? UiColor::Red : UiColor::Grey, true);
  lBudgetSale_->setText(Amount(lineSale));
  lItemPrice_->setText(Amount(reference));
  lItemSale_->setText(QString("Sleva %1 %").arg(Q(FormatNumber(relative, 2))));
  // Re-checks the apply button against the new Remaining_.
  chUplatnitClick();
}

void EditItemWindow::chUplatnitClick() {
  // Applying needs the box ticked and a remaining budget of zero or more.
  butUplatnit_->setEnabled(chUplatnit_->isChecked() && Remaining_ >= Currency());
}

// ---------------------------------------------------------------- writing

int EditItemWindow::PackagingCheck(int quantity) {
  // Zero, negative quantities, packages below 2 and whole multiples pass unchanged.
  const int baleni = Zbo_.Baleni;
  if (quantity <= 0 || baleni < 2 || quantity % baleni == 0) return quantity;
  // Whole-package-only goods are rounded up without asking: 7 with a package of 6 becomes 12.
  if (Zbo_.JenUcelenaBal) {
    ShowWarningDialog("Prodej možný jen po ucelených baleních!",
                      "Množství bude zaokrouhleno směrem nahoru na ucelená balení.");
    return RoundUpTo(quantity, baleni);
  }
  // Surcharge goods are rounded up only if the user answers yes; any other answer keeps the typed
  // quantity.
  if (Zbo_.ZdrazitBaleni &&
      ShowQuestionDialog("Nezadáno ucelené balení!", "Chcete množství zaokrouhlit na ucelená balení?",
                         "Na celé množství nelze aplikovat slevu za odběr ucelených balení.") == DialogResultYes)
    return RoundUpTo(quantity, baleni);
  return quantity;
}

void EditItemWindow::Confirm(bool apply) {
  bool ok = false;
  // The trimmed text must parse in full, so empty text fails here, unlike in OnRecalcSale.
  const qlonglong typed = neMnozstvi_->text().trimmed().toLongLong(&ok);
  if (!ok || typed < 0) {
    ShowErrorDialog("Nesprávně zadaná hodnota!", "Zadejte prosím kladné číslo nebo nulu.");
    neMnozstvi_->setFocus();
    neMnozstvi_->selectAll();
    return;
  }
  // The validator's bound keeps this cast within the int range.
  int quantity = static_cast<int>(typed);
  if (EditMode_ != EditItemMode::Grid) {
    // Action quantities are in sale units. A quantity that isn't a multiple of SaleBy_ is rounded
    // up after a warning: 5 with SaleBy 4 becomes 8.
    if (quantity > 0 && SaleBy_ > 1 && quantity % SaleBy_ != 0) {
      const QString multiple = QString("%1 %2").arg(SaleBy_).arg(Q(UnitAbbr_));
      ShowWarningDialog("Zadané množství neodpovídá podmínkám akce!",
                        QString("Množství bude zaokrouhleno směrem nahoru na ucelené násobky %1.").arg(multiple).toStdString(),
                        QString("Odběr zboží možný pouze po ucelených násobcích %1.").arg(multiple).toStdString());
      quantity = RoundUpTo(quantity, SaleBy_);
    } else if (quantity > 0 && SaleBy_ <= 1 && UnitQty_ == 1) {
      quantity = PackagingCheck(quantity);
    }
    // Scaled to the row's quantity: 8 units with UnitQty_ 10 write 80.
    quantity *= UnitQty_;
  } else {
    // The lowered price is checked before any rounding. A missing or unreadable price, or one
    // above ReferencePrice, is refused and the dialog stays open.
    if (apply) {
      const Currency lowered = LoweredPrice();
      const char* problem = nullptr;
      if (lowered < Currency()) problem = "Zadejte prosím kladné číslo nebo nulu.";
      else if (lowered > ReferencePrice()) problem = "Nelze prolevnit položku na vyšší cenu!";
      if (problem) {
        ShowErrorDialog("Nesprávně zadaná hodnota!", problem);
        neProlevnit_->setFocus();
        neProlevnit_->selectAll();
        return;
      }
    }
    quantity = PackagingCheck(quantity);
  }
  // The dialog closes only when the write succeeds; otherwise it stays open with what was typed.
  if (WriteRow(quantity, apply)) accept();
}

bool EditItemWindow::WriteRow(int quantity, bool apply) {
  TCustomMemTable& row = *DataSet_;
  try {
    // From here on, any exception is caught below and the edit is cancelled, so the row is left
    // unchanged.
    row.Edit();
    row.FieldByName("CID").SetAsInteger(0);
    row.FieldByName("Mnoz").SetAsInteger(quantity);
    if (apply) {
      // Read again from the field; with apply set, Confirm has already refused a negative value.
      row.FieldByName("Cena").SetAsCurrency(LoweredPrice());
      row.FieldByName("BudgetPriceApplied").SetAsBoolean(true);
    }
    row.Post();
    return true;
  } catch (const std::exception& e) {
    // Cancels only when the row actually went into edit mode, so a failure inside Edit leaves
    // nothing to undo.
    if (row.IsEditMode()) row.Cancel();
    ShowErrorDialog("Změna položky se nezdařila!", "Položka zůstala beze změn.", e.what());
    return false;
  }
}

void EditItemWindow::butZrusitClick() {
  TCustomMemTable& row = *DataSet_;
  try {
    row.Edit();
    // Restores the row's price from OrigFinalPrice and clears the flag. The dialog then closes as
    // accepted, so the caller treats it as a change.
    row.FieldByName("Cena").SetAsCurrency(row.FieldByName("OrigFinalPrice").AsCurrency());
    row.FieldByName("BudgetPriceApplied").SetAsBoolean(false);
    row.Post();
    accept();
  } catch (const std::exception& e) {
    if (row.IsEditMode()) row.Cancel();
    ShowErrorDialog("Změna položky se nezdařila!", "Položka zůstala beze změn.", e.what());
  }
}

// ---------------------------------------------------------------- keys

bool EditItemWindow::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the quantity confirms without the budget price, and the event is consumed so the line
  // edit never sees it.
  if (watched == neMnozstvi_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Confirm(false);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void EditItemWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape closes the dialog with no write.
    reject();
    return;
  }
  // Enter elsewhere than in the quantity does nothing.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- launcher

bool EditItemWindow::EditItem(DataGrid& grid, TCustomMemTable* table, EditItemMode mode) {
  Grid_ = &grid;
  EditMode_ = mode;
  // EditField_ names the column the dialog sits under: Mnoz for grid rows and UnitQty for action
  // items.
  EditField_ = mode == EditItemMode::Grid ? "Mnoz" : "UnitQty";
  // Without an explicit table, the grid's own view is the row to write.
  DataSet_ = table ? table : &grid.tableModel()->view();
  if (!DataSet_->HasCurrentRecord()) return false;
  const int32_t cis = DataSet_->FieldByName("Cis").AsInteger();
  // Rows with a Cis of 0 are not editable.
  if (cis == 0) return false;

  // The column and row are taken before the dialog runs, so the same cell can be focused
  // afterwards. If either is -1, placing and refocusing are skipped.
  const int column = grid.tableModel()->columnOf(EditField_);
  const int row = grid.currentRow();
  try {
    // Syncs the product into dm.Zbo, which FormShow reads.
    dm_.SyncProductLink(cis, true, true, true);
    if (!FormShow()) return false;
    if (column >= 0 && row >= 0) placeUnder(grid, grid.visualRect(grid.model()->index(row, column)));
  } catch (const std::exception& e) {
    // Damaged goods data: the user learns why nothing opens.
    ShowErrorDialog("Položku nelze upravit!", "Údaje položky nejsou čitelné.", e.what());
    return false;
  }
  neMnozstvi_->setFocus();
  // Runs modally. Only Accepted, which a successful write or a cancelled budget price gives,
  // counts as a change.
  if (exec() != QDialog::Accepted) return false;
  // Refocuses the edit column in whichever row is current after the write.
  if (column >= 0 && row >= 0) grid.setCurrentIndex(grid.model()->index(grid.currentRow(), column));
  return true;
}

// Under the cell, or above it where the screen ends below; always whole on
// the screen.
void EditItemWindow::placeUnder(const DataGrid& grid, const QRect& cell) {
  // adjustSize comes first, so placing uses the laid-out size.
  adjustSize();
  const QPoint below = grid.viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 1));
  QPoint at = below;
  // Falls back to the grid's screen when the point below the cell lies on no screen.
  const QScreen* screen = QGuiApplication::screenAt(below);
  if (!screen) screen = grid.screen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    const QSize size = frameGeometry().size().expandedTo(sizeHint());
    // If the dialog would run past the bottom of the screen, it goes above the cell instead, with
    // its bottom at the cell's top.
    if (at.y() + size.height() > area.bottom())
      at.setY(grid.viewport()->mapToGlobal(cell.topLeft()).y() - size.height());
    // Clamped so the dialog stays whole on screen. max keeps the upper bound from falling below
    // the lower one, so a dialog wider or taller than the area sits at the left or top edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
  }
  move(at);
}

bool EditItem(TMainDM& dm, DataGrid& grid, TCustomMemTable* table, EditItemMode mode, QWidget* parent) {
  // The dialog lives on the stack for one edit only.
  EditItemWindow dialog(dm, parent);
  return dialog.EditItem(grid, table, mode);
}

} // namespace tonvel
