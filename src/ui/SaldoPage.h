#pragma once
// The customer's open invoices and their totals, fetched from the server.

#include "ui/MainPage.h"

namespace tonvel {

class SaldoPage : public MainPage {
  Q_OBJECT
public:
  SaldoPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);
};

} // namespace tonvel
