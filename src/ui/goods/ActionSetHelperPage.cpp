/*
 * Shows the valid action sets in three linked grids (heads, sale levels and items), with the
 * head's description and a bar giving the current level's limit, counted amount and status. A
 * Watcher observes the head and level tables and hands each change to ScheduleFollow, which reacts
 * on a later pass of the event loop. OnAsHeadChange refills the description. For a set that wasn't
 * shown before, it also resets the levels and goes on to OnAsSaleChange, which rewrites the bar
 * and rereads the items only when the shown level differs. Enter on an item edits its quantity
 * through EditItem and then recalculates the order; the refresh button recalculates it too.
 */
#include "ui/goods/ActionSetHelperPage.h"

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

// Row changes of the head and level tables while the user browses them.
class ActionSetHelperPage::Watcher final : public TDataSetObserver {
public:
  // Registers on both tables when constructed and unregisters in the destructor, so notifications
  // stop once watcher_ is destroyed.
  explicit Watcher(ActionSetHelperPage& page) : page_(page) {
    page_.dm_.vtActionSet.AddObserver(this);
    page_.dm_.vtActionSetSale.AddObserver(this);
  }
  ~Watcher() override {
    page_.dm_.vtActionSet.RemoveObserver(this);
    page_.dm_.vtActionSetSale.RemoveObserver(this);
  }
  void DataSetNotify(TCustomMemTable& table, TDataNotification what) override {
    // Only cursor moves and whole-data changes are followed; every other notification is ignored.
    if (what != TDataNotification::dnScrolled && what != TDataNotification::dnDataSetChanged) return;
    // A notification from the head table marks the head as pending; one from the level table marks
    // the level.
    page_.ScheduleFollow(&table == &page_.dm_.vtActionSet);
  }

private:
  ActionSetHelperPage& page_;
};

ActionSetHelperPage::ActionSetHelperPage(TMainDM& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
  setObjectName("TabHelperAS");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);
  layout->addWidget(PageHeader("lAsHeader",
                                "V tomto formuláři vidíte seznam platných akcí typu \"Akční sada\". Horní okno "
                                "zobrazuje hlavičky akcí a popis, prostřední okno jejich varianty a spodní okno "
                                "jejich položky.",
                                this));
  xgAsHead_ = ActionGrid(dm_, "xgAsHead", dm_.vtActionSet, 5, this);
  xgAsHead_->setAccessibleName("Akční sady");
  layout->addWidget(xgAsHead_, 3);
  meAsDescr_ = DescriptionMemo("meAsDescr", this);
  layout->addWidget(meAsDescr_);

  layout->addWidget(Caption("lAsSale", "Příslušné slevové hladiny:", this));
  xgAsSale_ = ActionGrid(dm_, "xgAsSale", dm_.vtActionSetSale, 1, this);
  xgAsSale_->setAccessibleName("Slevové hladiny");
  layout->addWidget(xgAsSale_, 2);

  layout->addWidget(Caption("lAsBody", "Seznam akčního zboží (Enter pro zadání množství):", this));
  // setPrices is true, so every item price in this grid gets the set-price background.
  xgAsBody_ = ItemGrid(dm_, "xgAsBody", dm_.vtActionSetItem, 7, 11, true, this);
  xgAsBody_->setAccessibleName("Akční zboží");
  layout->addWidget(xgAsBody_, 4);

  const ActionStateBar bar =
      BuildActionStateBar(layout, "lAsActionLimit", "lAsActionTotal", "lAsActionStatus", "butAsRefresh", this);
  lAsActionLimit_ = bar.limit;
  lAsActionTotal_ = bar.total;
  lAsActionStatus_ = bar.status;
  butAsRefresh_ = bar.refresh;

  connect(xgAsBody_, &DataGrid::keyPressed, this, &ActionSetHelperPage::xgAsBodyKeyDown);
  connect(butAsRefresh_, &QPushButton::clicked, this, &ActionSetHelperPage::butAsRefreshClick);
  // Created only after every widget exists, because following a notification writes to the memo
  // and the labels.
  watcher_ = std::make_unique<Watcher>(*this);
  // shownSetRID_ starts at -1, so any current head counts as new: the levels are reset and
  // OnAsSaleChange runs, which fills the whole page in one call.
  OnAsHeadChange();
}

ActionSetHelperPage::~ActionSetHelperPage() = default;

void ActionSetHelperPage::Activate() {
  // Recalculates first, so that the description and the bar reflect the current order.
  dm_.RecalcOrder(false, true, true);
  OnAsHeadChange();
  OnAsSaleChange();
  xgAsBody_->setFocus();
}

// Notifications that arrive before the queued call runs are merged: the pending flags add up, and
// followQueued_ stops a second call from being queued. For example, a level scroll followed by a
// head scroll gives one call that runs both handlers.
void ActionSetHelperPage::ScheduleFollow(bool head) {
  (head ? headPending_ : salePending_) = true;
  if (followQueued_) return;
  followQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        followQueued_ = false;
        // The flags are cleared before the handlers run, so a notification the handlers cause
        // queues a new pass instead of being lost.
        const bool head = std::exchange(headPending_, false);
        const bool sale = std::exchange(salePending_, false);
        if (head) OnAsHeadChange();
        // The head goes first, because a new set resets the levels. A second OnAsSaleChange for
        // the same level stops at the shownLevel_ check.
        if (sale) OnAsSaleChange();
      },
      Qt::QueuedConnection);
}

void ActionSetHelperPage::OnAsHeadChange() {
  TMemTable& head = dm_.vtActionSet;
  // Nothing is read while the head is in any state other than browsing.
  if (head.Active() && head.State() != TDataSetState::dsBrowse) return;
  if (!head.Active() || !head.HasCurrentRecord()) {
    meAsDescr_->clear();
    // -1 forgets the shown set, so the next current head counts as a new one.
    shownSetRID_ = -1;
    return;
  }
  meAsDescr_->setPlainText(Q(head.FieldByName("Descr").AsString()));
  // Only another set starts on its best level; a recalculation of the same
  // set keeps the level and item the user is on.
  const int64_t rid = head.FieldByName("RID").AsLargeInt();
  if (rid == shownSetRID_) return;
  shownSetRID_ = rid;
  // The levels are reset for the new set before the level is shown directly below.
  dm_.ActionSetResetSale();
  OnAsSaleChange();
}

void ActionSetHelperPage::OnAsSaleChange() {
  TMemTable& sale = dm_.vtActionSetSale;
  if (sale.Active() && sale.State() != TDataSetState::dsBrowse) return;
  // A level without a current head also clears the bar.
  if (!sale.Active() || !sale.HasCurrentRecord() || !dm_.vtActionSet.HasCurrentRecord()) {
    lAsActionLimit_->clear();
    lAsActionTotal_->clear();
    lAsActionStatus_->clear();
    shownLevel_.clear();
    return;
  }
  const int32_t flags = dm_.vtActionSet.FieldByName("Flags").AsInteger();
  std::string unit;
  try {
    // Sets flagged SetByValue count in EUR. Any other set asks the data module for its sale unit,
    // which may throw.
    unit = HasActionFlag(flags, SetByValue) ? "EUR" : dm_.GetActionSetSaleUnit(true);
  } catch (const std::exception&) {
    unit.clear();  // an unknown sale unit: the numbers still show
  }
  const Currency total = sale.FieldByName("Total").AsCurrency();
  const int32_t status = sale.FieldByName("Status").AsInteger();
  ShowActionState(lAsActionLimit_, lAsActionTotal_, lAsActionStatus_, sale.FieldByName("Qty").AsCurrency(), total,
                  unit, status, "V tento okamžik podmínky akce splňujete! Akční cena Vám bude přiznána.",
                  "Bohužel, momentálně nesplňujete podmínky akce, akční cena Vám nebude přiznána.");
  // The items' set prices depend on the level.
  const std::string level = std::to_string(dm_.vtActionSet.FieldByName("RID").AsLargeInt()) + "/" +
                            std::to_string(sale.RecNo()) + "/" + std::to_string(status) + "/" + total.toString();
  if (level == shownLevel_) return;
  shownLevel_ = level;
  // Reread keeps the item the user is on.
  Reread(dm_.vtActionSetItem);
}

void ActionSetHelperPage::xgAsBodyKeyDown(QKeyEvent* event, bool* handled) {
  // Other keys are left to the grid. Enter is consumed even when no edit follows.
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return;
  *handled = true;
  TMemTable& item = dm_.vtActionSetItem;
  if (!item.HasCurrentRecord()) return;
  // The product must sync, because vtProduct is what EditItem is given below.
  if (!dm_.SyncProduct(item.FieldByName("Cis").AsInteger(), true)) return;
  // A cancelled or failed edit leaves the order untouched.
  if (!EditItem(dm_, *xgAsBody_, &dm_.vtProduct, EditItemMode::ActionSetItem, window())) return;
  // The current head and item are stored in the data module's bookmarks before RecalcOrder runs.
  dm_.ActionSetBM = dm_.vtActionSet.GetBookmark();
  dm_.ActionSetItemBM = item.GetBookmark();
  dm_.RecalcOrder(false, true, true);
  emit totalsChanged();
}

void ActionSetHelperPage::butAsRefreshClick() {
  xgAsHead_->setFocus();
  dm_.RecalcOrder(false, true, true);
}

} // namespace tonvel
