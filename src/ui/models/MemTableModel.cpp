/*
 * Adapts a memory-table view to Qt's table model. The table's notifications only set atomic dirty
 * flags through Observer and post one queued sync. On the model's thread, sync rebuilds the
 * columns, adjusts the row count or repaints the current row, then reports cursor moves. Cells are
 * read lazily: data() asks cachedRow, which reads a whole row during a temporary cursor move by
 * Positioned and keeps it in a bounded cache. Reads that are refused set missedReads_, and a timer
 * retries them.
 */
#include "ui/models/MemTableModel.h"

#include "common/TextCase.h"
#include "store/FieldDisplayText.h"
#include "store/TMemTable.h"

#include <QDate>
#include <QDateTime>
#include <QMetaObject>
#include <QTime>
#include <QTimer>

#include <algorithm>

namespace tonvel {

namespace {

// Enough rows for a few screens of a grid; the oldest are forgotten first.
constexpr size_t RowCacheSize = 512;
// How soon cells that could not be read are asked for again.
constexpr int RetryMs = 100;

// One freeze state shared by all models. setFrozen flips it and wakes every model listed in
// Models().
std::atomic<bool> gFrozen{false};
// Every live model, for unfreezing (GUI thread only).
std::vector<MemTableModel*>& Models() {
  // A function-local static, built on first use.
  static std::vector<MemTableModel*> models;
  return models;
}

// Decides right alignment in data().
bool IsNumeric(TFieldType t) {
  switch (t) {
  case ftSmallint:
  case ftInteger:
  case ftLargeint:
  case ftByte:
  case ftWord:
  case ftFloat:
  case ftCurrency:
  case ftAutoInc: return true;
  default: return false;
  }
}

// Converts a field value for EditRole. Null becomes an invalid QVariant, currency a double, a
// date-time a QDateTime built from its decoded parts, and bytes a QByteArray.
QVariant RawValue(const TField& field) {
  const Variant v = field.Value();
  switch (v.kind()) {
  case Variant::Kind::Null: return {};
  case Variant::Kind::Bool: return v.asBool();
  case Variant::Kind::Int: return static_cast<qlonglong>(v.asInt());
  case Variant::Kind::Float: return v.asFloat();
  case Variant::Kind::Currency: return v.asCurrency().toDouble();
  case Variant::Kind::DateTime: {
    const DateParts p = v.asDateTime().decode();
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.millisecond));
  }
  case Variant::Kind::String: return QString::fromStdString(v.asString());
  case Variant::Kind::Bytes: {
    const std::vector<uint8_t> b = v.asBytes();
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
  }
  }
  return {};
}

// Reads one row through the view's own cursor and puts the cursor back
// where the user left it, Eof/Bof included.
class Positioned {
public:
  // RecNo is 1-based and model rows are 0-based, so row 4 is record 5. The cursor moves only when
  // it is elsewhere; otherwise the destructor has nothing to restore.
  Positioned(TCustomMemTable& view, int row) : view_(view) {
    origRecNo_ = view.RecNo();
    wasEof_ = view.Eof();
    wasBof_ = view.Bof();
    if (origRecNo_ != row + 1) {
      view.SetRecNo(row + 1);
      moved_ = true;
    }
  }
  ~Positioned() {
    if (!moved_) return;
    try {
      if (origRecNo_ > 0) view_.SetRecNo(origRecNo_);
      // SetRecNo alone cannot recreate Bof or Eof. One step before the first record or past the
      // last one sets that state again.
      if (wasBof_ && origRecNo_ <= 1) view_.Prior();
      if (wasEof_ && origRecNo_ >= view_.RecordCount()) view_.Next();
    } catch (const std::exception&) {
      // The view refuses to move (a handler failed): it stays where it is.
    }
  }
  Positioned(const Positioned&) = delete;
  Positioned& operator=(const Positioned&) = delete;

private:
  TCustomMemTable& view_;
  int origRecNo_ = 0;
  bool wasEof_ = false, wasBof_ = false, moved_ = false;
};

// Raises a bool for its own lifetime and lowers it when the scope ends, also on an exception. It
// guards reading_, syncing_ and settingCurrent_.
class ReadingFlag {
public:
  explicit ReadingFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~ReadingFlag() { flag_ = false; }
  ReadingFlag(const ReadingFlag&) = delete;
  ReadingFlag& operator=(const ReadingFlag&) = delete;

private:
  bool& flag_;
};

} // namespace

// Receives the table's notifications; they may arrive on a worker thread,
// so it only marks what changed and lets the model's thread catch up.
class MemTableModel::Observer final : public TDataSetObserver {
public:
  explicit Observer(MemTableModel& model) : model_(model) {}
  void DataSetNotify(TCustomMemTable&, TDataNotification what) override {
    // The model's own reads move the cursor and fill calculated fields.
    if (model_.reading_) return;
    switch (what) {
    case TDataNotification::dnScrolled:
      // A move made by setCurrentRow is not reported back to the grid as a scroll.
      if (model_.settingCurrent_) return;
      model_.scrolled_ = true;
      // Filters, ranges and status filters announce themselves only by
      // moving to the first row: the rows may be others now.
      model_.dataDirty_ = true;
      break;
    case TDataNotification::dnRecordChanged:
    // A changed record or edit state only makes sync repaint the current row.
    case TDataNotification::dnStateChanged: model_.currentDirty_ = true; break;
    case TDataNotification::dnDataSetChanged: model_.dataDirty_ = true; break;
    case TDataNotification::dnLayoutChanged: model_.layoutDirty_ = true; break;
    }
    // Every marked change ends in one queued sync; scheduleSync merges repeated calls.
    model_.scheduleSync();
  }

private:
  MemTableModel& model_;
};

MemTableModel::MemTableModel(TCustomMemTable& view, QObject* parent)
    : QAbstractTableModel(parent), view_(&view), observer_(std::make_unique<Observer>(*this)) {
  Models().push_back(this);
  view_->AddObserver(observer_.get());
  resetColumns();
  // The row count is taken here and afterwards changes only in sync or rebuildColumns. As a result
  // rowCount() stays stable between those points.
  rowCount_ = view_->RecordCount();
  lastCurrentRow_ = currentRow();
}

MemTableModel::~MemTableModel() {
  // Detached first, so the table never calls an Observer that is being destroyed.
  view_->RemoveObserver(observer_.get());
  auto& models = Models();
  models.erase(std::remove(models.begin(), models.end(), this), models.end());
}

// ---------------------------------------------------------------- columns

void MemTableModel::resetColumns() {
  columns_.clear();
  // Only a TMemTable has field extensions. Other views get the field's own width, with no minimum,
  // maximum or column hint.
  const auto* table = dynamic_cast<const TMemTable*>(view_);
  for (int i = 0; i < view_->FieldCount(); ++i) {
    TField& f = view_->Fields(i);
    if (!f.Visible()) continue;
    Column c;
    c.field = &f;
    c.fieldName = f.FieldName();
    c.title = f.DisplayLabel();
    c.widthChars = f.DisplayWidth();
    c.numeric = IsNumeric(f.DataType());
    if (const TFieldExtension* ext = table ? table->FieldsExtension().Find(f.FieldName()) : nullptr) {
      c.hint = ext->FColumnHint;
      c.minWidthChars = ext->FMinWidth;
      c.maxWidthChars = ext->FMaxWidth;
    }
    // A column is editable when its field is writable and, if a list was given, the field's name
    // appears in it (case-blind).
    c.editable = !f.ReadOnly() &&
                 (editableFields_.empty() ||
                  std::any_of(editableFields_.begin(), editableFields_.end(),
                              [&](const std::string& n) { return SameText(n, f.FieldName()); }));
    columns_.push_back(std::move(c));
  }
  // Picture columns go in after the field columns, in the order they were added. Each position
  // therefore counts the pictures already inserted. With 5 fields and positions 0 and 10, the
  // first lands at 0 and the second is clamped to 6, the end.
  for (const ImageColumnSpec& spec : imageColumns_) {
    Column c;
    c.fieldName = spec.fieldName;
    c.title = spec.title;
    c.hint = spec.hint;
    c.widthChars = 4;
    const int at = std::clamp(spec.position, 0, static_cast<int>(columns_.size()));
    columns_.insert(columns_.begin() + at, std::move(c));
  }
  // Cached rows are laid out by column index, so any change to the columns drops them.
  forgetRows();
}

void MemTableModel::rebuildColumns() {
  beginResetModel();
  resetColumns();
  // While frozen the row count is not read and keeps its old value.
  if (!gFrozen) rowCount_ = view_->RecordCount();
  endResetModel();
}

void MemTableModel::addImageColumn(std::string fieldName, std::string title, std::string hint, int position) {
  imageColumns_.push_back({std::move(fieldName), std::move(title), std::move(hint), position});
  rebuildColumns();
}

void MemTableModel::setEditableFields(std::vector<std::string> names) {
  editableFields_ = std::move(names);
  rebuildColumns();
}

void MemTableModel::setStyleHandler(StyleHandler handler) {
  styleHandler_ = std::move(handler);
  // Cached styles came from the previous handler, so every cell is read again.
  refreshAll();
}

void MemTableModel::setImageHandler(ImageHandler handler) {
  imageHandler_ = std::move(handler);
  refreshAll();
}

void MemTableModel::setHintHandler(HintHandler handler) {
  hintHandler_ = std::move(handler);
  refreshAll();
}

std::string MemTableModel::fieldName(int column) const {
  return column >= 0 && column < columnCount() ? columns_[static_cast<size_t>(column)].fieldName : std::string();
}

int MemTableModel::columnWidthChars(int column) const {
  return column >= 0 && column < columnCount() ? columns_[static_cast<size_t>(column)].widthChars : 0;
}

int MemTableModel::columnMinWidthChars(int column) const {
  return column >= 0 && column < columnCount() ? columns_[static_cast<size_t>(column)].minWidthChars : 0;
}

int MemTableModel::columnMaxWidthChars(int column) const {
  return column >= 0 && column < columnCount() ? columns_[static_cast<size_t>(column)].maxWidthChars : 0;
}

// Picture columns are the ones without a field.
bool MemTableModel::isImageColumn(int column) const {
  return column >= 0 && column < columnCount() && columns_[static_cast<size_t>(column)].field == nullptr;
}

int MemTableModel::columnOf(std::string_view name) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (SameText(columns_[i].fieldName, name)) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------- current row

int MemTableModel::currentRow() const {
  // During a read the cursor sits on the row being read, and while frozen it must not be asked. In
  // both cases the row last seen is answered.
  if (gFrozen || reading_) return lastCurrentRow_;
  return view_->HasCurrentRecord() ? view_->RecNo() - 1 : -1;
}

void MemTableModel::setCurrentRow(int row) {
  // The grid's own adjustments while the model catches up are not the user's.
  if (syncing_ || reading_ || gFrozen || row < 0 || row >= rowCount_) return;
  // The cursor is moved only in browse state, and only when the row is not already current.
  if (view_->State() != TDataSetState::dsBrowse || row == currentRow()) return;
  // Makes the observer skip the scroll notification that this move causes.
  ReadingFlag flag(settingCurrent_);
  try {
    view_->SetRecNo(row + 1);
  } catch (const std::exception&) {
    // A handler of the table failed; the cursor stays where the table left it.
  }
  // Kept so the next sync does not report this move as a cursor change.
  lastCurrentRow_ = currentRow();
}

// ---------------------------------------------------------------- frozen

void MemTableModel::setFrozen(bool frozen) {
  // exchange returns the old state. Nothing happens when the state did not change, and freezing
  // needs no more work; only unfreezing wakes the models.
  if (gFrozen.exchange(frozen) == frozen || frozen) return;
  forEachModel([](MemTableModel& m) {
    m.scheduleSync();
    // Reads that were refused while frozen are tried again.
    if (m.missedReads_) m.retryMissedReads();
  });
}

bool MemTableModel::frozen() { return gFrozen; }

void MemTableModel::forEachModel(const std::function<void(MemTableModel&)>& f) {
  // Iterates a copy, so a callback that creates or destroys a model does not break the loop.
  const std::vector<MemTableModel*> models = Models();
  for (MemTableModel* m : models) f(*m);
}

// ---------------------------------------------------------------- catching up

void MemTableModel::scheduleSync() {
  // Many notifications become one queued call. sync clears the flag first, so a change that
  // arrives during a sync posts another.
  if (syncPosted_.exchange(true)) return;
  // Queued to the model's thread, so a notification arriving on a worker thread never touches the
  // Qt model directly. By the time sync runs, the table's views are up to date.
  QMetaObject::invokeMethod(this, [this] { sync(); }, Qt::QueuedConnection);
}

void MemTableModel::sync() {
  syncPosted_ = false;
  if (gFrozen) return;  // setFrozen(false) schedules the catch-up
  // Makes setCurrentRow ignore the grid's reactions to the signals emitted below.
  ReadingFlag flag(syncing_);
  bool structural = false;
  try {
    if (layoutDirty_.exchange(false)) {
      // A layout reset covers data and current-row changes, so those flags are dropped.
      dataDirty_ = currentDirty_ = false;
      beginResetModel();
      resetColumns();
      rowCount_ = view_->RecordCount();
      endResetModel();
      structural = true;
    } else if (dataDirty_.exchange(false)) {
      currentDirty_ = false;
      forgetRows();
      const int count = view_->RecordCount();
      // Rows are only cut or added at the end, and then every cell is refreshed. For example, 10
      // rows before and 7 now removes rows 7 to 9.
      if (count < rowCount_) {
        beginRemoveRows({}, count, rowCount_ - 1);
        rowCount_ = count;
        endRemoveRows();
        structural = true;
      } else if (count > rowCount_) {
        beginInsertRows({}, rowCount_, count - 1);
        rowCount_ = count;
        endInsertRows();
        structural = true;
      }
      refreshAll();
    } else if (currentDirty_.exchange(false)) {
      const int row = currentRow();
      if (row >= 0 && row < rowCount_) {
        // Only the current row is read again. With current row 3, its cache entry is dropped and
        // cells (3,0) through (3,last) are repainted.
        cache_.erase(row);
        if (columnCount() > 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
      }
    }
  } catch (const std::exception&) {
    // The table could not be counted (closed meanwhile): show it empty.
    beginResetModel();
    rowCount_ = 0;
    forgetRows();
    endResetModel();
    structural = true;
  }
  // Consumed on every pass. A scroll is reported even when it ends on the same row, so the grid
  // follows filter changes that land on row 0 again.
  const bool scrolled = scrolled_.exchange(false);
  const int row = currentRow();
  if (scrolled || structural || row != lastCurrentRow_) {
    lastCurrentRow_ = row;
    emit currentRowChanged(row);
  }
}

void MemTableModel::retryMissedReads() {
  // One pending timer per model; later misses ride on it.
  if (retryPosted_) return;
  retryPosted_ = true;
  QTimer::singleShot(RetryMs, this, [this] {
    retryPosted_ = false;
    if (!missedReads_) return;
    // Still blocked: the timer is started again, so it polls every RetryMs until reading is
    // allowed.
    if (!canRead()) {
      retryMissedReads();
      return;
    }
    missedReads_ = false;
    // Dropping the cache and announcing every cell makes the views ask again for the cells that
    // came back empty.
    refreshAll();
  });
}

// ---------------------------------------------------------------- reading

bool MemTableModel::canRead() const {
  return !gFrozen && !reading_ && view_->Active() && !view_->ControlsDisabled();
}

void MemTableModel::refreshAll() {
  forgetRows();
  // With no rows or no columns no signal is sent, because the index range would be invalid.
  if (rowCount_ > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount_ - 1, columnCount() - 1));
}

void MemTableModel::forgetRows() const {
  cache_.clear();
  cacheOrder_.clear();
}

void MemTableModel::rememberRow(int row, CachedRow data) const {
  // Evicts rows in order of first insertion until there is room. With 512 cached, a new row drops
  // the oldest inserted one, however recently that row was used.
  if (cache_.size() >= RowCacheSize) {
    while (!cacheOrder_.empty() && cache_.size() >= RowCacheSize) {
      cache_.erase(cacheOrder_.front());
      cacheOrder_.pop_front();
    }
  }
  // The order list grows only for a new row number, so each number appears in it once.
  if (cache_.insert_or_assign(row, std::move(data)).second) cacheOrder_.push_back(row);
}

const MemTableModel::CachedRow* MemTableModel::cachedRow(int row) const {
  if (auto it = cache_.find(row); it != cache_.end()) return &it->second;
  if (!canRead()) {
    missedReads_ = true;
    // data() is const, but scheduling the retry changes the model's timer state.
    const_cast<MemTableModel*>(this)->retryMissedReads();
    return nullptr;
  }
  std::optional<CachedRow> read = readRow(row);
  // A failed read is not cached, so the next data() call tries again.
  if (!read) return nullptr;
  rememberRow(row, std::move(*read));
  return &cache_.find(row)->second;
}

std::optional<MemTableModel::CachedRow> MemTableModel::readRow(int row) const {
  TCustomMemTable& view = *view_;
  const bool browsing = view.State() == TDataSetState::dsBrowse;
  // While the view is edited only its current row (the edit buffer) can be read.
  if (!browsing && row != view.RecNo() - 1) {
    missedReads_ = true;
    const_cast<MemTableModel*>(this)->retryMissedReads();
    return std::nullopt;
  }
  // Set before Positioned moves the cursor, so the moves and the calculated fields they fill do
  // not mark the model dirty.
  ReadingFlag flag(reading_);
  try {
    std::optional<Positioned> at;
    // Only in browse state is the cursor moved. While editing, the row is the current one and is
    // read in place.
    if (browsing) at.emplace(view, row);
    CachedRow r;
    const size_t n = columns_.size();
    r.display.resize(n);
    r.edit.resize(n);
    r.style.resize(n);
    // Field columns also keep -1, meaning no picture.
    r.image.assign(n, -1);
    // An empty optional means not asked yet; readHint fills these in one at a time.
    r.hint.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const Column& c = columns_[i];
      if (c.field) {
        r.display[i] = QString::fromStdString(FieldDisplayText(*c.field));
        r.edit[i] = RawValue(*c.field);
      } else if (imageHandler_) {
        r.image[i] = imageHandler_(view, c.fieldName);
      }
      // The style handler runs for every column, picture columns included.
      if (styleHandler_) r.style[i] = styleHandler_(view, c.fieldName);
    }
    return r;
  } catch (const std::exception&) {
    // Any failure, a handler's included, drops the whole row. Positioned has already put the
    // cursor back during unwinding.
    return std::nullopt;
  }
}

QString MemTableModel::readHint(int row, int column) const {
  const Column& c = columns_[static_cast<size_t>(column)];
  const QString fallback = QString::fromStdString(c.hint);
  // Without a handler every row shows the column's own hint, and nothing is read.
  if (!hintHandler_) return fallback;
  const CachedRow* cached = cachedRow(row);
  // The row cannot be read now, so no tooltip is shown rather than a stale one.
  if (!cached) return {};
  if (const auto& known = cached->hint[static_cast<size_t>(column)]) return *known;
  // Same limits as readRow: when reading is blocked, or another row is being edited, the column's
  // own hint is shown.
  if (!canRead() || (view_->State() != TDataSetState::dsBrowse && row != view_->RecNo() - 1)) return fallback;
  QString text = fallback;
  {
    ReadingFlag flag(reading_);
    try {
      std::optional<Positioned> at;
      if (view_->State() == TDataSetState::dsBrowse) at.emplace(*view_, row);
      text = QString::fromStdString(hintHandler_(*view_, c.fieldName, c.hint));
    } catch (const std::exception&) {
      // The column's own hint stands.
    }
  }
  // Looked up again rather than through `cached`. The hint is kept only if the row is still
  // cached.
  if (auto it = cache_.find(row); it != cache_.end()) it->second.hint[static_cast<size_t>(column)] = text;
  return text;
}

// ---------------------------------------------------------------- Qt model

int MemTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCount_; }

int MemTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount_ || index.column() >= columnCount()) return {};
  const int row = index.row();
  const size_t col = static_cast<size_t>(index.column());
  const Column& c = columns_[col];
  switch (role) {
  case Qt::TextAlignmentRole:
    // Picture columns are centred; numbers are right-aligned, everything else left-aligned.
    if (!c.field) return static_cast<int>(Qt::AlignCenter);
    return static_cast<int>((c.numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  case FieldNameRole: return QString::fromStdString(c.fieldName);
  // Tooltips go through readHint, since hints are read one cell at a time rather than with the
  // row.
  case Qt::ToolTipRole: return readHint(row, index.column());
  case Qt::DisplayRole:
  case Qt::EditRole:
  case CellStyleRole:
  case ImageIndexRole: {
    const CachedRow* r = cachedRow(row);
    if (!r) return {};
    if (role == Qt::DisplayRole) return r->display[col];
    if (role == Qt::EditRole) return r->edit[col];
    if (role == CellStyleRole) return QVariant::fromValue(r->style[col]);
    // ImageIndexRole gives a value only for picture columns.
    return c.field ? QVariant() : QVariant(r->image[col]);
  }
  default: return {};
  }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and sections out of range are left to the base class.
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  const Column& c = columns_[static_cast<size_t>(section)];
  switch (role) {
  case Qt::DisplayRole: return QString::fromStdString(c.title);
  case Qt::ToolTipRole: return c.hint.empty() ? QVariant() : QVariant(QString::fromStdString(c.hint));
  case Qt::TextAlignmentRole:
    if (!c.field) return static_cast<int>(Qt::AlignCenter);
    return {};
  case FieldNameRole: return QString::fromStdString(c.fieldName);
  default: return {};
  }
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  // Editability was fixed when the columns were built.
  if (columns_[static_cast<size_t>(index.column())].editable) f |= Qt::ItemIsEditable;
  return f;
}

} // namespace tonvel
