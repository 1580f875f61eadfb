// The core's headers come before Qt's: Qt's keyword macros (slots,
// signals, emit) would rewrite names inside them.
#include "client/core/TMainDM.h"
#include "client/orders/TOrderParam.h"
#include "common/TextTrim.h"
#include "remote/contracts/ContractHelpers.h"

#include "ui/orders/SaveOrderWindow.h"
#include "ui/UiText.h"
#include "ui/widgets/TextLook.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <initializer_list>

namespace tonvel {

namespace {

// Caption colour for the transport note and text colour of the auto-close label.
const QColor Olive{0x80, 0x80, 0x00};
const QColor Silver{0xC0, 0xC0, 0xC0};

// Base pixel size of the dialog font. The test labels use FontPixels * 3 / 2, which is 19 in
// integer arithmetic.
constexpr int FontPixels = 13;
// Program index passed to both benefit lookups in RecalcFigures.
constexpr int BenefitProgram = 0;

// Row indices of the recapitulation grid and of the skladem_/zadano_ arrays. SummaryRows is the
// count, 7, which must equal the arrays' size in the header.
enum SummaryRow { Heading, Zaklad, Koncova, KoncovaSDPH, SlevaAbs, SlevaRel, Hmotnost, SummaryRows };

// A palette's Window colour is painted only when autoFillBackground is on; without that call,
// labels and check boxes would stay transparent.
void SetBackground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// PlainText stops values such as contact names or notes from being read as rich text. The default
// colour is invalid, so plain labels skip SetTextLook.
QLabel* Label(const QString& text, const char* name, QWidget* parent, const QColor& color = {}, bool bold = false) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  if (color.isValid() || bold) SetTextLook(label, color, bold);
  return label;
}

// The minimum width of 130 keeps the figure columns from narrowing when values are short.
QLabel* Value(const char* name, QWidget* parent) {
  QLabel* label = Label(QString(), name, parent);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(130);
  return label;
}

// value is an out-parameter: ValueGroup stores the created label through it into the window's
// member.
struct ValueRow {
  const char* caption;
  const char* name;
  QLabel** value;
};

// A group of "caption: value" rows, the values right-aligned.
QGroupBox* ValueGroup(const char* title, const char* name, QWidget* parent, std::initializer_list<ValueRow> rows) {
  auto* box = new QGroupBox(QString::fromUtf8(title), parent);
  box->setObjectName(name);
  auto* grid = new QGridLayout(box);
  int row = 0;
  for (const ValueRow& r : rows) {
    grid->addWidget(Label(QString::fromUtf8(r.caption), nullptr, box), row, 0);
    *r.value = Value(r.name, box);
    grid->addWidget(*r.value, row++, 1);
  }
  // Stretching the caption column pushes the values to the right edge.
  grid->setColumnStretch(0, 1);
  return box;
}

// The suffix differs between callers: " %" for the discount and "%" for the order parameters.
QString PercentText(Currency value, const char* suffix) { return Q(FormatNumber(value, 2)) + suffix; }
QString WeightText(Currency value) { return Q(FormatNumber(value, 0)) + " kg"; }
QString PointsText(Currency value) { return Q(FormatNumber(value, 2)) + " P.B."; }

// The discount in per cent of the base, 0 for a base of 0.
Currency RelativeDiscount(Currency base, Currency final) {
  if (base.isZero()) return {};
  // Computed in Exact so the division does not lose precision before rounding back. For example,
  // base 200 and final 150 gives (1 − 0.75) × 100 = 25. The zero check above avoids a division by
  // zero.
  return ((Exact(1) - Exact(final) / Exact(base)) * Exact(100)).round();
}

// Deliveries come on working days: a Saturday or Sunday becomes Monday.
QDate DeliveryDate(DateTime value) {
  const DateParts parts = value.datePart().decode();
  QDate date(parts.year, parts.month, parts.day);
  if (date.dayOfWeek() == Qt::Saturday) return date.addDays(2);
  if (date.dayOfWeek() == Qt::Sunday) return date.addDays(1);
  return date;
}

} // namespace

// The panels are built before the root layout takes them. gbOrderParam is created inside
// buildSummary, which is why the hide at the end must follow it.
SaveOrderWindow::SaveOrderWindow(TMainDM& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
  setObjectName("SaveOrderForm");
  setWindowTitle(QString::fromUtf8("Odeslat objednávku"));
  QFont font = this->font();
  // Set before any child exists, so every widget built afterwards inherits the 13-pixel font
  // unless it sets its own.
  font.setPixelSize(FontPixels);
  setFont(font);

  panHeader = new QWidget(this);
  panHeader->setObjectName("panHeader");
  buildHeader(panHeader);
  auto* panSummary = new QWidget(this);
  panSummary->setObjectName("panSummary");
  buildSummary(panSummary);
  panSummaryHB = new QWidget(this);
  panSummaryHB->setObjectName("panSummaryHB");
  buildBenefit(panSummaryHB);
  panBottom = new QWidget(this);
  panBottom->setObjectName("panBottom");
  buildBottom(panBottom);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(10, 10, 10, 10);
  root->setSpacing(8);
  root->addWidget(panHeader);
  root->addWidget(panSummary);
  root->addWidget(panSummaryHB);
  root->addWidget(panBottom);
  // A fixed frame that follows the areas shown.
  root->setSizeConstraint(QLayout::SetFixedSize);

  // Ticks once per second, so Ticker counts seconds of inactivity. It is started in FormShow and
  // stopped only in done.
  FormTimer = new QTimer(this);
  FormTimer->setObjectName("FormTimer");
  FormTimer->setInterval(1000);
  connect(FormTimer, &QTimer::timeout, this, &SaveOrderWindow::OnFormTimer);
  gbOrderParam->hide();
}

void SaveOrderWindow::buildHeader(QWidget* panel) {
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->addWidget(Label(QString::fromUtf8("Dodací sklad:"), "lDodaciSkladLabel", panel), 0, 0);
  lDodaciSklad = Label("N/A", "lDodaciSklad", panel, UiColor::Red, true);
  grid->addWidget(lDodaciSklad, 0, 1);

  // Puts the caption in column 0 and the edit in column 1 of the given row. maxLength caps what
  // the user can type.
  auto note = [&](int row, const char* caption, const char* labelName, const char* editName, int maxLength,
                  const QColor& color, bool bold) {
    grid->addWidget(Label(QString::fromUtf8(caption), labelName, panel, color, bold), row, 0);
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(editName);
    edit->setMaxLength(maxLength);
    grid->addWidget(edit, row, 1);
    return edit;
  };
  eNoteObchod = note(1, "Poznámka pro obchod:", "lNoteObchodLabel", "eNoteObchod", OrderNoteMaxLength, UiColor::Purple, true);
  eNoteDoprava = note(2, "Poznámka pro dopravu:", "lNoteDopravaLabel", "eNoteDoprava", OrderNoteMaxLength, Olive, false);
  eNotePopis = note(3, "Vlastní popis (č. obj.):", "lNotePopisLabel", "eNotePopis", OrderRefMaxLength, UiColor::Green,
                    false);

  grid->addWidget(Label(QString::fromUtf8("Požaduji závoz:"), "lZavozLabel", panel), 4, 0);
  auto* delivery = new QHBoxLayout;
  delivery->setSpacing(10);
  rbZavozNe = new QRadioButton("NE", panel);
  rbZavozNe->setObjectName("rbZavozNe");
  rbZavozAno = new QRadioButton("ANO", panel);
  rbZavozAno->setObjectName("rbZavozAno");
  // Both buttons share one parent and are auto-exclusive, so checking "ANO" leaves "NE" unchecked.
  rbZavozAno->setChecked(true);
  connect(rbZavozNe, &QRadioButton::clicked, this, &SaveOrderWindow::RecalcFigures);
  connect(rbZavozAno, &QRadioButton::clicked, this, &SaveOrderWindow::RecalcFigures);
  dtDoprava = new QDateEdit(panel);
  dtDoprava->setObjectName("dtDoprava");
  dtDoprava->setAccessibleName("Požadované datum dodání");
  dtDoprava->setCalendarPopup(true);
  dtDoprava->setDisplayFormat("d.M.yyyy");

  // Page tabDoprava holds the delivery hint and page tabPreOrder the pre-order flag; FormShow
  // picks the page from the cart's mode.
  pgcDoprava = new QStackedWidget(panel);
  pgcDoprava->setObjectName("pgcDoprava");
  tabDoprava = new QWidget(pgcDoprava);
  tabDoprava->setObjectName("tabDoprava");
  lDopravaInfo = Label(QString::fromUtf8("- nedostatečná výše objednávky pro závoz"), "lDopravaInfo", tabDoprava,
                       UiColor::Blue);
  auto* dopravaLayout = new QHBoxLayout(tabDoprava);
  dopravaLayout->setContentsMargins(0, 0, 0, 0);
  dopravaLayout->addWidget(lDopravaInfo);
  tabPreOrder = new QWidget(pgcDoprava);
  tabPreOrder->setObjectName("tabPreOrder");
  chSetPreOrder = new QCheckBox(QString::fromUtf8("Odeslat jako předobjednávku (sezónní akce)"), tabPreOrder);
  chSetPreOrder->setObjectName("chSetPreOrder");
  // Shows the cart's mode; the mode is chosen on the cart page.
  chSetPreOrder->setAttribute(Qt::WA_TransparentForMouseEvents);
  chSetPreOrder->setFocusPolicy(Qt::NoFocus);
  SetBackground(chSetPreOrder, UiColor::Yellow);
  auto* preOrderLayout = new QHBoxLayout(tabPreOrder);
  preOrderLayout->setContentsMargins(0, 0, 0, 0);
  preOrderLayout->addWidget(chSetPreOrder);
  pgcDoprava->addWidget(tabDoprava);
  pgcDoprava->addWidget(tabPreOrder);

  delivery->addWidget(rbZavozNe);
  delivery->addWidget(rbZavozAno);
  delivery->addWidget(dtDoprava);
  delivery->addWidget(pgcDoprava, 1);
  grid->addLayout(delivery, 4, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(1, 440);
}

// A three-column grid: caption, the in-stock figure and the requested figure. The Heading row has
// no caption, only the two column titles.
void SaveOrderWindow::buildSummary(QWidget* panel) {
  auto* box = new QGroupBox(QString::fromUtf8("Rekapitulace objednávky"), panel);
  box->setObjectName("gbSummary");
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(16);
  const char* captions[SummaryRows] = {
      "",
      "Celkem v základní prodejní ceně bez DPH: ",
      "Celkem ve vaší koncové ceně bez DPH: ",
      "Celkem ve vaší koncové ceně s DPH: ",
      "Poskytnutá sleva absolutně: ",
      "Poskytnutá sleva relativně: ",
      "Hmotnost celkem:",
  };
  const char* sklademNames[SummaryRows] = {"lSkladem",         "lSklademZaklad",   "lSklademKoncova",
                                           "lSklademKoncovaSDPH", "lSklademSlevaAbs", "lSklademSlevaRel",
                                           "lSklademHmotnost"};
  const char* zadanoNames[SummaryRows] = {"lZadano",         "lZadanoZaklad",   "lZadanoKoncova", "lZadanoKoncovaSDPH",
                                          "lZadanoSlevaAbs", "lZadanoSlevaRel", "lZadanoHmotnost"};
  for (int row = 0; row < SummaryRows; ++row) {
    if (row != Heading) grid->addWidget(Label(QString::fromUtf8(captions[row]), nullptr, box), row, 0);
    // Every row gets both labels, heading included, so each array slot is non-null.
    skladem_[row] = Value(sklademNames[row], box);
    zadano_[row] = Value(zadanoNames[row], box);
    grid->addWidget(skladem_[row], row, 1);
    grid->addWidget(zadano_[row], row, 2);
  }
  skladem_[Heading]->setText("Skladem");
  zadano_[Heading]->setText(QString::fromUtf8("Zadáno"));
  grid->setColumnStretch(0, 1);

  gbOrderParam = ValueGroup("Parametry objednávky", "gbOrderParam", panel,
                            {{"Koeficient ucelenosti:", "lUcelenost", &lUcelenost},
                             {"Počet kusů celkem/ucelených:", "lPocetKusu", &lPocetKusu},
                             {"Sazba na rozbalné:", "lSazba", &lSazba}});
  lOrderInfo = Label(QString(), "lOrderInfo", gbOrderParam, UiColor::Blue);
  // The cast is sound because ValueGroup installed a QGridLayout on the box. Row 3 follows its
  // three value rows, and the label spans both columns.
  static_cast<QGridLayout*>(gbOrderParam->layout())->addWidget(lOrderInfo, 3, 0, 1, 2);

  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box);
  layout->addWidget(gbOrderParam);
}

void SaveOrderWindow::buildBenefit(QWidget* panel) {
  QGroupBox* box = ValueGroup("Prémiové body", "gbBenefit", panel,
                              {{"Celkem šlo získat bodů: ", "lBodyMax", &lBodyMax},
                               {"Celkem získáno bodů: ", "lBodyCelkem", &lBodyCelkem},
                               {"Tato objednávka: ", "lBodyOrder", &lBodyOrder}});
  SetTextLook(lBodyOrder, UiColor::Red, false);
  lBodyMax->setMinimumWidth(200);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box);
}

void SaveOrderWindow::buildBottom(QWidget* panel) {
  chSouhlas = new QCheckBox(QString::fromUtf8("Souhlasím s obchodními podmínkami a přeji si zboží objednat"), panel);
  chSouhlas->setObjectName("chSouhlas");
  connect(chSouhlas, &QCheckBox::toggled, this, &SaveOrderWindow::chSouhlasClick);

  lSaveOrderAs = Label(QString::fromUtf8("Odesílám objednávku jako uživatel ..."), "lSaveOrderAs", panel, UiColor::Grey,
                       true);
  SetBackground(lSaveOrderAs, UiColor::Yellow);
  lSaveOrderAs->setAlignment(Qt::AlignCenter);
  lSaveOrderAs->setContentsMargins(6, 3, 6, 3);
  lSaveOrderAs->hide();

  butObjednat = new QPushButton("Objednat", panel);
  butObjednat->setObjectName("butObjednat");
  SetTextLook(butObjednat, UiColor::Red, true);
  butObjednat->setMinimumSize(160, 34);
  // Disabled until the terms are accepted. Without auto-default, Enter in a note field does not
  // press the button.
  butObjednat->setEnabled(false);
  butObjednat->setAutoDefault(false);
  connect(butObjednat, &QPushButton::clicked, this, &SaveOrderWindow::butObjednatClick);

  auto testLabel = [&](const char* name) {
    QLabel* label = Label("!!! TEST !!!", name, panel, UiColor::Red, true);
    QFont font = label->font();
    font.setPixelSize(FontPixels * 3 / 2);
    label->setFont(font);
    SetBackground(label, UiColor::Yellow);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(8, 2, 8, 2);
    label->hide();
    return label;
  };
  lTestMode1 = testLabel("lTestMode1");
  lTestMode2 = testLabel("lTestMode2");

  // This placeholder text is replaced by ResetInactivity on every show.
  lAutoClose = Label(QString::fromUtf8("Tento formulář bude..."), "lAutoClose", panel, Silver);
  lAutoClose->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lAutoClose->setContentsMargins(4, 2, 4, 2);

  auto* send = new QHBoxLayout;
  send->addStretch();
  send->addWidget(lTestMode1);
  send->addWidget(butObjednat);
  send->addWidget(lTestMode2);
  send->addStretch();

  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(chSouhlas, 0, Qt::AlignHCenter);
  layout->addWidget(lSaveOrderAs);
  layout->addLayout(send);
  layout->addWidget(lAutoClose);
}

// The pointer is kept for FormShow, which presets the reference, and for butObjednatClick, which
// writes back. Only ResultSend counts as sent, and the second argument is never touched.
bool SaveOrderWindow::ShowAsOrder(TOrderParam& params, bool&) {
  params_ = &params;
  return showModal("Odeslat objednávku", true) == ResultSend;
}

// params_ points at the data module's own parameters so FormShow can preset the reference field.
// With the bottom panel hidden, the dialog can only end by reject or timeout, both of which give
// ResultCancel.
int SaveOrderWindow::ShowAsPreview(QWidget*) {
  params_ = &dm_.OrderParams;
  return showModal("Náhled objednávky", false);
}

// The header and send panels appear only when ordering, and the points panel only in preview. The
// fixed-size root layout then fits the frame to what is visible.
int SaveOrderWindow::showModal(const char* caption, bool asOrder) {
  setWindowTitle(QString::fromUtf8(caption));
  panHeader->setVisible(asOrder);
  panBottom->setVisible(asOrder);
  panSummaryHB->setVisible(!asOrder);
  return exec();
}

void SaveOrderWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, for example restoring a minimised window.
  // Skipping them keeps the user's entries from being reset.
  if (event->spontaneous()) return;
  FormShow();
  // After a question (the packaging one) the keyboard is here, whatever the
  // window manager made active.
  activateWindow();
}

void SaveOrderWindow::FormShow() {
  ResetInactivity();
  // Activating the layout first makes frameGeometry reflect the visible panels, so the dialog is
  // centred at its real size.
  layout()->activate();
  if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  FormTimer->start();
  // An application-wide filter also sees events sent to popups such as the calendar. done removes
  // it again.
  qApp->installEventFilter(this);

  // setChecked(false) emits toggled only if the box was checked, so the button and the user line
  // are reset explicitly as well.
  chSouhlas->setChecked(false);
  butObjednat->setEnabled(false);
  lSaveOrderAs->hide();
  // No warehouse chosen yet: the placeholder rather than an empty line.
  lDodaciSklad->setText(dm_.CurrentStockName.empty() ? QString("N/A") : Q(dm_.CurrentStockName));

  // The emphasised column is the one that will be ordered: what is in stock,
  // or in a pre-order everything asked for.
  const bool preOrder = dm_.PreOrderMode;
  chSetPreOrder->setChecked(preOrder);
  pgcDoprava->setCurrentWidget(preOrder ? tabPreOrder : tabDoprava);
  // In a pre-order the requested column is emphasised, otherwise the in-stock one. Both loops
  // restyle every row so nothing is left over from the previous mode.
  QLabel* const* ordered = preOrder ? zadano_ : skladem_;
  QLabel* const* other = preOrder ? skladem_ : zadano_;
  for (int row = 0; row < SummaryRows; ++row) {
    SetTextLook(ordered[row], row == Zaklad ? UiColor::Grey : UiColor::Red, true);
    SetTextLook(other[row], QColor(), false);
  }

  eNoteObchod->clear();
  if (dm_.ServerTestMode) eNoteObchod->setText("TEST !!! TEST !!! TEST !!!");
  const auto& session = dm_.SessionData;
  // The carrier note starts from the customer's default text, but only when both the session data
  // and its customer are present.
  eNoteDoprava->setText(session && session->Customer ? Q(session->Customer->DefaultText) : QString());
  eNotePopis->setText(params_ ? Q(Trim(params_->OrderRef)) : QString());
  lTestMode1->setVisible(dm_.ServerTestMode);
  lTestMode2->setVisible(dm_.ServerTestMode);

  dtDoprava->setDate(DeliveryDate(dm_.Session.DatumDopr));
  // Delivery is set before RecalcFigures, so the figures see the current radio state.
  SetZavoz(dm_.Session.PovolitZavoz);
  RecalcFigures();
}

void SaveOrderWindow::SetZavoz(bool allowed) {
  if (allowed) {
    rbZavozAno->setChecked(true);
    return;
  }
  // Only "ANO" is cleared; "NE" stays as it was, so neither may be checked
  // (the order then goes without delivery).
  rbZavozAno->setAutoExclusive(false);
  // Qt will not uncheck a checked auto-exclusive button directly, so exclusivity is switched off
  // for the call and then restored.
  rbZavozAno->setChecked(false);
  rbZavozAno->setAutoExclusive(true);
}

void SaveOrderWindow::RecalcFigures() {
  TOrderTotals& totals = dm_.Totals;
  // Writes into the shared totals: the shipping fee is zeroed on every recalculation, including
  // each delivery radio click.
  totals.ShippingFee = Currency();
  auto fill = [](QLabel* const* column, Currency base, Currency final, Currency vat, Currency weight) {
    column[Zaklad]->setText(MoneyText(base));
    column[Koncova]->setText(MoneyText(final));
    column[KoncovaSDPH]->setText(MoneyText(vat));
    // For example, base 1000 and final 800 shows 200 here and 20 % in the next row.
    column[SlevaAbs]->setText(MoneyText(base - final));
    column[SlevaRel]->setText(PercentText(RelativeDiscount(base, final), " %"));
    column[Hmotnost]->setText(WeightText(weight));
  };
  fill(skladem_, totals.BaseTotalAvail, totals.FinalTotalAvail, totals.VatTotalAvail, totals.WeightTotalAvail);
  fill(zadano_, totals.BaseTotal, totals.FinalTotal, totals.VatTotal, totals.WeightTotal);

  lUcelenost->setText(PercentText(totals.WholenessFactor, "%"));
  lPocetKusu->setText(QString("%1/%2 ks").arg(totals.ItemsQtySum).arg(totals.ItemsQtyWhole));
  // The packaging rate is shown only when some pieces are not in whole packages. For example, 10/8
  // shows the rate, while 10/10 shows 0.
  lSazba->setText(PercentText(totals.ItemsQtyWhole < totals.ItemsQtySum ? totals.PackagingRate : Currency(), "%"));

  lBodyOrder->setText(PointsText(totals.PointsTotal));
  // Without an active profile, both point totals show the not-logged-in text in grey instead of a
  // number.
  if (dm_.ProfileActive) {
    const auto& session = dm_.SessionData;
    const bool benefit = session && session->Benefit;
    lBodyMax->setText(PointsText(benefit ? BenefitMaximumValue(*session->Benefit, BenefitProgram) : Currency()));
    lBodyCelkem->setText(PointsText(benefit ? BenefitCurrentValue(*session->Benefit, BenefitProgram) : Currency()));
    SetTextLook(lBodyMax, QColor(), false);
    SetTextLook(lBodyCelkem, UiColor::Red, false);
  } else {
    for (QLabel* label : {lBodyMax, lBodyCelkem}) {
      label->setText(QString::fromUtf8("Uživatel není přihlášen!"));
      SetTextLook(label, UiColor::Grey, false);
    }
  }
  lDopravaInfo->clear();
  lOrderInfo->clear();
}

void SaveOrderWindow::chSouhlasClick() {
  const bool agreed = chSouhlas->isChecked();
  butObjednat->setEnabled(agreed);
  lSaveOrderAs->setText(QString::fromUtf8("Odesílám objednávku jako uživatel ") + Q(dm_.HeaderContact));
  // The text is rebuilt on every toggle, but it appears only after agreement and only with a
  // non-empty contact.
  lSaveOrderAs->setVisible(agreed && !dm_.HeaderContact.empty());
}

void SaveOrderWindow::butObjednatClick() {
  // Guards against a click arriving without agreement or without a target. Nothing is written
  // unless both hold.
  if (!chSouhlas->isChecked() || !params_) return;
  params_->ShippingRequired = rbZavozAno->isChecked();
  params_->ShippingNoteText = Trim(eNoteDoprava->text().toStdString());
  params_->SalesNoteText = Trim(eNoteObchod->text().toStdString());
  const QDate date = dtDoprava->date();
  // The QDate is converted field by field into the core's DateTime.
  params_->ShippingDate = DateTime::encode(date.year(), date.month(), date.day());
  params_->OrderRef = Trim(eNotePopis->text().toStdString());
  // ResultSend is what makes ShowAsOrder return true.
  done(ResultSend);
}

void SaveOrderWindow::ResetInactivity() {
  Ticker = 0;
  lAutoClose->setText(QString::fromUtf8("Formulář bude v případě neaktivity ukončen."));
  SetTextLook(lAutoClose, Silver, false);
  // Restores the idle look: silver text on the standard button colour. Ticker restarts at zero.
  SetBackground(lAutoClose, QApplication::palette().color(QPalette::Button));
}

void SaveOrderWindow::OnFormTimer() {
  ++Ticker;
  // Ticker 61 to 120 shows the countdown, e.g. 59 s at tick 61; tick 121 closes the dialog as
  // cancelled.
  if (Ticker > CloseAfter) {
    done(ResultCancel);
  } else if (Ticker > CountdownAfter) {
    lAutoClose->setText(
        QString::fromUtf8("Formulář bude z důvodu neaktivity ukončen za %1 s").arg(CloseAfter - Ticker));
    SetTextLook(lAutoClose, UiColor::Grey, false);
    SetBackground(lAutoClose, UiColor::Yellow);
  }
}

bool SaveOrderWindow::eventFilter(QObject* watched, QEvent* event) {
  // Any key or click into the dialog (its calendar popup included) is
  // activity.
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress) {
    // Walks up the parent chain, so a click in a child widget such as the calendar popup of the
    // date edit counts. Input in other windows does not.
    for (auto* widget = qobject_cast<QWidget*>(watched); widget; widget = widget->parentWidget()) {
      if (widget == this) {
        ResetInactivity();
        break;
      }
    }
  }
  // The event is never consumed; the filter only observes it.
  return QDialog::eventFilter(watched, event);
}

// Escape and the close button give ResultCancel instead of QDialog's default 0.
void SaveOrderWindow::reject() { done(ResultCancel); }

// Every way out, whether send, cancel or timeout, passes through here, so the timer stops and the
// filter is removed before the dialog closes.
void SaveOrderWindow::done(int result) {
  FormTimer->stop();
  qApp->removeEventFilter(this);
  QDialog::done(result);
}

} // namespace tonvel
