#pragma once
// The goods window's page of action sets: heads, sale levels and items, with
// what the cart counts towards each level.

#include <QWidget>

namespace tonvel {

class TMainDM;

class ActionSetHelperPage : public QWidget {
  Q_OBJECT
public:
  ActionSetHelperPage(TMainDM& dm, QWidget* parent = nullptr);

  // The page became the current one (the window has set the product view
  // aside): recalculates the cart and focuses the item grid.
  void Activate();

signals:
  // A quantity was entered on the page: the window refreshes its totals.
  void totalsChanged();

private:
  TMainDM& dm_;
};

} // namespace tonvel
