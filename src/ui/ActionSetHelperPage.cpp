#include "ui/ActionSetHelperPage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tonvel {

ActionSetHelperPage::ActionSetHelperPage(TMainDM& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName("TabHelperAS");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Pomocník - Akční sady", this));
  layout->addStretch();
}

void ActionSetHelperPage::Activate() {}

} // namespace tonvel
