#pragma once
// The goods window's page of action sets: heads, sale levels and items, with
// what the cart counts towards each level.

#include "ui/models/MemTableModel.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tonvel {

class DataGrid;
class TMainDM;

class ActionSetHelperPage : public QWidget {
  Q_OBJECT
public:
  ActionSetHelperPage(TMainDM& dm, QWidget* parent = nullptr);
  ~ActionSetHelperPage() override;

  // The page became the current one (the window has set the product view
  // aside): recalculates the cart and focuses the item grid.
  void Activate();

signals:
  // A quantity was entered on the page: the window refreshes its totals.
  void totalsChanged();

private:
  class Watcher;
  // Table notifications are followed on the next pass of the event loop:
  // the grids' own reads move the cursors meanwhile and put them back.
  void ScheduleFollow(bool head);
  void OnAsHeadChange();
  void OnAsSaleChange();
  void xgAsBodyKeyDown(QKeyEvent* event, bool* handled);
  void butAsRefreshClick();

  TMainDM& dm_;
  DataGrid* xgAsHead_;
  DataGrid* xgAsSale_;
  DataGrid* xgAsBody_;
  QPlainTextEdit* meAsDescr_;
  QLabel* lAsActionLimit_;
  QLabel* lAsActionTotal_;
  QLabel* lAsActionStatus_;
  QPushButton* butAsRefresh_;
  std::unique_ptr<Watcher> watcher_;
  int64_t shownSetRID_ = -1;
  // The level shown last (set, level, status, counted): the items are
  // read again only when it changes.
  std::string shownLevel_;
  bool headPending_ = false, salePending_ = false, followQueued_ = false;
};

} // namespace tonvel
