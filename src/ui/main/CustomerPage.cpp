/*
 * Sets up a MainPage named "tabCustomer" whose only content is a GroupBar holding three groups,
 * laid out vertically to fill the page.
 */
#include "ui/main/CustomerPage.h"

#include "ui/widgets/GroupBar.h"

#include <QVBoxLayout>

namespace tonvel {

CustomerPage::CustomerPage(TMainDM& dm, MainWindow& main, QWidget* parent)
    : MainPage(dm, main, "tabCustomer", parent), groups_(new GroupBar(this)) {
  groups_->setObjectName("gbCustomer");
  groups_->addGroup("grCustomerBase", "Základní data", false);
  groups_->addGroup("grCustomerNetworks", "Prodejní sítě", false);
  groups_->addGroup("grCustomerPrices", "Ceny a slevy", false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(groups_);
}

} // namespace tonvel
