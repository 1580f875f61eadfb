/*
 * Shows the payment terms of the logged-in customer in two labels. RefreshForm fills them from the
 * session's customer payment record and colours them by login state.
 */
#include "ui/CustomerPage.h"

#include "client/core/TMainDM.h"
#include "ui/UiText.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tonvel {

CustomerPage::CustomerPage(TMainDM& dm, MainWindow& main, QWidget* parent)
    : MainPage(dm, main, "tabCustomer", parent), lPaymentDays_(new QLabel(this)), lPaymentMethod_(new QLabel(this)) {
  lPaymentDays_->setObjectName("lPaymentDays");
  lPaymentMethod_->setObjectName("lPaymentMethod");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lPaymentDays_);
  layout->addWidget(lPaymentMethod_);
  layout->addStretch();
}

void CustomerPage::RefreshForm() {
  // A payment is shown only when the profile is active and the session data, its customer and that
  // customer's payment are all present. Any missing link clears both labels.
  const tvRTSessionData* session = dm_.SessionData ? &*dm_.SessionData : nullptr;
  const tvRTPayment* payment =
      dm_.ProfileActive && session && session->Customer && session->Customer->Payment ? &*session->Customer->Payment
                                                                                        : nullptr;
  if (payment) {
    lPaymentDays_->setText("Standardní splatnost: " + QString::number(payment->DueDays) + " dnů");
    lPaymentMethod_->setText(Q(payment->PaymentMethod));
  } else {
    lPaymentDays_->clear();
    lPaymentMethod_->clear();
  }
  // The colour depends on LoggedIn alone, so it is set even when the labels were just cleared.
  for (QLabel* l : {lPaymentDays_, lPaymentMethod_}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, dm_.LoggedIn ? UiColor::Red : UiColor::Grey);
    l->setPalette(p);
  }
}

} // namespace tonvel
