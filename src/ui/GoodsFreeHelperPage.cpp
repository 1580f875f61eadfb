/*
 * A page holding one caption label kept at the top by a stretch; Activate has an empty body.
 */
#include "ui/GoodsFreeHelperPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tonvel {

GoodsFreeHelperPage::GoodsFreeHelperPage(TMainDM& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName("TabHelperZZ");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Pomocník - Zboží zdarma", this));
  layout->addStretch();
}

void GoodsFreeHelperPage::Activate() {}

} // namespace tonvel
