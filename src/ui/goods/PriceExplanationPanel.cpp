/*
 * Shows, for the current row of a product or cart table, the product's name and a table of the
 * price calculation steps that produced its price. ShowFor clears both labels first. For the cart
 * table it syncs that line's product into vtProductLink and explains that row instead. It then
 * renders the steps of ExplainPrice as HTML rows, each with a mark and a colour.
 * ShowPriceExplanation wraps the panel in a modal dialog and fills it before the dialog opens.
 */
#include "ui/goods/PriceExplanationPanel.h"

#include "client/catalogue/PriceExplanation.h"
#include "client/core/TMainDM.h"
#include "ui/UiText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tonvel {

PriceExplanationPanel::PriceExplanationPanel(TMainDM& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName("panPriceExplanation");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* title = new QLabel("Proč tato cena?", this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  lPriceProduct_ = new QLabel(this);
  lPriceProduct_->setObjectName("lPriceProduct");
  lPriceProduct_->setWordWrap(true);
  layout->addWidget(lPriceProduct_);
  lPriceSteps_ = new QLabel(this);
  lPriceSteps_->setObjectName("lPriceSteps");
  // Rich text is needed so the HTML table built by ShowFor renders. Mouse selection lets the user
  // copy the steps.
  lPriceSteps_->setTextFormat(Qt::RichText);
  lPriceSteps_->setWordWrap(true);
  lPriceSteps_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  lPriceSteps_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long explanation scrolls instead of being cut off.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("scrPriceSteps");
  scroll->setAccessibleName("Proč tato cena?");
  // A resizable widget makes the label take the area's width, so word wrap works. With the
  // horizontal bar off, long steps wrap instead of scrolling sideways.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(lPriceSteps_);
  layout->addWidget(scroll, 1);
}

void PriceExplanationPanel::ShowFor(TCustomMemTable& table) {
  // Clearing both labels first means every early return below leaves the panel empty rather than
  // showing the previous row.
  lPriceProduct_->clear();
  lPriceSteps_->clear();
  TCustomMemTable* priced = &table;
  if (&table == &dm_.vtProductOrder) {
    // A cart line is explained by its product's row, priced with the
    // quantity in the cart.
    if (!table.HasCurrentRecord()) return;
    const int32_t cis = table.FieldByName("Cis").AsInteger();
    // When the cart line's product cannot be synced, only the steps label gets the message and the
    // product label stays empty.
    if (!dm_.SyncProductLink(cis, false, false, true)) {
      lPriceSteps_->setText(QStringLiteral("Zboží není v databázi zboží, cenu nelze vysvětlit."));
      return;
    }
    priced = &dm_.vtProductLink;
  }
  // An invalid explanation leaves the panel empty.
  const TPriceExplanation e = ExplainPrice(dm_, *priced);
  if (!e.Valid) return;
  lPriceProduct_->setText(Q(e.ProductName));
  QString html = QStringLiteral("<table cellspacing='0' cellpadding='2'>");
  for (const TPriceStep& s : e.Steps) {
    const bool isFinal = s.Kind == TPriceStepKind::Final;
    // A final step gets "=" in black and bold text. A taken step gets a green mark and black text.
    // A step not taken gets a grey mark and grey text. For example, Taken=false gives #808080 in
    // both cells.
    const QString mark = isFinal ? QStringLiteral("=") : s.Taken ? QStringLiteral("✓") : QStringLiteral("–");
    const QString colour = isFinal ? QStringLiteral("#000000") : s.Taken ? QStringLiteral("#008000")
                                                                       : QStringLiteral("#808080");
    // Escaping comes before the <b> tags are added, so markup inside a step's text shows as plain
    // text and only the final row is bold.
    QString text = Q(s.Text).toHtmlEscaped();
    if (isFinal) text = "<b>" + text + "</b>";
    html += QStringLiteral("<tr><td style='color:%1' valign='top'>%2</td><td style='color:%3'>%4</td></tr>")
                .arg(colour, mark, isFinal || s.Taken ? QStringLiteral("#000000") : colour, text);
  }
  html += QStringLiteral("</table>");
  lPriceSteps_->setText(html);
}

// The dialog lives on the stack, and the panel and button box are its children, so they are
// destroyed with it. The Close button has the reject role, and rejected() ends exec(). ShowFor
// runs before exec(), so the content is in place when the window appears.
void ShowPriceExplanation(TMainDM& dm, TCustomMemTable& table, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName("PriceExplanationForm");
  dialog.setWindowTitle("Proč tato cena?");
  auto* layout = new QVBoxLayout(&dialog);
  auto* panel = new PriceExplanationPanel(dm, &dialog);
  layout->addWidget(panel, 1);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* close = buttons->addButton("Zavřít", QDialogButtonBox::RejectRole);
  close->setObjectName("butClose");
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(560, 360);
  panel->ShowFor(table);
  dialog.exec();
}

} // namespace tonvel
