/*
 * Builds the goods-free helper page. It holds a grid of action heads with a description, a grid of
 * counted goods with a condition caption, a grid of gifts, and a state bar with a refresh button.
 * A Watcher observes vtGoodsFree and, on a scroll or a data change seen in browse state, queues a
 * follow through ScheduleFollow. The queued call runs OnZzHeadChange only when the head data
 * changed or its current RID differs from the one shown. OnZzHeadChange shows the description and
 * condition, then RecalcGoodsFree has the data module evaluate the action while headDetached_
 * silences the watcher. It then restores the item grid's row, rereads the gifts and shows limit,
 * total and status. Enter on an item opens the item dialog on the matching product and evaluates
 * again.
 */
#include "ui/goods/GoodsFreeHelperPage.h"

#include "client/catalogue/ActionRules.h"
#include "client/core/TMainDM.h"
#include "ui/goods/ActionPageParts.h"
#include "ui/goods/EditItemWindow.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tonvel {

using namespace HelperPages;

// Registers on vtGoodsFree for the watcher's lifetime and unregisters in its destructor, so
// notifications stop before the page goes.
class GoodsFreeHelperPage::Watcher final : public TDataSetObserver {
public:
  explicit Watcher(GoodsFreeHelperPage& page) : page_(page) { page_.dm_.vtGoodsFree.AddObserver(this); }
  ~Watcher() override { page_.dm_.vtGoodsFree.RemoveObserver(this); }
  void DataSetNotify(TCustomMemTable& table, TDataNotification what) override {
    // Only cursor moves and whole-table changes matter; every other notification is dropped.
    if (what != TDataNotification::dnScrolled && what != TDataNotification::dnDataSetChanged) return;
    // Rows being edited, and the head rows written by the page's own evaluation, are not followed.
    if (table.State() != TDataSetState::dsBrowse || page_.headDetached_) return;
    page_.ScheduleFollow(what == TDataNotification::dnDataSetChanged);
  }

private:
  GoodsFreeHelperPage& page_;
};

GoodsFreeHelperPage::GoodsFreeHelperPage(TMainDM& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName("TabHelperZZ");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);
  layout->addWidget(PageHeader("lZzHeader",
                                "V tomto formuláři vidíte seznam platných akcí typu \"Zboží zdarma\". Horní okno "
                                "zobrazuje hlavičky akcí a popis, prostřední okno jejich položky a spodní okno "
                                "seznam dárků (zboží zdarma).",
                                this));
  xgZzHead_ = ActionGrid(dm_, "xgZzHead", dm_.vtGoodsFree, 5, this);
  xgZzHead_->setAccessibleName("Akce zboží zdarma");
  layout->addWidget(xgZzHead_, 3);
  meZzDescr_ = DescriptionMemo("meZzDescr", this);
  layout->addWidget(meZzDescr_);

  auto* bodyCaption = new QHBoxLayout;
  bodyCaption->addWidget(Caption("lZzBody", "Seznam akčního zboží (Enter pro zadání množství):", this));
  bodyCaption->addSpacing(16);
  lZzCondition_ = Caption("lZzCondition", "", this);
  SetLabel(lZzCondition_, "Akce platí pro odběr...", UiColor::Blue, false);
  bodyCaption->addWidget(lZzCondition_, 1);
  layout->addLayout(bodyCaption);
  xgZzBody_ = ItemGrid(dm_, "xgZzBody", dm_.vtGoodsFreeItem, 7, 10, false, this);
  xgZzBody_->setAccessibleName("Zboží, které se započítává");
  layout->addWidget(xgZzBody_, 4);

  layout->addWidget(Caption("lZzGift", "Seznam dárků (zboží zdarma):", this));
  xgZzGift_ = ActionGrid(dm_, "xgZzGift", dm_.vtGoodsFreeGift, 5, this);
  xgZzGift_->setAccessibleName("Zboží zdarma");
  layout->addWidget(xgZzGift_, 2);

  const ActionStateBar bar = BuildActionStateBar(layout, "lZzGoodsFreeLimit", "lZzGoodsFreeTotal",
                                                 "lZzGoodsFreeStatus", "butZzRefresh", this);
  lZzGoodsFreeLimit_ = bar.limit;
  lZzGoodsFreeTotal_ = bar.total;
  lZzGoodsFreeStatus_ = bar.status;
  butZzRefresh_ = bar.refresh;

  connect(xgZzBody_, &DataGrid::keyPressed, this, &GoodsFreeHelperPage::xgZzBodyKeyDown);
  connect(butZzRefresh_, &QPushButton::clicked, this, &GoodsFreeHelperPage::butZzRefreshClick);
  watcher_ = std::make_unique<Watcher>(*this);
}

// Defined here rather than in the header because unique_ptr<Watcher> needs Watcher complete where
// it is destroyed.
GoodsFreeHelperPage::~GoodsFreeHelperPage() = default;

void GoodsFreeHelperPage::Activate() {
  dm_.GoodsFreeInit();
  OnZzHeadChange();
  xgZzBody_->setFocus();
}

// Several notifications before the event loop runs collapse into one follow. The "changed" flags
// are OR-ed so that a data change followed by a plain scroll is still treated as a change.
void GoodsFreeHelperPage::ScheduleFollow(bool changed) {
  headChanged_ = headChanged_ || changed;
  if (followQueued_) return;
  followQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        followQueued_ = false;
        // Taken and cleared together, so the next batch of notifications starts afresh.
        const bool changed = std::exchange(headChanged_, false);
        TMemTable& head = dm_.vtGoodsFree;
        // When the head is still being edited the follow is dropped; followQueued_ is already
        // false, so the next notification queues another.
        if (head.Active() && head.State() != TDataSetState::dsBrowse) return;
        // -1 for an inactive or empty head matches shownRID_'s empty value, so an empty table
        // triggers a refresh only on a data change.
        const int64_t rid = head.Active() && head.HasCurrentRecord() ? head.FieldByName("RID").AsLargeInt() : -1;
        // A mere look of a grid at the rows leaves the action where it was.
        if (changed || rid != shownRID_) OnZzHeadChange();
      },
      Qt::QueuedConnection);
}

// Without a current head the texts are cleared and shownRID_ set to -1, so the next real row is
// always shown.
void GoodsFreeHelperPage::OnZzHeadChange() {
  TMemTable& head = dm_.vtGoodsFree;
  if (!head.Active() || !head.HasCurrentRecord()) {
    meZzDescr_->clear();
    lZzCondition_->clear();
    shownRID_ = -1;
    return;
  }
  shownRID_ = head.FieldByName("RID").AsLargeInt();
  meZzDescr_->setPlainText(Q(head.FieldByName("Descr").AsString()));
  std::string condition;
  try {
    condition = dm_.GetGoodsFreeDesc();
  } catch (const std::exception&) {
    condition.clear();  // an action in an unknown unit: no condition text
  }
  lZzCondition_->setText(Q(condition));
  // Every newly shown action is evaluated at once, so the state bar never shows a previous
  // action's figures.
  RecalcGoodsFree();
}

void GoodsFreeHelperPage::RecalcGoodsFree() {
  TMemTable& head = dm_.vtGoodsFree;
  TMemTable& items = dm_.vtGoodsFreeItem;
  if (!head.Active() || !head.HasCurrentRecord()) return;
  // The item row is remembered by bookmark, and only when there is one, so the evaluation's cursor
  // moves do not lose the user's place.
  const TBookmark bm = items.HasCurrentRecord() ? items.GetBookmark() : TBookmark();
  // Controls are disabled so the item grid does not follow each row the evaluation passes through.
  items.DisableControls();
  headDetached_ = true;
  try {
    dm_.GoodsFreeRecalc();
  } catch (...) {
    headDetached_ = false;
    items.EnableControls();
    throw;
  }
  headDetached_ = false;
  // A bookmark whose row no longer exists is skipped, and the cursor stays where the evaluation
  // left it.
  if (!bm.empty() && items.BookmarkValid(bm)) items.GotoBookmark(bm);
  items.EnableControls();
  // The gifts' quantities follow the hits just counted.
  Reread(dm_.vtGoodsFreeGift);

  const int32_t flags = head.FieldByName("Flags").AsInteger();
  std::string unit;
  try {
    // A by-value action counts in EUR, any other in the action's sale unit. A unit that cannot be
    // read leaves the unit text empty.
    unit = HasActionFlag(flags, GoodsFreeByValue) ? "EUR" : dm_.GetGoodsFreeSaleUnit(true);
  } catch (const std::exception&) {
    unit.clear();
  }
  ShowActionState(lZzGoodsFreeLimit_, lZzGoodsFreeTotal_, lZzGoodsFreeStatus_, head.FieldByName("Qty").AsCurrency(),
                  head.FieldByName("Total").AsCurrency(), unit, head.FieldByName("Status").AsInteger(),
                  "V tento okamžik podmínky akce splňujete! Dárek Vám bude přiznán.",
                  "Bohužel, momentálně nesplňujete podmínky akce, dárek Vám nebude přiznán.");
}

// Enter is claimed even without a current item, so the grid never handles it itself.
void GoodsFreeHelperPage::xgZzBodyKeyDown(QKeyEvent* event, bool* handled) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return;
  *handled = true;
  TMemTable& item = dm_.vtGoodsFreeItem;
  if (!item.HasCurrentRecord()) return;
  // vtProduct is moved to the item's Cis first, because the item dialog writes the product view's
  // current row.
  if (!dm_.SyncProduct(item.FieldByName("Cis").AsInteger(), true)) return;
  // Only a confirmed dialog leads to a new evaluation and a totals refresh in the window.
  if (!EditItem(dm_, *xgZzBody_, &dm_.vtProduct, EditItemMode::GoodsFreeItem, window())) return;
  RecalcGoodsFree();
  emit totalsChanged();
}

// The focus goes to the head grid before re-initialising, then the current head is shown and
// evaluated again.
void GoodsFreeHelperPage::butZzRefreshClick() {
  xgZzHead_->setFocus();
  dm_.GoodsFreeInit();
  OnZzHeadChange();
}

} // namespace tonvel
