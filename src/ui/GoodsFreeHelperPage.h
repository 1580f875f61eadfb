#pragma once
// The goods window's page of goods-free actions: heads, the goods that count
// and the gifts.

#include <QWidget>

namespace tonvel {

class TMainDM;

class GoodsFreeHelperPage : public QWidget {
  Q_OBJECT
public:
  GoodsFreeHelperPage(TMainDM& dm, QWidget* parent = nullptr);

  // The page became the current one: evaluates the goods-free actions and
  // focuses the item grid.
  void Activate();

signals:
  // A quantity was entered on the page: the window refreshes its totals.
  void totalsChanged();

private:
  TMainDM& dm_;
};

} // namespace tonvel
