#pragma once
// The archive of sent orders: load a copy into the cart, open the order's document.

#include "ui/main/MainPage.h"

namespace tonvel {

class DataGrid;

class HistoryPage : public MainPage {
  Q_OBJECT
public:
  HistoryPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);

  void Activate() override;
  DataGrid* grid() const { return xgHistory_; }

private:
  void butHistoryLoadCurrentClick();
  void butHistoryDocumentClick();

  DataGrid* xgHistory_ = nullptr;
};

} // namespace tonvel
