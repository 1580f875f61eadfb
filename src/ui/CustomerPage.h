#pragma once
// The customer's details (a page whose tab is hidden): payment terms of the
// logged-in customer.

#include "ui/MainPage.h"

class QLabel;

namespace tonvel {

class CustomerPage : public MainPage {
  Q_OBJECT
public:
  CustomerPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);
  void RefreshForm() override;

private:
  QLabel* lPaymentDays_;
  QLabel* lPaymentMethod_;
};

} // namespace tonvel
