#pragma once
// The customer's open invoices (due and overdue) from the server, their
// totals, the customer's payment terms, and printed copies of an invoice or
// of the whole balance.

#include "ui/main/MainPage.h"

class QLabel;
class QPushButton;

namespace tonvel {

class BarChart;
class DataGrid;

class SaldoPage : public MainPage {
  Q_OBJECT
public:
  SaldoPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);

  void RefreshForm() override;
  void Activate() override;

private:
  // Arranges the balance grid's columns and shows the totals.
  void arrangeGrid();
  void refreshTotals();
  void butSaldoDocumentClick();
  void butSaldoBalanceClick();
  void butSaldoRefreshClick();

  DataGrid* xgSaldo_;
  BarChart* chSaldoAge_;
  QPushButton* butSaldoDocument_;
  QPushButton* butSaldoBalance_;
  QPushButton* butSaldoRefresh_;
  QLabel* lPaymentDays_;
  QLabel* lPaymentMethod_;
  QLabel* lSaldoTotal_;
};

} // namespace tonvel
