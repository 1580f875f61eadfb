#pragma once
// The archive of sent orders: load a copy into the cart, open the order's
// document; beside it the value sent month by month.

#include "ui/main/MainPage.h"

namespace tonvel {

class BarChart;
class DataGrid;

class HistoryPage : public MainPage {
  Q_OBJECT
public:
  HistoryPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);

  void Activate() override;
  void RefreshForm() override;
  DataGrid* grid() const { return xgHistory_; }

private:
  void refreshChart();
  void butHistoryLoadCurrentClick();
  void butHistoryDocumentClick();

  DataGrid* xgHistory_ = nullptr;
  BarChart* chHistoryMonths_ = nullptr;
};

} // namespace tonvel
