/*
 * A side pane with one caption label kept at the top by a stretch; its destructor is defaulted and
 * Apply has an empty body.
 */
#include "ui/ProductDocPane.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tonvel {

ProductDocPane::ProductDocPane(TMainDM& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName("panProductDoc");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Produktová data", this));
  layout->addStretch();
}

ProductDocPane::~ProductDocPane() = default;

void ProductDocPane::Apply() {}

} // namespace tonvel
