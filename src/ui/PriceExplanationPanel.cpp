/*
 * A panel holding one caption label kept at the top by a stretch; ShowFor takes a table and has an
 * empty body.
 */
#include "ui/PriceExplanationPanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tonvel {

PriceExplanationPanel::PriceExplanationPanel(TMainDM& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName("panPriceExplanation");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Proč tato cena", this));
  layout->addStretch();
}

void PriceExplanationPanel::ShowFor(TCustomMemTable&) {}

} // namespace tonvel
