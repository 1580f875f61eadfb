#pragma once
// The goods selection window: the catalogue with the customer's prices and
// stock, where products are found and their quantities entered.

#include <QDialog>

namespace tonvel {

class MainWindow;
class TMainDM;

class GoodsWindow : public QDialog {
  Q_OBJECT
public:
  GoodsWindow(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);

private:
  TMainDM& dm_;
  MainWindow& main_;
};

} // namespace tonvel
