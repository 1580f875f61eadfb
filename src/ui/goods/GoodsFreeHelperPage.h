#pragma once
// The goods window's page of goods-free actions: heads, the goods that count
// and the gifts.

#include <QWidget>

#include <cstdint>
#include <memory>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tonvel {

class DataGrid;
class TMainDM;

class GoodsFreeHelperPage : public QWidget {
  Q_OBJECT
public:
  GoodsFreeHelperPage(TMainDM& dm, QWidget* parent = nullptr);
  ~GoodsFreeHelperPage() override;

  // The page became the current one: evaluates the goods-free actions and
  // focuses the item grid.
  void Activate();

signals:
  // A quantity was entered on the page: the window refreshes its totals.
  void totalsChanged();

private:
  class Watcher;
  // Head notifications are followed on the next pass of the event loop:
  // the grids' own reads move the cursor meanwhile and put it back.
  void ScheduleFollow(bool changed);
  void OnZzHeadChange();
  // Evaluates the current action again, the item grid staying where it was.
  void RecalcGoodsFree();
  void xgZzBodyKeyDown(QKeyEvent* event, bool* handled);
  void butZzRefreshClick();

  TMainDM& dm_;
  DataGrid* xgZzHead_;
  DataGrid* xgZzBody_;
  DataGrid* xgZzGift_;
  QPlainTextEdit* meZzDescr_;
  QLabel* lZzCondition_;
  QLabel* lZzGoodsFreeLimit_;
  QLabel* lZzGoodsFreeTotal_;
  QLabel* lZzGoodsFreeStatus_;
  QPushButton* butZzRefresh_;
  std::unique_ptr<Watcher> watcher_;
  // While set, the head's row changes are not followed (the evaluation
  // itself writes the head row).
  bool headDetached_ = false;
  bool followQueued_ = false, headChanged_ = false;
  int64_t shownRID_ = -1;
};

} // namespace tonvel
