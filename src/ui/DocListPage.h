#pragma once
// The customer's orders and invoices of a period, fetched from the server, with their printed copies.

#include "ui/MainPage.h"

namespace tonvel {

class DocListPage : public MainPage {
  Q_OBJECT
public:
  DocListPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);
};

} // namespace tonvel
