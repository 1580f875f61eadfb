/*
 * Builds the action-set page: three grids over the data module's head, sale-level and item tables,
 * a read-only description box and three status labels. A Watcher observing the head and level
 * tables queues at most one follow-up per event-loop turn. That follow-up updates the description,
 * resets the level when another set is reached, refreshes the labels and rereads the items when
 * the shown level changes. Enter on the item grid edits the item, recalculates the order and emits
 * totalsChanged.
 */
#include "ui/ActionSetHelperPage.h"

#include "client/catalogue/ActionRules.h"
#include "client/core/TMainDM.h"
#include "common/LocaleText.h"
#include "common/TextCase.h"
#include "ui/CatalogueGrid.h"
#include "ui/EditItemWindow.h"
#include "ui/UiText.h"
#include "ui/widgets/DataGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tonvel {

// ---------------------------------------------------------------- shared

namespace HelperPages {

// The object name is set only when name is non-null.
QLabel* Caption(const char* name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  if (name) l->setObjectName(name);
  return l;
}

void SetLabel(QLabel* label, const QString& text, const QColor& color, bool bold) {
  // Room for the last accented capital of a bold text.
  label->setContentsMargins(0, 0, 6, 0);
  label->setText(text);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, color);
  label->setPalette(p);
  QFont f = label->font();
  f.setBold(bold);
  label->setFont(f);
}

// Returns the default style when the view has no Cis field or the product link can't be synced.
// Only the Cena, Mnoz and ValidQty fields get styled. The price background is set when setPrices
// is true or the product's price type is fptActionSet. A negative packaging result leaves the
// quantity background unchanged.
TCellStyle ItemCellStyle(TMainDM& dm, TCustomMemTable& view, std::string_view field, bool setPrices) {
  TCellStyle style;
  const TField* cis = view.FindField("Cis");
  if (!cis || !dm.SyncProductLink(cis->AsInteger(), true, false, false)) return style;
  const TZbo& z = dm.Zbo;
  if (SameText(field, "Cena")) {
    style.foreground = 0x0000FF;
    if (setPrices || z.PriceType == fptActionSet) style.background = 0xE0FFFF;
  } else if (SameText(field, "Mnoz")) {
    style.bold = true;
    if (z.Mnoz > z.Disp) style.foreground = 0xFF0000;
    const int64_t packaging = PackagingBackground(z);
    if (packaging >= 0) style.background = packaging;
  } else if (SameText(field, "ValidQty")) {
    style.bold = true;
    if (z.Mnoz > 0) style.background = 0xE0FFFF;
  }
  return style;
}

// Only state asReached counts as reached. Any other state shows missedText in red and leaves the
// counted total black.
void ShowActionState(QLabel* limit, QLabel* total, QLabel* status, Currency need, Currency counted,
                     const std::string& unit, int32_t state, const char* reachedText, const char* missedText) {
  const bool reached = state == asReached;
  SetLabel(limit, QString("Limit pro nárok: %1 %2").arg(Q(FormatNumber(need, 0)), Q(unit)), UiColor::Blue, true);
  SetLabel(total, QString("Započitatelné množství: %1 %2").arg(Q(FormatNumber(counted, 0)), Q(unit)),
           reached ? UiColor::Green : QColor(Qt::black), true);
  SetLabel(status, reached ? reachedText : missedText, reached ? UiColor::Green : UiColor::Red, true);
}

// An inactive table is left alone. Otherwise the current row is remembered by bookmark across
// SyncMaster and restored only while that bookmark is still valid, so the user keeps their place.
void Reread(TCustomMemTable& table) {
  if (!table.Active()) return;
  const TBookmark bm = table.HasCurrentRecord() ? table.GetBookmark() : TBookmark();
  table.SyncMaster(false);
  if (!bm.empty() && table.BookmarkValid(bm)) table.GotoBookmark(bm);
}

} // namespace HelperPages

using namespace HelperPages;

// Row changes of the head and level tables while the user browses them.
class ActionSetHelperPage::Watcher final : public TDataSetObserver {
public:
  // Observes both tables for exactly the Watcher's lifetime, which the page's unique_ptr bounds.
  explicit Watcher(ActionSetHelperPage& page) : page_(page) {
    page_.dm_.vtActionSet.AddObserver(this);
    page_.dm_.vtActionSetSale.AddObserver(this);
  }
  ~Watcher() override {
    page_.dm_.vtActionSet.RemoveObserver(this);
    page_.dm_.vtActionSetSale.RemoveObserver(this);
  }
  void DataSetNotify(TCustomMemTable& table, TDataNotification what) override {
    // Only scrolls and whole-dataset changes trigger a follow-up; every other notification is
    // ignored.
    if (what != TDataNotification::dnScrolled && what != TDataNotification::dnDataSetChanged) return;
    // true when the head table sent it; the only other observed table is the level table.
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
  auto* header = Caption("lAsHeader",
                         "V tomto formuláři vidíte seznam platných akcí typu \"Akční sada\". Horní okno zobrazuje "
                         "hlavičky akcí a popis, prostřední okno jejich varianty a spodní okno jejich položky.",
                         this);
  header->setWordWrap(true);
  SetLabel(header, header->text(), UiColor::Green, true);
  layout->addWidget(header);

  xgAsHead_ = new DataGrid(this);
  xgAsHead_->setObjectName("xgAsHead");
  xgAsHead_->setupGrid(dm_.vtActionSet, DataGrid::Mode::RowSelect);
  xgAsHead_->buildGridColumns();
  xgAsHead_->addImageColumn("BMP_Akce", "[A]", "", 4, 5);
  UseDataModuleImages(dm_, *xgAsHead_);
  layout->addWidget(xgAsHead_, 3);

  meAsDescr_ = new QPlainTextEdit(this);
  meAsDescr_->setObjectName("meAsDescr");
  meAsDescr_->setReadOnly(true);
  meAsDescr_->setFocusPolicy(Qt::NoFocus);
  meAsDescr_->setFixedHeight(meAsDescr_->fontMetrics().lineSpacing() * 3 + 12);
  layout->addWidget(meAsDescr_);

  layout->addWidget(Caption("lAsSale", "Příslušné slevové hladiny:", this));
  xgAsSale_ = new DataGrid(this);
  xgAsSale_->setObjectName("xgAsSale");
  xgAsSale_->setupGrid(dm_.vtActionSetSale, DataGrid::Mode::RowSelect);
  xgAsSale_->buildGridColumns();
  xgAsSale_->addImageColumn("BMP_Akce", "[A]", "", 4, 1);
  UseDataModuleImages(dm_, *xgAsSale_);
  layout->addWidget(xgAsSale_, 2);

  layout->addWidget(Caption("lAsBody", "Seznam akčního zboží (Enter pro zadání množství):", this));
  xgAsBody_ = new DataGrid(this);
  xgAsBody_->setObjectName("xgAsBody");
  xgAsBody_->setupGrid(dm_.vtActionSetItem, DataGrid::Mode::ReadOnly);
  xgAsBody_->buildGridColumns();
  xgAsBody_->addImageColumn("BMP_Stav", "[S]", "", 4, 7);
  xgAsBody_->addImageColumn("BMP_Akce", "[A]", "", 4, 11);
  UseDataModuleImages(dm_, *xgAsBody_);
  // setPrices is true here, so price cells on this page always get the highlight background.
  xgAsBody_->tableModel()->setStyleHandler([this](TCustomMemTable& view, std::string_view field) {
    return ItemCellStyle(dm_, view, field, true);
  });
  layout->addWidget(xgAsBody_, 4);

  auto* bottom = new QHBoxLayout;
  lAsActionLimit_ = Caption("lAsActionLimit", "", this);
  SetLabel(lAsActionLimit_, "Limit pro nárok:", UiColor::Blue, true);
  lAsActionTotal_ = Caption("lAsActionTotal", "", this);
  SetLabel(lAsActionTotal_, "Započitatelné množství:", Qt::black, true);
  lAsActionStatus_ = Caption("lAsActionStatus", "", this);
  SetLabel(lAsActionStatus_, "V tento okamžik podmínky akce splňujete!", Qt::black, true);
  butAsRefresh_ = new QPushButton("Přepočítat", this);
  butAsRefresh_->setObjectName("butAsRefresh");
  butAsRefresh_->setAutoDefault(false);
  bottom->addWidget(lAsActionLimit_);
  bottom->addSpacing(24);
  bottom->addWidget(lAsActionTotal_);
  bottom->addSpacing(24);
  bottom->addWidget(lAsActionStatus_, 1);
  bottom->addWidget(butAsRefresh_);
  layout->addLayout(bottom);

  connect(xgAsBody_, &DataGrid::keyPressed, this, &ActionSetHelperPage::xgAsBodyKeyDown);
  connect(butAsRefresh_, &QPushButton::clicked, this, &ActionSetHelperPage::butAsRefreshClick);
  // Created after every widget the follow-up touches. OnAsHeadChange then shows the current set at
  // once instead of waiting for a notification.
  watcher_ = std::make_unique<Watcher>(*this);
  OnAsHeadChange();
}

ActionSetHelperPage::~ActionSetHelperPage() = default;

void ActionSetHelperPage::Activate() {
  // Recalculates first, so the head and level updates below read the fresh totals and states.
  dm_.RecalcOrder(false, true, true);
  OnAsHeadChange();
  OnAsSaleChange();
  xgAsBody_->setFocus();
}

// Coalesces bursts. A head scroll followed by a level scroll before the event loop runs sets both
// flags but queues one call. That call runs OnAsHeadChange before OnAsSaleChange, so a new set's
// level reset happens before the labels are filled.
void ActionSetHelperPage::ScheduleFollow(bool head) {
  (head ? headPending_ : salePending_) = true;
  if (followQueued_) return;
  followQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        followQueued_ = false;
        const bool head = std::exchange(headPending_, false);
        const bool sale = std::exchange(salePending_, false);
        if (head) OnAsHeadChange();
        if (sale) OnAsSaleChange();
      },
      Qt::QueuedConnection);
}

void ActionSetHelperPage::OnAsHeadChange() {
  TMemTable& head = dm_.vtActionSet;
  // While the head row is being edited (state other than dsBrowse) nothing changes. An inactive
  // table falls through to clearing.
  if (head.Active() && head.State() != TDataSetState::dsBrowse) return;
  if (!head.Active() || !head.HasCurrentRecord()) {
    meAsDescr_->clear();
    // -1 means no set shown, so the next set with a current record counts as another set.
    shownSetRID_ = -1;
    return;
  }
  meAsDescr_->setPlainText(Q(head.FieldByName("Descr").AsString()));
  // Only another set starts on its best level; a recalculation of the same
  // set keeps the level and item the user is on.
  const int64_t rid = head.FieldByName("RID").AsLargeInt();
  if (rid == shownSetRID_) return;
  shownSetRID_ = rid;
  // OnAsSaleChange is called directly so the labels and items follow the level chosen by the reset
  // in this same pass.
  dm_.ActionSetResetSale();
  OnAsSaleChange();
}

void ActionSetHelperPage::OnAsSaleChange() {
  TMemTable& sale = dm_.vtActionSetSale;
  // Like the head, a level row under edit is left as shown.
  if (sale.Active() && sale.State() != TDataSetState::dsBrowse) return;
  // The labels are cleared when there is no current head record as well, because the unit and key
  // below read the head's fields.
  if (!sale.Active() || !sale.HasCurrentRecord() || !dm_.vtActionSet.HasCurrentRecord()) {
    lAsActionLimit_->clear();
    lAsActionTotal_->clear();
    lAsActionStatus_->clear();
    // Clearing the key makes the next level with data reread the items even if it matches the one
    // before.
    shownLevel_.clear();
    return;
  }
  const int32_t flags = dm_.vtActionSet.FieldByName("Flags").AsInteger();
  std::string unit;
  try {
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
  // The key joins the head RID, the level's row number, its status and its total. For set 12 on
  // level row 2 it starts with "12/2/". The items are reread only when a part changes, so repeated
  // notifications about the same level cost nothing.
  if (level == shownLevel_) return;
  shownLevel_ = level;
  Reread(dm_.vtActionSetItem);
}

// Enter is marked handled even when nothing follows; other keys go on to the grid. The steps run
// in order: product sync, then the edit. A failure or cancel stops before the recalculation and
// before totalsChanged.
void ActionSetHelperPage::xgAsBodyKeyDown(QKeyEvent* event, bool* handled) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return;
  *handled = true;
  TMemTable& item = dm_.vtActionSetItem;
  if (!item.HasCurrentRecord()) return;
  if (!dm_.SyncProduct(item.FieldByName("Cis").AsInteger(), true)) return;
  if (!EditItem(dm_, *xgAsBody_, &dm_.vtProduct, EditItemMode::ActionSetItem, window())) return;
  // The current set and item bookmarks are stored on the data module before RecalcOrder runs.
  dm_.ActionSetBM = dm_.vtActionSet.GetBookmark();
  dm_.ActionSetItemBM = item.GetBookmark();
  dm_.RecalcOrder(false, true, true);
  emit totalsChanged();
}

void ActionSetHelperPage::butAsRefreshClick() {
  // Focus moves to the head grid before the recalculation.
  xgAsHead_->setFocus();
  dm_.RecalcOrder(false, true, true);
}

} // namespace tonvel
