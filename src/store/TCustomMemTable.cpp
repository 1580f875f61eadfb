/*
 * Implements a cursor over an in-memory row store that several cursors (clones) can share. Each
 * cursor keeps its own view: the ids of the rows that pass its status filter, master link, range
 * and filters, sorted by its index. The view is rebuilt lazily when marked stale, and patched one
 * row at a time when a post, delete or calculation reports a change through notifyStore. Edits go
 * into a row buffer and reach the store only on Post, which broadcasts the changed columns to
 * every cursor. Key searches are compiled once and narrowed by packed integer keys before a binary
 * search; storage goes through TableFormat.
 */
#include "store/TCustomMemTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

#include "store/FilterExpression.h"
#include "store/RowSort.h"
#include "store/RowStore.h"
#include "store/TableFormat.h"
#include "common/TextCase.h"
#include "common/Utf8.h"

namespace tonvel {

using namespace Internal;

namespace {

int sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
// Uses only less-than, so a NaN on either side compares equal to anything.
int cmpD(double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); }

// True when every index field holds stored values (no calculated ones).
template <class KeyParts>
bool orderedByStoredValues(const RowStore& s, const KeyParts& parts) {
  // An empty index counts as ordered by stored values, because all_of over an empty range is true.
  return std::all_of(parts.begin(), parts.end(),
                     [&s](const auto& k) { return s.columns[static_cast<size_t>(k.col)].kind == fkData; });
}

// Three-way comparison of a row's column with a key value of any kind.
int compareValue(ConstRowRef row, const ColumnDef& c, const Variant& key, bool ci, bool partial) {
  // Null sorts before every value and two Nulls are equal: a Null row against key 5 gives -1, a
  // row 5 against a Null key gives 1.
  const bool rn = isNull(row, c);
  if (rn || key.isNull()) return rn == key.isNull() ? 0 : (rn ? -1 : 1);
  switch (c.type) {
  case ftFloat: return cmpD(readDouble(row, c), key.asFloat());
  // Date and time columns are stored as a double day count, so the key is turned into days and
  // compared as a number.
  case ftDate: case ftTime: case ftDateTime: return cmpD(readDouble(row, c), key.asDateTime().days());
  case ftCurrency: {
    const int64_t v = readRaw64(row, c);
    // A money column against a floating key compares in units, the raw value being ten thousand
    // times the amount: raw 12345 against 1.2345 is equal.
    if (key.kind() == Variant::Kind::Float) return cmpD(static_cast<double>(v) / 10000.0, key.asFloat());
    return sign(v < key.asCurrency().raw() ? -1 : (v > key.asCurrency().raw() ? 1 : 0));
  }
  case ftString: case ftWideString: case ftMemo: case ftBlob: {
    const std::string_view v = readStr(row, c);
    const std::string k = key.asString();
    // A prefix match counts as equal; otherwise plain ordering decides the side. With key "app",
    // "apple" gives 0, "ant" gives -1 and "bee" gives 1.
    if (partial) {
      // Blob columns are never case folded, even when case is to be ignored.
      if (ci && c.type != ftBlob) {
        const std::string fv = foldText(v), fk = foldText(k);
        return fv.compare(0, fk.size(), fk) == 0 ? 0 : (fv < fk ? -1 : 1);
      }
      return v.substr(0, k.size()) == k ? 0 : (v < std::string_view(k) ? -1 : 1);
    }
    if (ci && c.type != ftBlob) return CompareText(v, k);
    const int r = v.compare(k);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  // Every remaining type (the integer kinds, boolean and auto-increment) is read as a 64-bit
  // integer.
  default: {
    const int64_t v = readInt(row, c);
    switch (key.kind()) {
    case Variant::Kind::Float: return cmpD(static_cast<double>(v), key.asFloat());
    case Variant::Kind::Currency: {
      // Scaling by 10000 is done in 128 bits: an int64 of 1e15 times 10000 would pass the int64
      // limit of about 9.2e18.
      const int128 a = static_cast<int128>(v) * 10000, b = key.asCurrency().raw();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    default: {
      // Boolean columns hold 0 or 1, so the key is turned into the same two values.
      const int64_t k = c.type == ftBoolean ? (key.asBool() ? 1 : 0) : key.asInt();
      return v < k ? -1 : (v > k ? 1 : 0);
    }
    }
  }
  }
}

} // namespace

namespace Internal {

// A search key converted once to the form of its index fields, so a binary
// search compares raw column values instead of converting Variants per row.
struct CompiledKeyPart {
  // Each mode names one of the comparisons compareValue would choose for this column and key kind,
  // picked once by compileKeyPart.
  enum class Mode : uint8_t { KeyNull, Double, CurrencyRaw, CurrencyAsFloat, Int, IntAsFloat, IntAsCurrency, Text, TextCI, TextPrefix, TextPrefixCI };
  // Points into the store's column list, so a compiled key is only used while that list is
  // unchanged.
  const ColumnDef* col = nullptr;
  Mode mode = Mode::KeyNull;
  bool desc = false;
  // The integer key, or the raw money value for the money modes.
  int64_t i = 0;
  // The floating or day-count key for the Double and AsFloat modes.
  double d = 0;
  std::string s;  // the key text (folded for the ignoring-case prefix match)
};

} // namespace Internal

namespace {

// Gives the same answers as compareValue with the conversions already made; a Null key equals only
// Null rows and sorts below every other row.
int compareCompiled(ConstRowRef row, const CompiledKeyPart& k) {
  const ColumnDef& c = *k.col;
  const bool rn = isNull(row, c);
  if (k.mode == CompiledKeyPart::Mode::KeyNull) return rn ? 0 : 1;
  if (rn) return -1;
  switch (k.mode) {
  case CompiledKeyPart::Mode::Double: return cmpD(readDouble(row, c), k.d);
  case CompiledKeyPart::Mode::CurrencyRaw: {
    const int64_t v = readRaw64(row, c);
    return v < k.i ? -1 : (v > k.i ? 1 : 0);
  }
  case CompiledKeyPart::Mode::CurrencyAsFloat: return cmpD(static_cast<double>(readRaw64(row, c)) / 10000.0, k.d);
  case CompiledKeyPart::Mode::Int: {
    const int64_t v = readInt(row, c);
    return v < k.i ? -1 : (v > k.i ? 1 : 0);
  }
  case CompiledKeyPart::Mode::IntAsFloat: return cmpD(static_cast<double>(readInt(row, c)), k.d);
  case CompiledKeyPart::Mode::IntAsCurrency: {
    const int128 a = static_cast<int128>(readInt(row, c)) * 10000, b = k.i;
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  case CompiledKeyPart::Mode::Text: {
    const int r = readStr(row, c).compare(k.s);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  case CompiledKeyPart::Mode::TextCI: return CompareText(readStr(row, c), k.s);
  case CompiledKeyPart::Mode::TextPrefix: {
    const std::string_view v = readStr(row, c);
    return v.substr(0, k.s.size()) == k.s ? 0 : (v < std::string_view(k.s) ? -1 : 1);
  }
  case CompiledKeyPart::Mode::TextPrefixCI: {
    const std::string fv = foldText(readStr(row, c));
    return fv.compare(0, k.s.size(), k.s) == 0 ? 0 : (fv < k.s ? -1 : 1);
  }
  // KeyNull was settled before the switch; this case only covers every enumerator.
  case CompiledKeyPart::Mode::KeyNull: break;
  }
  return 0;
}

// The conversions compareValue makes for this column and key, made once.
void compileKeyPart(CompiledKeyPart& k, const ColumnDef& c, const Variant& key, bool ci, bool partial, bool desc) {
  using M = CompiledKeyPart::Mode;
  k.col = &c;
  k.mode = M::KeyNull;
  k.desc = desc;
  // A Null key needs no conversion: mode stays KeyNull and the other members stay unused.
  if (key.isNull()) return;
  switch (c.type) {
  case ftFloat: k.mode = M::Double; k.d = key.asFloat(); break;
  case ftDate: case ftTime: case ftDateTime: k.mode = M::Double; k.d = key.asDateTime().days(); break;
  case ftCurrency:
    if (key.kind() == Variant::Kind::Float) { k.mode = M::CurrencyAsFloat; k.d = key.asFloat(); }
    else { k.mode = M::CurrencyRaw; k.i = key.asCurrency().raw(); }
    break;
  case ftString: case ftWideString: case ftMemo: case ftBlob: {
    // Only text types fold case; blobs always compare bytewise.
    const bool fold = ci && c.type != ftBlob;
    k.s = key.asString();
    if (partial) {
      k.mode = fold ? M::TextPrefixCI : M::TextPrefix;
      // The key is folded once here, while TextPrefixCI folds the row text on each comparison.
      if (fold) k.s = foldText(k.s);
    } else {
      k.mode = fold ? M::TextCI : M::Text;
    }
    break;
  }
  default:
    switch (key.kind()) {
    case Variant::Kind::Float: k.mode = M::IntAsFloat; k.d = key.asFloat(); break;
    case Variant::Kind::Currency: k.mode = M::IntAsCurrency; k.i = key.asCurrency().raw(); break;
    // Booleans become 0 or 1 like the stored value; every other integer key is read as a 64-bit
    // integer.
    default: k.mode = M::Int; k.i = c.type == ftBoolean ? (key.asBool() ? 1 : 0) : key.asInt(); break;
    }
  }
}

// Descending parts are negated and the first nonzero part decides; an empty span gives 0, so every
// row matches when the packed range already settled all parts.
int compareCompiledKey(ConstRowRef row, std::span<const CompiledKeyPart> key) {
  for (const CompiledKeyPart& k : key) {
    int c = compareCompiled(row, k);
    if (k.desc) c = -c;
    if (c != 0) return c;
  }
  return 0;
}

// Classifies a type by how it is stored: Double for floats and dates, Wide for 64-bit money and
// integers, Text for strings and blobs, Narrow for the rest.
enum class KeyShape : uint8_t { Narrow, Double, Wide, Text };

// Narrow takes the default branch: small integers, 32-bit integers, bytes, words, booleans and
// auto-increment.
KeyShape keyShape(TFieldType t) {
  switch (t) {
  case ftFloat: case ftDate: case ftTime: case ftDateTime: return KeyShape::Double;
  case ftCurrency: case ftLargeint: return KeyShape::Wide;
  case ftString: case ftWideString: case ftMemo: case ftBlob: return KeyShape::Text;
  default: return KeyShape::Narrow;
  }
}

[[noreturn]] void outOfRange(const ColumnDef& c, const Variant& v) {
  throw EMemTableError("Value " + v.debugString() + " is out of range for field '" + c.name + "' (" + FieldTypeName(c.type) + ")");
}

// Largeint and every non-integer type pass unchecked; 70000 fails ftSmallint, -1 fails ftWord and
// ftByte.
bool fitsIntegerType(TFieldType t, int64_t x) {
  switch (t) {
  case ftSmallint: return x >= INT16_MIN && x <= INT16_MAX;
  case ftWord: return x >= 0 && x <= UINT16_MAX;
  case ftByte: return x >= 0 && x <= 255;
  case ftInteger: case ftAutoInc: return x >= INT32_MIN && x <= INT32_MAX;
  default: return true;
  }
}

// Writes a text into a text or blob slot, cut to a text field's length in
// characters; true when the stored value changed.
bool assignText(RowRef r, const ColumnDef& c, std::string_view s) {
  // Only string and wide string fields with a positive size are cut; a size of 0 leaves the text
  // whole.
  if ((c.type == ftString || c.type == ftWideString) && c.size > 0) s = Utf8Prefix(s, static_cast<size_t>(c.size));
  // The comparison is made after cutting, so with size 3 and "abc" stored, writing "abcd" counts
  // as no change and nothing is notified.
  if (!isNull(r, c) && readStr(r, c) == s) return false;
  writeStr(r, c, s);
  setNullBit(r, c, false);
  return true;
}

// Writes a value into a row slot; true when the stored value changed.
bool assignValue(RowRef r, const ColumnDef& c, const Variant& v) {
  // Writing Null only sets the null bit; the old bytes stay in the slot.
  if (v.isNull()) {
    if (isNull(r, c)) return false;
    setNullBit(r, c, true);
    return true;
  }
  const bool wasNull = isNull(r, c);
  switch (c.type) {
  case ftFloat: case ftDate: case ftTime: case ftDateTime: {
    const double d = isDateType(c.type) ? v.asDateTime().days() : v.asFloat();
    // Compares bit patterns: 0.0 over -0.0 counts as a change, while the same NaN written again
    // does not.
    if (!wasNull && readRaw64(r, c) == std::bit_cast<int64_t>(d)) return false;
    writeDouble(r, c, d);
    break;
  }
  case ftCurrency: {
    const int64_t raw = v.asCurrency().raw();
    if (!wasNull && readRaw64(r, c) == raw) return false;
    writeRaw64(r, c, raw);
    break;
  }
  case ftString: case ftWideString: case ftMemo: case ftBlob: {
    std::string tmp;
    // A byte value is copied byte for byte into the text slot, so blobs keep every byte value.
    if (v.kind() == Variant::Kind::Bytes) {
      const auto b = v.asBytes();
      tmp.assign(b.begin(), b.end());
    } else {
      tmp = v.asString();
    }
    return assignText(r, c, tmp);
  }
  default: {
    // The range check comes before any write, so an out-of-range value throws and leaves the slot
    // as it was.
    const int64_t x = c.type == ftBoolean ? (v.asBool() ? 1 : 0) : v.asInt();
    if (!fitsIntegerType(c.type, x)) outOfRange(c, v);
    if (!wasNull && readInt(r, c) == x) return false;
    writeInt(r, c, x);
    break;
  }
  }
  // The null bit is cleared only after a value was written; the unchanged cases returned before
  // it.
  setNullBit(r, c, false);
  return true;
}

} // namespace

// ---------------------------------------------------------------- lifecycle

TCustomMemTable::TCustomMemTable()
    : curRow_(NoRow), statusFilter_(rtDefaultStatusFilter), buf_(std::make_unique<RowBuffer>()),
      nullRow_(std::make_unique<RowBuffer>()), tempRow_(NoRow), editRow_(NoRow) {
  // The new cursor registers in its own store's cursor list, which notifyStore and storeReplaced
  // walk.
  store_ = std::make_shared<RowStore>();
  store_->cursors.push_back(this);
  // nullRow_ is the all-Null row read when there is no current row; it has to follow the store's
  // layout.
  resetLayout();
}

// Unlinks both directions of master-detail links so no table keeps a pointer to this one; detached
// details become stale and rebuild without a master key.
TCustomMemTable::~TCustomMemTable() {
  if (master_) {
    auto& d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  for (TCustomMemTable* d : details_) {
    d->master_ = nullptr;
    d->masterCols_.clear();
    d->detailCols_.clear();
    d->viewStale_ = true;
  }
  detachStore();
}

void TCustomMemTable::detachStore() {
  // Removing itself from the store's cursor list is what lets Close clear rows once it is the only
  // cursor left.
  if (!store_) return;
  auto& c = store_->cursors;
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// Needed after every change of the column set, since the null row's layout follows the columns.
void TCustomMemTable::resetLayout() {
  store_->initBuffer(*nullRow_);
}

// Moves the cursor to another store: leave the old list first, then register, rebuild the null row
// and rebind the field objects by name and type.
void TCustomMemTable::attachStore(std::shared_ptr<RowStore> store) {
  detachStore();
  store_ = std::move(store);
  store_->cursors.push_back(this);
  resetLayout();
  bindFields();
  // The cursor's open or closed status is kept; only position and view are dropped.
  state_ = active_ ? TDataSetState::dsBrowse : TDataSetState::dsInactive;
  curRow_ = NoRow;
  pos_ = -1;
  viewStale_ = true;
  // Settings that name columns are kept only when the new structure still has them.
  try {
    SetIndexFieldNames(indexFieldNames_);
  } catch (const EMemTableError&) {
    indexFieldNames_.clear();
    index_.clear();
  }
  // A filter text is compiled again for the new columns; one that no longer compiles turns
  // filtering off but keeps its text.
  filterExpr_.reset();
  if (filtered_ && !filterText_.empty()) {
    try {
      compileFilter();
    } catch (const EMemTableError&) {
      filtered_ = false;
    }
  }
  // Range bounds belonged to the old index, so the range is always dropped.
  rangeActive_ = false;
  // The master link is always dropped, as its column numbers refer to the old structure.
  if (master_) {
    detailCols_.clear();
    masterCols_.clear();
    auto& d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
    master_ = nullptr;
  }
  // Relevance has to follow every change of index, filter and master columns above.
  rebuildRelevance();
}

// Keeps existing field objects: each binds to the column of its name when the type matches and no
// other object took that column first; others get column -1 and drop out of the display order.
void TCustomMemTable::bindFields() {
  const auto& cols = store_->columns;
  byColumn_.assign(cols.size(), nullptr);
  for (auto& f : fieldObjs_) {
    const int c = store_->findColumn(f->name_);
    if (c >= 0 && cols[static_cast<size_t>(c)].type == f->type_ && byColumn_[static_cast<size_t>(c)] == nullptr) {
      f->column_ = c;
      f->kind_ = cols[static_cast<size_t>(c)].kind;
      f->size_ = cols[static_cast<size_t>(c)].size;
      // The field takes the name as the column spells it.
      f->name_ = cols[static_cast<size_t>(c)].name;
      byColumn_[static_cast<size_t>(c)] = f.get();
    } else {
      f->column_ = -1;
    }
  }
  std::vector<TField*> order;
  for (TField* f : fieldOrder_)
    if (f->column_ >= 0) order.push_back(f);
  // A column no existing object claimed gets a new field object, appended to the display order in
  // column order.
  for (size_t c = 0; c < cols.size(); ++c) {
    if (byColumn_[c]) continue;
    fieldObjs_.push_back(std::make_unique<TField>(*this, static_cast<int>(c)));
    byColumn_[c] = fieldObjs_.back().get();
    order.push_back(byColumn_[c]);
  }
  // Fields the new structure kept stay in their order; the structure's own order wins when all are new.
  fieldOrder_ = std::move(order);
}

// Columns can be added only to a closed table whose store has no rows and no other cursor, since
// every row buffer and clone follows the layout.
TField& TCustomMemTable::CreateField(TFieldType fieldType, std::string_view fieldName, int fieldSize, TFieldKind fieldKind,
                                     bool visible, bool readOnly, std::string_view displayLabel,
                                     std::string_view displayFormat, int tag) {
  const std::string name(fieldName);
  if (active_) throw EMemTableError("Cannot add field '" + name + "' to an open table");
  // More than one entry in the cursor list means a clone shares this store.
  if (store_->rowCount() > 0 || store_->cursors.size() > 1)
    throw EMemTableError("Cannot add field '" + name + "' to a table that holds rows or has clones");
  if (!isValidFieldName(name)) throw EMemTableError("Invalid field name '" + name + "'");
  if (fieldType == ftUnknown || fieldType > ftLastType) throw EMemTableError("Field '" + name + "' has an unknown type");
  if (fieldKind > fkLastKind) throw EMemTableError("Field '" + name + "' has an unknown kind");
  if (store_->findColumn(name) >= 0) throw EMemTableError("Duplicate field name '" + name + "'");
  if (fieldSize < 0) throw EMemTableError("Field '" + name + "' has a negative size");
  // The checks above run before the column is added, so a refused field leaves the structure
  // unchanged.
  store_->addColumn(name, fieldType, fieldKind, fieldSize);
  resetLayout();
  bindFields();
  rebuildRelevance();
  // The new column is taken as the last entry of byColumn_, which bindFields filled for it.
  TField& f = *byColumn_.back();
  f.SetVisible(visible);
  f.SetReadOnly(readOnly);
  if (!displayLabel.empty()) f.SetDisplayLabel(displayLabel);
  // An empty label or format leaves the field's own default; a format is set only on fields that
  // support one.
  if (!displayFormat.empty() && f.SupportsDisplayFormat()) f.SetDisplayFormat(displayFormat);
  f.SetTag(tag);
  return f;
}

// Indexes the display order kept in fieldOrder_, which moveField can change, not the column order.
TField& TCustomMemTable::Fields(int i) const {
  if (i < 0 || i >= FieldCount()) throw EMemTableError("Field index " + std::to_string(i) + " out of range");
  return *fieldOrder_[static_cast<size_t>(i)];
}

// Returns nullptr when no column has this name.
TField* TCustomMemTable::FindField(std::string_view name) const {
  const int c = store_->findColumn(name);
  return c < 0 ? nullptr : byColumn_[static_cast<size_t>(c)];
}

TField& TCustomMemTable::FieldByName(std::string_view name) const {
  if (TField* f = FindField(name)) return *f;
  throw EMemTableError("Field '" + std::string(name) + "' not found");
}

// -1 for a field object not bound to a column (not in the display order).
int TCustomMemTable::fieldIndex(const TField& field) const {
  const auto it = std::find(fieldOrder_.begin(), fieldOrder_.end(), &field);
  return it == fieldOrder_.end() ? -1 : static_cast<int>(it - fieldOrder_.begin());
}

// A field not in the display order is ignored; the target is clamped, so index 99 with 5 fields
// moves it to 4.
void TCustomMemTable::moveField(TField& field, int index) {
  const int from = fieldIndex(field);
  if (from < 0) return;
  const int to = std::clamp(index, 0, FieldCount() - 1);
  fieldOrder_.erase(fieldOrder_.begin() + from);
  fieldOrder_.insert(fieldOrder_.begin() + to, &field);
  notify(TDataNotification::dnLayoutChanged);
}

// Opening needs at least one column; First then builds the view or leaves it for the first use.
void TCustomMemTable::Open() {
  if (active_) return;
  if (store_->columns.empty()) throw EMemTableError("Cannot open a table without fields");
  active_ = true;
  state_ = TDataSetState::dsBrowse;
  viewStale_ = true;
  notify(TDataNotification::dnDataSetChanged);
  First();
}

// A pending edit is cancelled, not posted.
void TCustomMemTable::Close() {
  if (!active_) return;
  if (IsEditMode()) Cancel();
  active_ = false;
  state_ = TDataSetState::dsInactive;
  // Rows are cleared only when this is the store's last cursor, so clones keep their data.
  if (store_->cursors.size() == 1) store_->clearRows();
  view_.clear();
  viewKeyValid_ = false;
  viewStale_ = true;
  curRow_ = NoRow;
  pos_ = -1;
  notify(TDataNotification::dnDataSetChanged);
}

// Clears the rows for every cursor on the store; storeReplaced drops each cursor's view and
// position.
void TCustomMemTable::EmptyDataSet() {
  requireActive();
  if (IsEditMode()) Cancel();
  store_->clearRows();
  ++store_->changeNumber;
  storeReplaced();
}

// Each cursor, this one included, goes stale with no current row and tells its observers.
void TCustomMemTable::storeReplaced() {
  for (TCustomMemTable* t : store_->cursors) {
    t->viewStale_ = true;
    t->curRow_ = NoRow;
    t->pos_ = -1;
    t->notify(TDataNotification::dnDataSetChanged);
  }
}

void TCustomMemTable::requireActive() const {
  if (!active_) throw EMemTableError("Cannot perform this operation on a closed table");
}

// Posting a pending edit first means navigation commits edits, and can throw whatever Post throws.
void TCustomMemTable::checkBrowseMode() {
  requireActive();
  if (IsEditMode()) Post();
}

// Refused while a calculation or filter handler is running (dsCalcFields or dsFilter), because
// those states read a temporary row.
void TCustomMemTable::requireBrowse(const char* op) {
  requireActive();
  if (state_ != TDataSetState::dsBrowse && !IsEditMode())
    throw EMemTableError(std::string("Cannot ") + op + " while calculating or filtering");
  if (IsEditMode()) Post();
}

// ---------------------------------------------------------------- view

void TCustomMemTable::rebuildRelevance() {
  // Marks the columns whose change can move a row into, out of or within the view: index fields,
  // detail link fields and the filter's fields.
  relevant_.assign(store_->columns.size(), 0);
  for (const auto& k : index_) relevant_[static_cast<size_t>(k.col)] = 1;
  for (int c : detailCols_) relevant_[static_cast<size_t>(c)] = 1;
  if (filtered_ && filterExpr_)
    for (int c : filterExpr_->referencedColumns()) relevant_[static_cast<size_t>(c)] = 1;
  // A record filter handler may read any field, so with one set every column counts.
  if (filtered_ && onFilterRecord_) std::fill(relevant_.begin(), relevant_.end(), 1);
}

// An empty text means no expression; the record filter handler can still filter.
void TCustomMemTable::compileFilter() {
  if (filterText_.empty()) {
    filterExpr_.reset();
    return;
  }
  filterExpr_ = FilterExpression::compile(filterText_, store_->columns, filterCI_);
}

// Decides view membership, cheapest checks first: liveness, status, master key, range, filter
// expression, then the handler.
bool TCustomMemTable::passes(uint32_t row) const {
  const RowStore& s = *store_;
  if (!s.isLive(row)) return false;
  // The status value is the bit number in the set: usModified is 1, so the row needs rtModified
  // (bit 1 << 1).
  if (!((statusFilter_ >> s.status[row]) & 1)) return false;
  const ConstRowRef r = s.row(row);
  if (master_) {
    // The master key is empty when the master is closed or has no current record, so the detail
    // then shows no rows.
    if (masterKey_.size() != detailCols_.size()) return false;
    for (size_t i = 0; i < detailCols_.size(); ++i)
      if (compareValue(r, s.columns[static_cast<size_t>(detailCols_[i])], masterKey_[i], false, false) != 0) return false;
  }
  if (rangeActive_) {
    // Both bounds are inclusive and compare only the fields they give: a one-value bound on a
    // two-field index checks the first field only.
    if (compareRowKey(r, rangeLow_, rangeLow_.size(), false) < 0) return false;
    if (compareRowKey(r, rangeHigh_, rangeHigh_.size(), false) > 0) return false;
  }
  if (filtered_) {
    if (filterExpr_ && !filterExpr_->matches(r)) return false;
    if (onFilterRecord_) {
      // During the handler the state is dsFilter with tempRow_ on the tested row, so field reads
      // see that row; both are restored even when it throws.
      auto* self = const_cast<TCustomMemTable*>(this);
      const TDataSetState prev = self->state_;
      const uint32_t prevTemp = self->tempRow_;
      self->state_ = TDataSetState::dsFilter;
      self->tempRow_ = row;
      bool ok = false;
      try {
        ok = self->onFilterRecord_(*self);
      } catch (...) {
        self->state_ = prev;
        self->tempRow_ = prevTemp;
        throw;
      }
      self->state_ = prev;
      self->tempRow_ = prevTemp;
      if (!ok) return false;
    }
  }
  return true;
}

// Compares at most the fields the key, the index and the parts count all have; only the last
// compared field may match by prefix.
int TCustomMemTable::compareRowKey(ConstRowRef row, const std::vector<Variant>& key, size_t parts, bool partial) const {
  const size_t n = std::min({parts, key.size(), index_.size()});
  for (size_t i = 0; i < n; ++i) {
    const KeyPart& k = index_[i];
    int c = compareValue(row, store_->columns[static_cast<size_t>(k.col)], key[i], k.ci, partial && i + 1 == n);
    if (k.desc) c = -c;
    if (c != 0) return c;
  }
  return 0;
}

// Searches compile their key on the stack: indexes have a few fields, and
// a lookup per product row must not allocate.
class TCustomMemTable::CompiledKey {
public:
  // Keys longer than Inline move to the vector; data_ then points at its storage.
  explicit CompiledKey(size_t size) : size_(size) {
    if (size > Inline) {
      heap_.resize(size);
      data_ = heap_.data();
    }
  }
  CompiledKey(const CompiledKey&) = delete;
  CompiledKey& operator=(const CompiledKey&) = delete;
  CompiledKeyPart& operator[](size_t i) { return data_[i]; }
  std::span<const CompiledKeyPart> parts() const { return {data_, size_}; }

private:
  static constexpr size_t Inline = 6;
  std::array<CompiledKeyPart, Inline> inline_;
  std::vector<CompiledKeyPart> heap_;
  size_t size_;
  CompiledKeyPart* data_ = inline_.data();
};

// Fills a key made for min(key size, index size) parts.
void TCustomMemTable::compileKey(std::span<const Variant> key, CompiledKey& out) const {
  for (size_t i = 0; i < out.parts().size(); ++i) {
    const KeyPart& k = index_[i];
    compileKeyPart(out[i], store_->columns[static_cast<size_t>(k.col)], key[i], k.ci, false, k.desc);
  }
}

// Leading index fields that are integers compared as such are packed into
// one number per view row, 33 bits a field (Null lowest, a descending field
// mirrored), so the rows equal to a key on those fields are one binary
// search away.
namespace {

// Three fields of 33 bits take 99 bits, so the packed key needs 128 bits.
__extension__ typedef unsigned __int128 PackedKey;
// 33 bits hold all 2^32 int32 values plus one code for Null.
constexpr unsigned PackBits = 33;
constexpr size_t MaxPackedFields = 3;
constexpr PackedKey PackMask = (PackedKey{1} << PackBits) - 1;

// Only narrow columns with a negative strIndex are packed.
bool packable(const ColumnDef& c) { return c.strIndex < 0 && keyShape(c.type) == KeyShape::Narrow; }

// One field's 33 bits; false for a value no narrow field stores.
bool packField(bool null, int64_t v, bool desc, PackedKey& out) {
  // Values outside int32 cannot be packed; the caller then falls back to the plain search.
  if (!null && (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())) return false;
  // Null is 0 and values shift up by one above it: INT32_MIN packs as 1 and 0 as 2^31 + 1, keeping
  // compareValue's order with Null lowest.
  const PackedKey image = null ? 0 : static_cast<PackedKey>(v - std::numeric_limits<int32_t>::min() + 1);
  // A descending field is mirrored inside its 33 bits, so larger values pack lower and Null
  // highest, as the negated comparison orders them.
  out = desc ? PackMask - image : image;
  return true;
}

// The first position whose key is not below v, searched outwards from a
// hint: lookups made in key order (a walk over the products asking each
// one's discounts, actions, bar code) find the next row a step or two away
// instead of halving the whole view again.
size_t gallopLowerBound(const std::vector<PackedKey>& keys, PackedKey v, size_t hint) {
  // Requires keys sorted ascending. Forward from a hint of 10 with the answer at 13: steps 1, 2
  // and 4 reach 14, then lower_bound runs over [13, 14).
  const size_t n = keys.size();
  hint = std::min(hint, n);
  const auto at = [&](size_t i) { return keys.begin() + static_cast<std::ptrdiff_t>(i); };
  size_t bound = 1;
  // The hint lies below v, so the answer is after it; steps double until a key not below v or the
  // end is reached.
  if (hint < n && keys[hint] < v) {
    while (hint + bound < n && keys[hint + bound] < v) bound *= 2;
    return static_cast<size_t>(std::lower_bound(at(hint + bound / 2 + 1), at(std::min(hint + bound, n)), v) - keys.begin());
  }
  while (bound <= hint && keys[hint - bound] >= v) bound *= 2;
  // When the steps pass the beginning the search starts at 0.
  const size_t from = bound <= hint ? hint - bound + 1 : 0;
  return static_cast<size_t>(std::lower_bound(at(from), at(hint - bound / 2), v) - keys.begin());
}

} // namespace

// Packs the leading packable index fields, at most three, for each view row in view order, so the
// packed keys ascend along with the view.
void TCustomMemTable::buildViewKey() const {
  viewKeyFields_ = 0;
  while (viewKeyFields_ < std::min(index_.size(), MaxPackedFields) &&
         packable(store_->columns[static_cast<size_t>(index_[viewKeyFields_].col)]))
    ++viewKeyFields_;
  const size_t n = view_.size();
  viewKey_.resize(viewKeyFields_ > 0 ? n : 0);
  const RowStore& s = *store_;
  for (size_t i = 0; i < viewKey_.size(); ++i) {
    const ConstRowRef r = s.row(view_[i]);
    PackedKey image = 0;
    for (size_t f = 0; f < viewKeyFields_; ++f) {
      const KeyPart& k = index_[f];
      const ColumnDef& c = s.columns[static_cast<size_t>(k.col)];
      const bool null = isNull(r, c);
      PackedKey part;
      // A Null slot packs without reading its bytes.
      if (!packField(null, null ? 0 : readInt(r, c), k.desc, part)) {
        // A value outside what the field type holds: search the plain way.
        viewKeyFields_ = 0;
        viewKey_.clear();
        break;
      }
      // Earlier fields take the higher bits, so the first index field decides the order first.
      image = (image << PackBits) | part;
    }
    if (viewKeyFields_ == 0) break;
    viewKey_[i] = image;
  }
  // Marked valid even with no packed fields, so a view that cannot be packed is not scanned again
  // on each lookup.
  viewKeyValid_ = true;
}

// The part of the view equal to the key on its leading packed fields, and
// how many of the key's fields that range settles. Otherwise the whole
// view and 0. The view is not empty.
TCustomMemTable::KeyRange TCustomMemTable::lookupRange(std::span<const CompiledKeyPart> key) const {
  using M = CompiledKeyPart::Mode;
  const size_t n = view_.size();
  if (!viewKeyValid_) buildViewKey();
  PackedKey prefix = 0;
  size_t settled = 0;
  while (settled < std::min(key.size(), viewKeyFields_)) {
    const CompiledKeyPart& k = key[settled];
    PackedKey part;
    if ((k.mode != M::Int && k.mode != M::KeyNull) || !packField(k.mode == M::KeyNull, k.i, k.desc, part)) break;
    prefix = (prefix << PackBits) | part;
    ++settled;
  }
  // Nothing settled: the whole view, for the binary search on every part.
  if (settled == 0) return {0, n, 0};
  // Fields the key does not give take any value: with two packed fields and one settled, rest is
  // 33, low is prefix << 33 and high is (prefix + 1) << 33.
  const unsigned rest = static_cast<unsigned>(PackBits * (viewKeyFields_ - settled));
  const PackedKey low = prefix << rest, high = (prefix + 1) << rest;
  // The previous lookup's start is the hint, so lookups in key order gallop a short way; the end
  // is searched from the start.
  const size_t lo = gallopLowerBound(viewKey_, low, lastLookup_);
  const size_t hi = gallopLowerBound(viewKey_, high, lo);
  lastLookup_ = lo;
  return {lo, hi, settled};
}

// Index order with the row id as the last tie-break gives a strict order, so rowChanged finds one
// place for a row; without an index it is plain id order.
bool TCustomMemTable::lessRows(uint32_t a, uint32_t b) const {
  const RowStore& s = *store_;
  const ConstRowRef ra = s.row(a), rb = s.row(b);
  for (const KeyPart& k : index_) {
    int c = compareColumn(ra, rb, s.columns[static_cast<size_t>(k.col)], k.ci);
    if (k.desc) c = -c;
    if (c != 0) return c < 0;
  }
  return a < b;
}

// The key is read from the master's current row; a closed master or one with no row gives an empty
// key.
void TCustomMemTable::checkMasterKey() const {
  if (!master_) return;
  std::vector<Variant> key;
  if (master_->active_ && master_->HasCurrentRecord()) {
    const ConstRowRef mr = master_->readRow();
    for (int c : masterCols_) key.push_back(master_->columnValue(mr, c));
  }
  // masterKeyValid_ false forces a rebuild once even when the key is unchanged; otherwise only a
  // changed key drops the view and position.
  if (!masterKeyValid_ || key != masterKey_) {
    masterKey_ = std::move(key);
    masterKeyValid_ = true;
    viewStale_ = true;
    curRow_ = NoRow;
    pos_ = -1;
  }
}

// Returns an empty Variant for Null; booleans come from a nonzero integer, other integers as long
// long.
Variant TCustomMemTable::columnValue(ConstRowRef row, int col) const {
  const ColumnDef& c = store_->columns[static_cast<size_t>(col)];
  if (isNull(row, c)) return {};
  switch (c.type) {
  case ftFloat: return Variant(readDouble(row, c));
  case ftDate: case ftTime: case ftDateTime: return Variant(DateTime::fromDays(readDouble(row, c)));
  case ftCurrency: return Variant(Currency::fromRaw(readRaw64(row, c)));
  case ftString: case ftWideString: case ftMemo: case ftBlob: return Variant(std::string(readStr(row, c)));
  case ftBoolean: return Variant(readInt(row, c) != 0);
  default: return Variant(static_cast<long long>(readInt(row, c)));
  }
}

void TCustomMemTable::sortRows(std::vector<uint32_t>& rows) const {
  std::vector<KeyColumn> key;
  key.reserve(index_.size());
  for (const KeyPart& k : index_) key.push_back({&store_->columns[static_cast<size_t>(k.col)], k.desc, k.ci});
  SortRows(*store_, key, rows);
}

// A changed master key marks the view stale, so it is checked before the rebuild decision.
void TCustomMemTable::ensureView() const {
  if (!active_) return;
  checkMasterKey();
  if (viewStale_) rebuildView();
}

void TCustomMemTable::rebuildView() const {
  view_.clear();
  viewKeyValid_ = false;
  const uint32_t n = store_->rowCount();
  view_.reserve(n);
  std::array<uint8_t, 256> take{};
  // Only status values 0 to 7 can be taken; the status byte indexes this table directly.
  for (unsigned st = 0; st < 8; ++st) take[st] = (statusFilter_ >> st) & 1;  // dead rows never
  const uint8_t* status = store_->status.data();
  if (!master_ && !rangeActive_ && !(filtered_ && (filterExpr_ || onFilterRecord_))) {
    // Only the rows' status decides: no need to look at their values.
    view_.resize(n);
    uint32_t* out = view_.data();
    size_t kept = 0;
    // Each id is written and kept only when its status is taken: statuses 0, 3, 1 with the default
    // filter keep ids 0 and 2.
    for (uint32_t id = 0; id < n; ++id) {
      out[kept] = id;
      kept += take[status[id]];
    }
    view_.resize(kept);
  } else {
    // The status first: the rows it leaves out (in a cart view, nearly
    // all) cost no look at their values.
    for (uint32_t id = 0; id < n; ++id)
      if (take[status[id]] && passes(id)) view_.push_back(id);
  }
  // Without an index the view stays in row id order.
  if (!index_.empty()) sortRows(view_);
  viewStale_ = false;
  // Puts the current row back on its new position, or picks a near one.
  resync();
}

// Keeps the current row when the view still holds it, checking the old position before a search.
void TCustomMemTable::resync() const {
  if (view_.empty()) {
    pos_ = -1;
    curRow_ = NoRow;
    eof_ = bof_ = true;
    return;
  }
  if (curRow_ != NoRow) {
    if (pos_ >= 0 && pos_ < static_cast<int64_t>(view_.size()) && view_[static_cast<size_t>(pos_)] == curRow_) return;
    const auto it = std::find(view_.begin(), view_.end(), curRow_);
    if (it != view_.end()) {
      pos_ = it - view_.begin();
      return;
    }
    // The current row left the view: the old position, clamped to the view, picks the new current
    // row. Position 7 in a view shrunk to 5 rows becomes 4.
    pos_ = std::clamp<int64_t>(pos_, 0, static_cast<int64_t>(view_.size()) - 1);
  } else {
    // No current row: start on the first row with bof set.
    pos_ = 0;
    bof_ = true;
    eof_ = false;
  }
  curRow_ = view_[static_cast<size_t>(pos_)];
}

// A row of the shared store changed: every cursor keeps its view in step.
void TCustomMemTable::notifyStore(uint32_t row, const std::vector<uint8_t>* changedCols, bool statusChanged, bool isNew) {
  // A copy of the cursor list is walked, so a cursor that registers or leaves during a
  // notification does not disturb the loop.
  const std::vector<TCustomMemTable*> cursors = store_->cursors;
  for (TCustomMemTable* t : cursors) t->rowChanged(row, changedCols, statusChanged, isNew);
}

// Patches this cursor's view for one changed row instead of rebuilding it.
void TCustomMemTable::rowChanged(uint32_t row, const std::vector<uint8_t>* changedCols, bool statusChanged, bool isNew) {
  // A closed cursor just rebuilds on its next use.
  if (!active_) {
    viewStale_ = true;
    return;
  }
  // Observers hear of every change, even when the view stays as it is.
  notify(TDataNotification::dnDataSetChanged);
  if (viewStale_) return;
  // No column list (insert or delete) or a status change always counts; otherwise only a change in
  // a relevant column does.
  bool relevant = changedCols == nullptr || statusChanged;
  if (!relevant)
    for (size_t i = 0; i < relevant_.size() && !relevant; ++i) relevant = (*changedCols)[i] && relevant_[i];
  if (!relevant) return;
  // Any patch can reorder the view, so the packed keys are built again on the next lookup.
  viewKeyValid_ = false;
  // Inside a batch every cursor goes stale and rebuilds once, instead of patching per row.
  if (store_->batchDepth > 0) {
    viewStale_ = true;
    return;
  }
  // A new row cannot be in any view yet: no search.
  const auto it = isNew ? view_.end() : std::find(view_.begin(), view_.end(), row);
  if (it != view_.end()) {
    const int64_t removedAt = it - view_.begin();
    view_.erase(it);
    // A removal before the position moves the position back by one.
    if (pos_ > removedAt) --pos_;
  }
  // A deleted or dead row fails passes and stays out; a changed one goes to its sorted place.
  if (passes(row)) {
    const auto at = std::upper_bound(view_.begin(), view_.end(), row, [this](uint32_t a, uint32_t b) { return lessRows(a, b); });
    const int64_t insertedAt = at - view_.begin();
    view_.insert(at, row);
    // Keep the position in step so resync finds the current row without a search.
    if (row == curRow_) pos_ = insertedAt;
    else if (pos_ >= 0 && insertedAt <= pos_) ++pos_;
  }
  resync();
  // Each detail of this cursor follows its current row lazily.
}

// While controls are disabled only the fact is remembered; EnableControls sends it as one change.
void TCustomMemTable::notify(TDataNotification what) {
  if (disableCount_ > 0) {
    pendingNotify_ = true;
    return;
  }
  // A copy of the observer list lets an observer unregister during its callback.
  const auto obs = observers_;
  for (TDataSetObserver* o : obs) o->DataSetNotify(*this, what);
}

// Every cursor on the store rebuilds on next use.
void TCustomMemTable::notifyAllCursors() {
  for (TCustomMemTable* t : store_->cursors) {
    t->viewStale_ = true;
    t->notify(TDataNotification::dnDataSetChanged);
  }
}

// ---------------------------------------------------------------- navigation

void TCustomMemTable::setPos(int64_t pos) {
  // A position of -1 means no current row.
  pos_ = pos;
  curRow_ = pos >= 0 ? view_[static_cast<size_t>(pos)] : NoRow;
}

// The calculated-field handler runs on the newly current row only in browse state; the edit buffer
// is calculated on Post.
void TCustomMemTable::positionedOnRow(bool scrolled) {
  if (curRow_ != NoRow && onCalcFields_ && state_ == TDataSetState::dsBrowse) runCalc(curRow_);
  if (scrolled) {
    notify(TDataNotification::dnScrolled);
    // Details redraw; their views follow the new master row on next use through checkMasterKey.
    for (TCustomMemTable* d : details_) d->notify(TDataNotification::dnDataSetChanged);
    if (AfterScroll) AfterScroll(*this);
  }
}

// Posts a pending edit, then moves to the first row of the view.
void TCustomMemTable::First() {
  checkBrowseMode();
  // A view not built yet stays so until it is used: sorting a large table
  // costs more than opening it, and some views are opened long before their
  // first lookup. Built, it starts at its first row (resync without a
  // current row), as if built here - provided nothing has to run on the row
  // now and the view's content does not depend on what handlers or the
  // master see at build time, or on calculated values that change without
  // notice.
  const bool byStoredValues =
      !master_ && !(filtered_ && (filterExpr_ || onFilterRecord_)) && orderedByStoredValues(*store_, index_);
  // The lazy path: with no current row, the later rebuild's resync lands on the first row with bof
  // set, as the eager path would.
  if (active_ && viewStale_ && !onCalcFields_ && byStoredValues) {
    curRow_ = NoRow;
    pos_ = -1;
    isFirst_ = true;
    positionedOnRow(true);
    return;
  }
  ensureView();
  if (view_.empty()) {
    setPos(-1);
    eof_ = bof_ = true;
  } else {
    setPos(0);
    bof_ = true;
    eof_ = false;
  }
  isFirst_ = true;
  positionedOnRow(true);
}

// isLast_ makes the next DoPrior stay on this row.
void TCustomMemTable::Last() {
  checkBrowseMode();
  ensureView();
  if (view_.empty()) {
    setPos(-1);
    eof_ = bof_ = true;
  } else {
    setPos(static_cast<int64_t>(view_.size()) - 1);
    eof_ = true;
    bof_ = false;
  }
  isLast_ = true;
  positionedOnRow(true);
}

// On the last row, Next only sets eof_: the position stays and no scroll is reported.
void TCustomMemTable::Next() {
  checkBrowseMode();
  ensureView();
  if (view_.empty()) {
    eof_ = bof_ = true;
    return;
  }
  if (eof_) return;
  if (pos_ + 1 < static_cast<int64_t>(view_.size())) {
    setPos(pos_ + 1);
    bof_ = false;
    positionedOnRow(true);
  } else {
    eof_ = true;
  }
}

void TCustomMemTable::Prior() {
  checkBrowseMode();
  ensureView();
  if (view_.empty()) {
    eof_ = bof_ = true;
    return;
  }
  // At bof Prior does nothing.
  if (bof_) return;
  if (pos_ > 0) {
    setPos(pos_ - 1);
    eof_ = false;
    positionedOnRow(true);
  } else {
    bof_ = true;
  }
}

// Counts real moves: from row 2 of 3, MoveBy(5) moves once, the second Next only sets eof, and it
// returns 1.
int TCustomMemTable::MoveBy(int distance) {
  int moved = 0;
  while (distance > 0 && !Eof()) {
    const int64_t p = pos_;
    Next();
    if (pos_ != p) ++moved;
    --distance;
  }
  while (distance < 0 && !Bof()) {
    const int64_t p = pos_;
    Prior();
    if (pos_ != p) --moved;
    ++distance;
  }
  return moved;
}

// A closed table is at both ends.
bool TCustomMemTable::Eof() const {
  if (!active_) return true;
  ensureView();
  return eof_ || view_.empty();
}

bool TCustomMemTable::Bof() const {
  if (!active_) return true;
  ensureView();
  return bof_ || view_.empty();
}

// 1-based; 0 when there is no current row, since pos_ is then -1.
int TCustomMemTable::RecNo() const {
  if (!active_) return 0;
  ensureView();
  return static_cast<int>(pos_ + 1);
}

// Out-of-range numbers are clamped: 0 goes to the first row, 100 in a 5-row view to the last.
void TCustomMemTable::SetRecNo(int recNo) {
  checkBrowseMode();
  ensureView();
  if (view_.empty()) return;
  setPos(std::clamp<int64_t>(recNo - 1, 0, static_cast<int64_t>(view_.size()) - 1));
  eof_ = bof_ = false;
  positionedOnRow(true);
}

int TCustomMemTable::RecordCount() const {
  if (!active_) return 0;
  ensureView();
  return static_cast<int>(view_.size());
}

bool TCustomMemTable::HasCurrentRecord() const {
  if (!active_) return false;
  ensureView();
  return curRow_ != NoRow;
}

// Made for a loop as while (t.DoNext()) after First or a search: the first call stays on the row
// reached, later calls move on.
bool TCustomMemTable::DoNext() {
  if (!isFirst_ && !setKey_) Next();
  isFirst_ = false;
  setKey_ = false;
  return !Eof();
}

bool TCustomMemTable::DoPrior() {
  if (!isLast_ && !setKey_) Prior();
  isLast_ = false;
  setKey_ = false;
  return !Bof();
}

// ---------------------------------------------------------------- index and search

std::vector<int> TCustomMemTable::parseFieldList(std::string_view names) const {
  std::vector<int> cols;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string_view::npos) end = names.size();
    std::string_view part = names.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) {
      const int c = store_->findColumn(part);
      if (c < 0) throw EMemTableError("Field '" + std::string(part) + "' not found");
      cols.push_back(c);
    }
    start = end + 1;
  }
  return cols;
}

// Each name may take options after a colon: D descending, A ascending, N ignoring case; with both
// D and A, the last one wins. Parsing finishes before any state changes, so an error leaves the
// index as it was.
void TCustomMemTable::SetIndexFieldNames(std::string_view names) {
  std::vector<KeyPart> parts;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string_view::npos) end = names.size();
    std::string_view part = names.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) {
      KeyPart k{-1, false, false};
      const size_t colon = part.find(':');
      if (colon != std::string_view::npos) {
        for (char o : part.substr(colon + 1)) {
          if (o == 'D' || o == 'd') k.desc = true;
          else if (o == 'N' || o == 'n') k.ci = true;
          else if (o == 'A' || o == 'a') k.desc = false;
          else throw EMemTableError("Unknown index option '" + std::string(1, o) + "' in \"" + std::string(names) + "\"");
        }
        part = part.substr(0, colon);
      }
      k.col = store_->findColumn(part);
      if (k.col < 0) throw EMemTableError("Field '" + std::string(part) + "' not found");
      parts.push_back(k);
    }
    start = end + 1;
  }
  // The same order of stored values without a range: the view built for it
  // stands. Calculated values change without notice, so an index over them
  // sorts again each time it is set.
  const auto samePart = [](const KeyPart& a, const KeyPart& b) { return a.col == b.col && a.desc == b.desc && a.ci == b.ci; };
  // An unchanged index keeps the built view.
  const bool sameOrder = !rangeActive_ && orderedByStoredValues(*store_, parts) &&
                         std::equal(parts.begin(), parts.end(), index_.begin(), index_.end(), samePart);
  index_ = std::move(parts);
  indexFieldNames_ = names;
  // A range always ends with its index.
  rangeActive_ = false;
  if (!sameOrder) viewStale_ = true;
  rebuildRelevance();
  notify(TDataNotification::dnDataSetChanged);
}

// Needs from one to as many values as the index has fields; fewer values match on the leading
// fields only. On success the first matching row in index order becomes current.
bool TCustomMemTable::FindKey(std::span<const Variant> keyValues) {
  checkBrowseMode();
  if (index_.empty()) throw EMemTableError("FindKey needs an index (IndexFieldNames is empty)");
  if (keyValues.empty() || keyValues.size() > index_.size())
    throw EMemTableError("FindKey got " + std::to_string(keyValues.size()) + " values for an index of " + std::to_string(index_.size()) + " fields");
  ensureView();
  if (view_.empty()) return false;
  const RowStore& s = *store_;
  CompiledKey compiled(std::min(keyValues.size(), index_.size()));
  compileKey(keyValues, compiled);
  const std::span<const CompiledKeyPart> key = compiled.parts();
  // The packed range handles the settled leading parts; the binary search compares only the rest.
  const KeyRange range = lookupRange(key);
  const auto end = view_.begin() + static_cast<std::ptrdiff_t>(range.to);
  const auto rest = key.subspan(range.settled);
  const auto it = std::lower_bound(view_.begin() + static_cast<std::ptrdiff_t>(range.from), end, 0u,
                                   [&](uint32_t row, uint32_t) { return compareCompiledKey(s.row(row), rest) < 0; });
  if (it == end || compareCompiledKey(s.row(*it), rest) != 0) return false;
  setPos(it - view_.begin());
  eof_ = bof_ = false;
  positionedOnRow(true);
  return true;
}

// Moves to the first row not below the key. An empty key lands on the first row; when every row is
// below the key the last row becomes current with eof set.
void TCustomMemTable::FindNearest(std::span<const Variant> keyValues) {
  checkBrowseMode();
  if (index_.empty()) throw EMemTableError("FindNearest needs an index (IndexFieldNames is empty)");
  ensureView();
  // Set even for an empty view, so a DoNext loop starts on the reached row.
  setKey_ = true;
  if (view_.empty()) {
    setPos(-1);
    eof_ = bof_ = true;
    return;
  }
  const RowStore& s = *store_;
  CompiledKey compiled(std::min(keyValues.size(), index_.size()));
  compileKey(keyValues, compiled);
  const std::span<const CompiledKeyPart> key = compiled.parts();
  const KeyRange range = lookupRange(key);
  const auto rest = key.subspan(range.settled);
  const auto it = std::lower_bound(view_.begin() + static_cast<std::ptrdiff_t>(range.from),
                                   view_.begin() + static_cast<std::ptrdiff_t>(range.to), 0u,
                                   [&](uint32_t row, uint32_t) { return compareCompiledKey(s.row(row), rest) < 0; });
  if (it == view_.end()) {
    setPos(static_cast<int64_t>(view_.size()) - 1);
    eof_ = true;
    bof_ = false;
  } else {
    setPos(it - view_.begin());
    eof_ = bof_ = false;
  }
  positionedOnRow(true);
}

// Scans the view in view order row by row, without the index. With an expression its matches
// decide and the field list is not read; without one, field count and value count must agree.
bool TCustomMemTable::locateImpl(std::string_view keyFields, const std::vector<Variant>& keyValues, TLocateOptions options,
                                 bool fromCurrent, bool backward, const FilterExpression* expr) {
  checkBrowseMode();
  ensureView();
  std::vector<int> cols;
  if (!expr) {
    cols = parseFieldList(keyFields);
    if (cols.empty()) throw EMemTableError("Locate needs at least one field");
    if (cols.size() != keyValues.size())
      throw EMemTableError("Locate got " + std::to_string(keyValues.size()) + " values for " + std::to_string(cols.size()) + " fields");
  }
  const bool ci = options & loCaseInsensitive, partial = options & loPartialKey;
  const auto n = static_cast<int64_t>(view_.size());
  if (n == 0) return false;
  // From the current row: the search starts next to it (a "find next").
  int64_t i = fromCurrent && pos_ >= 0 ? pos_ + (backward ? -1 : 1) : (backward ? n - 1 : 0);
  const RowStore& s = *store_;
  for (; i >= 0 && i < n; i += backward ? -1 : 1) {
    const ConstRowRef r = s.row(view_[static_cast<size_t>(i)]);
    bool ok = true;
    if (expr) ok = expr->matches(r);
    else
      for (size_t k = 0; k < cols.size() && ok; ++k)
        ok = compareValue(r, s.columns[static_cast<size_t>(cols[k])], keyValues[k], ci, partial) == 0;
    if (ok) {
      setPos(i);
      eof_ = bof_ = false;
      positionedOnRow(true);
      return true;
    }
  }
  // Not found: the position stays as it was.
  return false;
}

// Always from the first row forwards, whatever lxo options are given.
bool TCustomMemTable::Locate(std::string_view keyFields, const std::vector<Variant>& keyValues, TLocateOptions options) {
  return locateImpl(keyFields, keyValues, options, false, false, nullptr);
}

// setKey_ lets a following DoNext stay on the found row.
bool TCustomMemTable::LocateEx(std::string_view keyFields, const std::vector<Variant>& keyValues, TLocateOptions options) {
  setKey_ = true;
  return locateImpl(keyFields, keyValues, options, options & lxoFromCurrent, options & lxoBackward, nullptr);
}

bool TCustomMemTable::LocateExpression(std::string_view expression, TLocateOptions options) {
  setKey_ = true;
  requireActive();
  // The expression is compiled anew for each call against the current columns; a bad one throws
  // before the search.
  const auto expr = FilterExpression::compile(expression, store_->columns, options & loCaseInsensitive);
  return locateImpl({}, {}, options, options & lxoFromCurrent, options & lxoBackward, expr.get());
}

// On a miss an insert starts; the key values are not written into the new row.
bool TCustomMemTable::FindKeyEdit(std::span<const Variant> keyValues) {
  if (FindKey(keyValues)) {
    Edit();
    return true;
  }
  Insert();
  return false;
}

// Both bounds are inclusive and may give fewer values than the index has fields; the view is
// rebuilt from its first row.
void TCustomMemTable::SetRange(const std::vector<Variant>& low, const std::vector<Variant>& high) {
  checkBrowseMode();
  if (index_.empty()) throw EMemTableError("SetRange needs an index (IndexFieldNames is empty)");
  if (low.size() > index_.size() || high.size() > index_.size())
    throw EMemTableError("SetRange got more values than the index has fields");
  rangeLow_ = low;
  rangeHigh_ = high;
  rangeActive_ = true;
  viewStale_ = true;
  First();
}

// Nothing happens when no range is set.
void TCustomMemTable::CancelRange() {
  if (!rangeActive_) return;
  rangeActive_ = false;
  viewStale_ = true;
  if (active_) First();
}

// ---------------------------------------------------------------- bookmarks

TBookmark TCustomMemTable::GetBookmark() const {
  if (!HasCurrentRecord()) return {};
  TBookmark b(8);
  const uint32_t row = curRow_;
  const auto gen = static_cast<uint32_t>(store_->generation);
  std::memcpy(b.data(), &row, 4);
  std::memcpy(b.data() + 4, &gen, 4);
  return b;
}

// Rejected when the generation differs, the row is no longer live, or this cursor's view does not
// show the row.
bool TCustomMemTable::BookmarkValid(const TBookmark& bookmark) const {
  if (!active_ || bookmark.size() != 8) return false;
  uint32_t row = 0, gen = 0;
  std::memcpy(&row, bookmark.data(), 4);
  std::memcpy(&gen, bookmark.data() + 4, 4);
  if (gen != static_cast<uint32_t>(store_->generation) || !store_->isLive(row)) return false;
  ensureView();
  return std::find(view_.begin(), view_.end(), row) != view_.end();
}

// The row is found again by a linear search of the view.
void TCustomMemTable::GotoBookmark(const TBookmark& bookmark) {
  checkBrowseMode();
  if (!BookmarkValid(bookmark)) throw EMemTableError("Record not found");
  uint32_t row = 0;
  std::memcpy(&row, bookmark.data(), 4);
  setPos(std::find(view_.begin(), view_.end(), row) - view_.begin());
  eof_ = bof_ = false;
  positionedOnRow(true);
}

// ---------------------------------------------------------------- filters

void TCustomMemTable::SetFilter(std::string_view filterText) {
  // Compiling comes first, so a bad expression throws before any setting changes; an empty text
  // keeps filtering on for the record filter handler.
  auto expr = filterText.empty() ? nullptr : FilterExpression::compile(filterText, store_->columns, filterCI_);
  filterText_ = filterText;
  filterExpr_ = std::move(expr);
  filtered_ = true;
  rebuildRelevance();
  viewStale_ = true;
  if (active_) First();
}

// While not filtered the text is only stored, and is first compiled when filtering is turned on.
void TCustomMemTable::SetFilterText(std::string_view filterText) {
  if (filtered_) {
    SetFilter(filterText);
    return;
  }
  filterText_ = filterText;
  filterExpr_.reset();
}

// Turning filtering on compiles the stored text and can throw for a bad one.
void TCustomMemTable::SetFiltered(bool on) {
  if (on == filtered_) return;
  if (on) {
    SetFilter(std::string(filterText_));
    return;
  }
  filtered_ = false;
  filterExpr_.reset();
  rebuildRelevance();
  viewStale_ = true;
  if (active_) First();
}

// The flag goes back if compiling under the new case rule fails.
void TCustomMemTable::SetFilterCaseInsensitive(bool on) {
  if (on == filterCI_) return;
  filterCI_ = on;
  if (filtered_) {
    try {
      SetFilter(std::string(filterText_));
    } catch (...) {
      filterCI_ = !on;
      throw;
    }
  }
}

// The view rebuilds on its next use; no move happens here.
void TCustomMemTable::SetOnFilterRecord(TFilterRecordEvent handler) {
  onFilterRecord_ = std::move(handler);
  rebuildRelevance();
  viewStale_ = true;
}

// The view is rebuilt from its first row when open.
void TCustomMemTable::SetStatusFilter(TUpdateStatusSet statuses) {
  statusFilter_ = statuses;
  viewStale_ = true;
  if (active_) First();
}

// ---------------------------------------------------------------- editing

ConstRowRef TCustomMemTable::readRow() const {
  switch (state_) {
  case TDataSetState::dsEdit:
  case TDataSetState::dsInsert: return ConstRowRef(buf_->ref());
  case TDataSetState::dsCalcFields:
    return calcOnBuffer_ ? ConstRowRef(buf_->ref()) : store_->row(tempRow_);
  case TDataSetState::dsFilter: return store_->row(tempRow_);
  case TDataSetState::dsBrowse:
    ensureView();
    if (curRow_ != NoRow) return store_->row(curRow_);
    [[fallthrough]];
  default: return ConstRowRef(nullRow_->ref());
  }
}

// While calculating, only calculated fields may be written; with calcOnBuffer_ clear the write
// goes straight into the store row, and direct reports that to wrote.
RowRef TCustomMemTable::writeTarget(const ColumnDef& c, bool& direct) {
  direct = false;
  switch (state_) {
  case TDataSetState::dsEdit:
  case TDataSetState::dsInsert: return buf_->ref();
  case TDataSetState::dsCalcFields:
    if (c.kind == fkData) throw EMemTableError("Data field '" + c.name + "' cannot be written while calculating fields");
    if (calcOnBuffer_) return buf_->ref();
    direct = true;
    return store_->row(tempRow_);
  default: throw EMemTableError("Table is not in edit or insert mode (writing field '" + c.name + "')");
  }
}

// Direct writes are collected for one notification after the handler; buffer writes notify at once
// except while calculating.
void TCustomMemTable::wrote(int column, bool direct) {
  if (direct) {
    calcChanged_[static_cast<size_t>(column)] = 1;
    calcChangedAny_ = true;
  } else if (state_ != TDataSetState::dsCalcFields) {
    notify(TDataNotification::dnRecordChanged);
  }
}

void TCustomMemTable::writeValue(int column, const Variant& value) {
  const ColumnDef& c = store_->columns[static_cast<size_t>(column)];
  bool direct;
  const RowRef target = writeTarget(c, direct);
  if (assignValue(target, c, value)) wrote(column, direct);
}

void TCustomMemTable::writeText(int column, std::string_view value) {
  const ColumnDef& c = store_->columns[static_cast<size_t>(column)];
  bool direct;
  const RowRef target = writeTarget(c, direct);
  if (assignText(target, c, value)) wrote(column, direct);
}

// The common typed writes (integers, booleans, money as its raw value)
// without a Variant: the calculated-field handlers write a few dozen per row.
void TCustomMemTable::writeNumber(int column, int64_t value) {
  const ColumnDef& c = store_->columns[static_cast<size_t>(column)];
  bool direct;
  const RowRef target = writeTarget(c, direct);
  if (!fitsIntegerType(c.type, value)) outOfRange(c, Variant(static_cast<long long>(value)));
  if (!isNull(target, c) && readInt(target, c) == value) return;
  writeInt(target, c, value);
  setNullBit(target, c, false);
  wrote(column, direct);
}

// Without a current record Edit starts an insert. editRow_ keeps the edited row, as curRow_ may
// move while editing.
void TCustomMemTable::Edit() {
  requireActive();
  if (IsEditMode()) return;
  if (state_ != TDataSetState::dsBrowse) throw EMemTableError("Cannot edit while calculating or filtering");
  if (!HasCurrentRecord()) {
    Insert();
    return;
  }
  store_->copyToBuffer(curRow_, *buf_);
  editRow_ = curRow_;
  state_ = TDataSetState::dsEdit;
  notify(TDataNotification::dnStateChanged);
  if (AfterEdit) AfterEdit(*this);
}

// requireBrowse posts a pending edit first. Auto-increment numbers are taken now, so a cancelled
// insert still uses up its number.
void TCustomMemTable::Insert() {
  requireBrowse("insert");
  store_->initBuffer(*buf_);
  for (const ColumnDef& c : store_->columns)
    if (c.type == ftAutoInc) {
      writeInt(buf_->ref(), c, store_->nextAutoInc++);
      setNullBit(buf_->ref(), c, false);
    }
  state_ = TDataSetState::dsInsert;
  notify(TDataNotification::dnStateChanged);
  if (AfterInsert) AfterInsert(*this);
}

// The new row's place is set by the index on Post, not at the end.
void TCustomMemTable::Append() { Insert(); }

// The buffer is simply abandoned; it is filled again on the next Edit or Insert.
void TCustomMemTable::Cancel() {
  if (!IsEditMode()) return;
  state_ = TDataSetState::dsBrowse;
  notify(TDataNotification::dnStateChanged);
}

// BeforePost may still change the buffer, then the calculated fields are computed on it before
// anything is stored.
void TCustomMemTable::Post() {
  if (!IsEditMode()) throw EMemTableError("Table is not in edit or insert mode");
  if (BeforePost) BeforePost(*this);
  if (onCalcFields_) runCalcOnBuffer();
  RowStore& s = *store_;
  if (state_ == TDataSetState::dsEdit) {
    const uint32_t id = editRow_;
    curRow_ = id;
    // The row was deleted through another cursor: the edit is dropped and browsing resumes before
    // the error.
    if (!s.isLive(id)) {
      state_ = TDataSetState::dsBrowse;
      throw EMemTableError("Record was deleted meanwhile; the edit is lost");
    }
    postChanged_.assign(s.columns.size(), 0);
    bool any = false;
    const ConstRowRef cur = s.row(id), nb(buf_->ref());
    // Each column differing from the stored row is marked; when none differs nothing is written
    // and no cursor is told.
    for (const ColumnDef& c : s.columns)
      if (!sameValue(cur, nb, c)) {
        postChanged_[c.index] = 1;
        any = true;
      }
    state_ = TDataSetState::dsBrowse;
    if (any) {
      bool statusChanged = false;
      // The original is saved only on a row's first change; inserted and already modified rows
      // keep their status.
      if (s.logChanges && s.status[id] == usUnmodified) {
        s.saveOriginal(id);
        s.status[id] = usModified;
        statusChanged = true;
      }
      s.copyFromBuffer(*buf_, id);
      ++s.changeNumber;
      notifyStore(id, &postChanged_, statusChanged);
    }
  } else {
    const uint32_t id = s.appendRow();
    s.copyFromBuffer(*buf_, id);
    s.status[id] = s.logChanges ? usInserted : usUnmodified;
    for (const ColumnDef& c : s.columns)
      if (c.type == ftAutoInc && !isNull(s.row(id), c)) s.nextAutoInc = std::max(s.nextAutoInc, readInt(s.row(id), c) + 1);
    ++s.changeNumber;
    state_ = TDataSetState::dsBrowse;
    curRow_ = id;
    notifyStore(id, nullptr, true, true);
  }
  // Without forcing a stale view (a batch) to be rebuilt: the rebuild resyncs the flags.
  eof_ = bof_ = !viewStale_ && view_.empty();
  notify(TDataNotification::dnStateChanged);
  if (AfterPost) AfterPost(*this);
}

// Deleting a pending insert just cancels it; a pending edit is dropped before the row is deleted.
void TCustomMemTable::Delete() {
  requireActive();
  if (state_ == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (state_ == TDataSetState::dsEdit) Cancel();
  if (!HasCurrentRecord()) throw EMemTableError("Cannot delete: the table has no current record");
  if (BeforeDelete) BeforeDelete(*this);
  RowStore& s = *store_;
  const uint32_t id = curRow_;
  // With the log on, a stored row stays as usDeleted (original saved first when unmodified); a row
  // inserted since, or any row with the log off, is released at once.
  if (s.logChanges && s.status[id] != usInserted) {
    if (s.status[id] == usUnmodified) s.saveOriginal(id);
    s.status[id] = usDeleted;
  } else {
    s.status[id] = StatusDead;
    s.releaseRow(id);
  }
  ++s.changeNumber;
  // The status change makes each cursor take the row out of its view; resync then picks a row near
  // the old position.
  notifyStore(id, nullptr, true);
  // Without forcing a stale view (a batch) to be rebuilt: the rebuild resyncs the flags.
  eof_ = bof_ = !viewStale_ && view_.empty();
  if (AfterDelete) AfterDelete(*this);
}

// ---------------------------------------------------------------- change log

void TCustomMemTable::SetLogChanges(bool on) { store_->logChanges = on; }
bool TCustomMemTable::LogChanges() const { return store_->logChanges; }

// A pending insert reports usInserted; no current record reports usUnmodified.
TUpdateStatus TCustomMemTable::UpdateStatus() const {
  if (state_ == TDataSetState::dsInsert) return usInserted;
  if (!HasCurrentRecord()) return usUnmodified;
  return static_cast<TUpdateStatus>(store_->status[curRow_]);
}

// Pending edits in every cursor end first, as their buffers came from rows the store is about to
// restore.
void TCustomMemTable::CancelUpdates() {
  requireActive();
  for (TCustomMemTable* t : store_->cursors)
    if (t->IsEditMode()) t->Cancel();
  store_->cancelUpdates();
  notifyAllCursors();
}

void TCustomMemTable::MergeChangeLog() {
  requireActive();
  store_->mergeChangeLog();
  notifyAllCursors();
}

int TCustomMemTable::ChangeCount() const { return static_cast<int>(store_->changeCount()); }

// -1 while the table is closed.
int64_t TCustomMemTable::ChangeNumber() const { return active_ ? store_->changeNumber : -1; }

// ---------------------------------------------------------------- clones

void TCustomMemTable::CloneCursor(TCustomMemTable& source) {
  if (&source == this) return;
  source.requireActive();
  if (IsEditMode()) Cancel();
  indexFieldNames_.clear();
  index_.clear();
  filterText_.clear();
  filtered_ = false;
  statusFilter_ = rtDefaultStatusFilter;
  // Set before attaching, so attachStore leaves the state in browse.
  active_ = true;
  attachStore(source.store_);
  state_ = TDataSetState::dsBrowse;
  First();
}

// ---------------------------------------------------------------- calculated fields

void TCustomMemTable::runCalc(uint32_t row) {
  if (inCalc_ || !onCalcFields_) return;
  const TDataSetState prev = state_;
  inCalc_ = true;
  state_ = TDataSetState::dsCalcFields;
  tempRow_ = row;
  calcOnBuffer_ = false;
  calcChanged_.assign(store_->columns.size(), 0);
  calcChangedAny_ = false;
  try {
    onCalcFields_(*this);
  } catch (...) {
    state_ = prev;
    inCalc_ = false;
    if (calcChangedAny_) {
      ++store_->changeNumber;
      notifyStore(row, &calcChanged_, false);
    }
    throw;
  }
  state_ = prev;
  inCalc_ = false;
  if (calcChangedAny_) {
    ++store_->changeNumber;
    // Taken out, as a listener may calculate again; its buffer is reused.
    std::vector<uint8_t> changed;
    changed.swap(calcChanged_);
    notifyStore(row, &changed, false);
    if (calcChanged_.empty()) calcChanged_.swap(changed);
  }
}

// The handler writes into the edit buffer; these writes notify nobody, as Post compares the whole
// buffer afterwards.
void TCustomMemTable::runCalcOnBuffer() {
  if (inCalc_ || !onCalcFields_) return;
  const TDataSetState prev = state_;
  inCalc_ = true;
  state_ = TDataSetState::dsCalcFields;
  calcOnBuffer_ = true;
  try {
    onCalcFields_(*this);
  } catch (...) {
    state_ = prev;
    calcOnBuffer_ = false;
    inCalc_ = false;
    throw;
  }
  state_ = prev;
  calcOnBuffer_ = false;
  inCalc_ = false;
}

// Outside an edit this is Edit followed by Post, where Post runs the handler on the buffer and
// stores only changed columns. Inside an edit only the buffer is calculated.
void TCustomMemTable::RecalcFields() {
  if (!HasCurrentRecord() && state_ != TDataSetState::dsInsert) return;
  const bool wasEditing = IsEditMode();
  if (!wasEditing) Edit();
  try {
    if (wasEditing) runCalcOnBuffer();
  } catch (...) {
    if (!wasEditing) Post();
    throw;
  }
  if (!wasEditing) Post();
}

// ---------------------------------------------------------------- master-detail

void TCustomMemTable::SetMasterSource(TCustomMemTable* master, std::string_view masterFields, std::string_view detailFields) {
  if (master_) {
    auto& d = master_->details_;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
  master_ = nullptr;
  masterCols_.clear();
  detailCols_.clear();
  masterKeyValid_ = false;
  if (master) {
    if (master == this) throw EMemTableError("A table cannot be its own master");
    std::vector<int> mc = master->parseFieldList(masterFields);
    std::vector<int> dc = parseFieldList(detailFields.empty() ? masterFields : detailFields);
    if (mc.empty() || mc.size() != dc.size()) throw EMemTableError("Master and detail field lists do not match");
    master_ = master;
    masterCols_ = std::move(mc);
    detailCols_ = std::move(dc);
    master->details_.push_back(this);
  }
  rebuildRelevance();
  viewStale_ = true;
  if (active_) First();
}

// Forces the master key to be read again; with withDetails set each detail below follows, depth
// first.
void TCustomMemTable::SyncMaster(bool withDetails) {
  masterKeyValid_ = false;
  viewStale_ = true;
  curRow_ = NoRow;
  if (active_) First();
  if (withDetails)
    for (TCustomMemTable* d : details_) d->SyncMaster(true);
}

// ---------------------------------------------------------------- controls and batches

void TCustomMemTable::AddObserver(TDataSetObserver* observer) {
  // Null observers and ones already registered are ignored.
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) observers_.push_back(observer);
}

void TCustomMemTable::RemoveObserver(TDataSetObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TCustomMemTable::DisableControls() { ++disableCount_; }

// An unmatched call is ignored; only the outermost one sends a held-back change, as one
// dnDataSetChanged.
void TCustomMemTable::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ == 0 && pendingNotify_) {
    pendingNotify_ = false;
    notify(TDataNotification::dnDataSetChanged);
  }
}

// The store-wide depth makes every cursor on it mark its view stale instead of patching it per
// row; batchDepth_ counts this cursor's share.
void TCustomMemTable::BeginBatch() {
  ++batchDepth_;
  ++store_->batchDepth;
  DisableControls();
}

// An unmatched call is ignored.
void TCustomMemTable::EndBatch() {
  if (batchDepth_ == 0) return;
  --batchDepth_;
  --store_->batchDepth;
  EnableControls();
}

// ---------------------------------------------------------------- copying

void TCustomMemTable::AppendRecords(TCustomMemTable& source) {
  checkBrowseMode();
  if (&source == this) throw EMemTableError("A table cannot append its own rows");
  std::vector<std::pair<TField*, TField*>> pairs;
  for (TField* f : fieldOrder_)
    if (TField* g = source.FindField(f->FieldName())) pairs.emplace_back(f, g);
  const TBookmark bm = source.GetBookmark();
  BeginBatch();
  try {
    source.First();
    while (!source.Eof()) {
      Append();
      for (auto& [to, from] : pairs) to->SetValue(from->Value());
      Post();
      source.Next();
    }
  } catch (...) {
    if (IsEditMode()) Cancel();
    EndBatch();
    throw;
  }
  EndBatch();
  // The source goes back to its row when that row is still in its view.
  if (!bm.empty() && source.BookmarkValid(bm)) source.GotoBookmark(bm);
}

// ---------------------------------------------------------------- storage

std::vector<uint8_t> TCustomMemTable::SaveToBytes() const {
  if (store_->columns.empty()) throw EMemTableError("Cannot save a table without fields");
  return TableFormat::write(*store_);
}

// Leaves out dead and deleted rows and ignores this cursor's filters, range and master link; only
// the order follows the index.
std::vector<uint8_t> TCustomMemTable::SaveToBytesInIndexOrder() const {
  if (store_->columns.empty()) throw EMemTableError("Cannot save a table without fields");
  const RowStore& s = *store_;
  std::vector<uint32_t> rows;
  rows.reserve(s.rowCount());
  for (uint32_t id = 0; id < s.rowCount(); ++id)
    if (s.status[id] != StatusDead && s.status[id] != usDeleted) rows.push_back(id);
  if (!index_.empty()) sortRows(rows);
  return TableFormat::write(s, &rows);
}

void TCustomMemTable::LoadFromBytes(std::span<const uint8_t> bytes, TDataSource source) {
  LoadRows(ReadBytes(bytes, source));
}

TLoadedRows TCustomMemTable::ReadBytes(std::span<const uint8_t> bytes, TDataSource source) {
  TLoadedRows rows;
  rows.store_ = TableFormat::read(bytes, source);
  return rows;
}

// This cursor moves to the loaded store while its clones stay on the old one. The log setting and
// its batch depth move with it.
void TCustomMemTable::LoadRows(TLoadedRows rows) {
  if (!rows.store_) throw EMemTableError("No rows to load");
  std::shared_ptr<RowStore> loaded = std::move(rows.store_);
  if (IsEditMode()) Cancel();
  loaded->logChanges = store_->logChanges;
  // The change number keeps growing across loads: callers compare it with values they kept.
  loaded->changeNumber = store_->changeNumber + 1;
  for (int i = 0; i < batchDepth_; ++i) ++loaded->batchDepth;
  // The old store loses this cursor's share of the depth, never going below 0.
  for (int i = 0; i < batchDepth_ && store_->batchDepth > 0; ++i) --store_->batchDepth;
  active_ = true;
  attachStore(std::move(loaded));
  state_ = TDataSetState::dsBrowse;
  notify(TDataNotification::dnLayoutChanged);
  First();
}

// Writes a sibling ".tmp" file and renames it over the target, so the old file is replaced only
// after a complete write; a failed rename removes the temporary file.
void TCustomMemTable::SaveToFile(const std::string& fileName) const {
  const std::vector<uint8_t> bytes = SaveToBytes();
  const std::string tmp = fileName + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    f.flush();
    // Checked after flush, so a failed write is reported before the stream closes at the end of
    // the block.
    if (!f) throw EMemTableError("Cannot write table file '" + fileName + "'");
  }
  if (std::rename(tmp.c_str(), fileName.c_str()) != 0) {
    std::remove(tmp.c_str());
    throw EMemTableError("Cannot write table file '" + fileName + "'");
  }
}

// Reads the whole file into memory, then loads it like bytes.
void TCustomMemTable::LoadFromFile(const std::string& fileName) {
  std::ifstream f(fileName, std::ios::binary);
  if (!f) throw EMemTableError("Cannot open table file '" + fileName + "'");
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw EMemTableError("Cannot read table file '" + fileName + "'");
  LoadFromBytes(bytes);
}

} // namespace tonvel
