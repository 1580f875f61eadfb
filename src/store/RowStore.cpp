/*
 * Stores and compares the values of rows. ColumnData keeps one column's values: a presence bit per
 * row and numbers at the narrowest signed width they fit. Booleans are kept as bits, and texts are
 * length-prefixed entries in one byte buffer that is compacted when enough of it is dead. The free
 * accessors route each read or write either to a store row or to a RowBuffer. RowStore builds on
 * these for the row lifecycle: saveOriginal keeps a copy of a row before its first change,
 * cancelUpdates puts those copies back and drops inserted rows, and mergeChangeLog accepts every
 * change and releases deleted rows.
 */
#include "store/RowStore.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "common/TextCase.h"
#include "common/Utf8.h"

namespace tonvel::Internal {

namespace {
// FoldChar of every ASCII character, for the common all-ASCII stretches.
const std::array<char, 128>& asciiFold() {
  // Built once, on the first call, as a function-local static; after that every fold of an ASCII
  // byte is a table lookup.
  static const std::array<char, 128> table = [] {
    std::array<char, 128> t{};
    for (char32_t c = 0; c < 128; ++c) t[c] = static_cast<char>(FoldChar(c));
    return t;
  }();
  return table;
}
} // namespace

std::string foldText(std::string_view s) {
  std::string out;
  appendFolded(out, s);
  return out;
}

void appendFolded(std::string& out, std::string_view s) {
  const std::array<char, 128>& ascii = asciiFold();
  // Folding can change the byte length, so the input size is only a first guess, and only an empty
  // output is given one.
  if (out.empty()) out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += ascii[b];
      ++i;
      continue;
    }
    // A byte that does not start a valid sequence is copied unchanged, so invalid UTF-8 passes
    // through; the step forward is whatever length the decoder reports.
    const Utf8Char c = DecodeUtf8At(s, i);
    if (c.valid) AppendUtf8(out, FoldChar(c.code));
    else out += s[i];
    i += c.length;
  }
}

bool isValidFieldName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.front() == ' ' || name.back() == ' ') return false;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == ';' || c == ':' || c == '[' || c == ']') return false;
  }
  return true;
}

bool isTextType(TFieldType t) { return t == ftString || t == ftWideString || t == ftMemo; }
// Blobs share the text storage but are not text, so compareColumn always compares them bytewise.
bool isStringSlot(TFieldType t) { return isTextType(t) || t == ftBlob; }
bool isIntegerType(TFieldType t) {
  switch (t) {
  case ftSmallint: case ftInteger: case ftLargeint: case ftByte: case ftWord: case ftAutoInc: case ftBoolean: return true;
  default: return false;
  }
}
bool isDateType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

// Boolean is tested before the fallback even though isIntegerType includes it, because it gets bit
// storage; currency, the integer types and any unlisted type end up as Int.
ColumnData::Rep ColumnData::repOf(TFieldType t) {
  if (isStringSlot(t)) return Rep::Text;
  if (t == ftBoolean) return Rep::Bool;
  if (t == ftFloat || isDateType(t)) return Rep::Real;
  return Rep::Int;
}

namespace {
// The smallest signed width holding v: 100 gives 1, 200 and -129 give 2, 40000 gives 4.
uint8_t widthFor(int64_t v) {
  if (v >= INT8_MIN && v <= INT8_MAX) return 1;
  if (v >= INT16_MIN && v <= INT16_MAX) return 2;
  if (v >= INT32_MIN && v <= INT32_MAX) return 4;
  return 8;
}

// Bytes of the LEB128 length prefix: 127 needs 1, 128 and 300 need 2, 16384 needs 3.
size_t varintSize(size_t n) {
  size_t k = 1;
  while (n >= 0x80) {
    n >>= 7;
    ++k;
  }
  return k;
}
} // namespace

// Decodes the LEB128 prefix, low seven bits first. For example 0xAC 0x02 is 300, so the entry
// takes 302 bytes, and the empty entry at 0 takes 1.
size_t ColumnData::entrySize(uint32_t at) const noexcept {
  const uint8_t* p = text.data() + at;
  size_t len = 0, k = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t b = p[k++];
    len |= static_cast<size_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  return k + len;
}

void ColumnData::setPresent(uint32_t id) {
  const size_t w = id >> 6;
  // A row with a value has its storage already (widening keeps it).
  if (w < present.size() && ((present[w] >> (id & 63)) & 1)) return;
  if (present.size() <= w) present.resize(w + 1, 0);
  present[w] |= uint64_t{1} << (id & 63);
  switch (rep) {
  case Rep::Int: case Rep::Real: {
    // The first value starts at one byte; setInt widens the column when a later value needs more.
    if (width == 0) width = 1;
    const size_t end = (static_cast<size_t>(id) + 1) * width;
    if (data.size() < end) data.resize(end, 0);
    break;
  }
  case Rep::Bool:
    if (data.size() <= (id >> 3)) data.resize((id >> 3) + 1, 0);
    break;
  case Rep::Text:
    // Offset 0 must hold the empty entry (a single zero byte), so a present row with offset 0
    // reads as the empty text.
    if (text.empty()) text.push_back(0);
    if (offsets.size() <= id) offsets.resize(static_cast<size_t>(id) + 1, 0);
    break;
  }
}

void ColumnData::setNull(uint32_t id) {
  const size_t w = id >> 6;
  if (w < present.size()) present[w] &= ~(uint64_t{1} << (id & 63));
  switch (rep) {
  case Rep::Int: case Rep::Real: {
    const size_t at = static_cast<size_t>(id) * width;
    // Zeroing keeps the rule that Null rows hold 0, which widen and rawValue rely on.
    if (at < data.size()) std::memset(data.data() + at, 0, width);
    break;
  }
  case Rep::Bool:
    if ((id >> 3) < data.size()) data[id >> 3] &= static_cast<uint8_t>(~(1u << (id & 7)));
    break;
  case Rep::Text:
    if (id < offsets.size() && offsets[id] != 0) {
      // The old entry stays in the buffer and is only counted as dead, for setText to decide when
      // to compact.
      garbage += entrySize(offsets[id]);
      offsets[id] = 0;
    }
    break;
  }
}

void ColumnData::widen(uint8_t to) {
  // Every stored row is re-encoded at the new width. This runs before `width` changes, so getInt
  // and rawValue still read the old layout.
  const size_t n = width == 0 ? 0 : data.size() / width;
  std::vector<uint8_t> wider(n * to);
  for (size_t i = 0; i < n; ++i) {
    // Whole numbers of a Real column turn into doubles at 8 bytes.
    const int64_t v = rep == Rep::Real && to == 8 ? getInt(static_cast<uint32_t>(i)) : rawValue(static_cast<uint32_t>(i));
    // rawValue sign-extends, so the low bytes of the result are the value at the wider width; for
    // example -1 at width 1 becomes FF FF at width 2.
    std::memcpy(wider.data() + i * to, &v, to);  // little-endian host: the low bytes
  }
  data = std::move(wider);
  width = to;
}

void ColumnData::setInt(uint32_t id, int64_t v) {
  // The common case: an integer that fits the width, over a row that has room.
  if (rep == Rep::Int && width != 0) {
    const size_t at = static_cast<size_t>(id) * width;
    if (at + width <= data.size()) {
      uint8_t* p = data.data() + at;
      switch (width) {
      // Each width checks that the value survives a cast round trip; for example 300 at width 1
      // fails (it casts to 44), falls through, and widens to 2.
      case 1: if (v == static_cast<int8_t>(v)) { *p = static_cast<uint8_t>(v); return; } break;
      case 2: if (v == static_cast<int16_t>(v)) { const auto x = static_cast<int16_t>(v); std::memcpy(p, &x, 2); return; } break;
      case 4: if (v == static_cast<int32_t>(v)) { const auto x = static_cast<int32_t>(v); std::memcpy(p, &x, 4); return; } break;
      default: std::memcpy(p, &v, 8); return;
      }
    }
  }
  if (rep == Rep::Bool) {
    if (data.size() <= (id >> 3)) data.resize((id >> 3) + 1, 0);
    if (v != 0) data[id >> 3] |= static_cast<uint8_t>(1u << (id & 7));
    else data[id >> 3] &= static_cast<uint8_t>(~(1u << (id & 7)));
    return;
  }
  if (rep == Rep::Real && width != 8) {
    // For Real, v carries the bits of a double. A value is kept as an integer only if it is whole,
    // within int32 and not -0.0, since storing -0.0 as the integer 0 would lose the sign. NaN
    // fails these comparisons and goes to 8 bytes. For example 1000.0 needs 2 bytes and 0.5 needs
    // 8.
    const double d = std::bit_cast<double>(v);
    const bool whole = d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d) && !(d == 0 && std::signbit(d));
    const uint8_t need = whole ? widthFor(static_cast<int64_t>(d)) : 8;
    if (need > width) widen(need);
    // Still narrow after widening, so the double is stored as its whole number; at 8 bytes the
    // bits are stored as they are.
    if (width != 8) v = static_cast<int64_t>(d);
  }
  // Real has settled its width above, so only Int can still widen here.
  const uint8_t need = rep == Rep::Real ? width : widthFor(v);
  if (need > width) widen(need);
  const size_t at = static_cast<size_t>(id) * width;
  if (data.size() < at + width) data.resize(at + width, 0);
  std::memcpy(data.data() + at, &v, width);  // little-endian host: the low bytes
}

void ColumnData::compactText() {
  std::vector<uint8_t> fresh;
  // Only live bytes are copied, and the empty entry is rebuilt first, so offset 0 keeps its
  // meaning.
  fresh.reserve(text.size() - garbage);
  fresh.push_back(0);
  for (uint32_t& at : offsets) {
    if (at == 0) continue;
    const size_t n = entrySize(at);
    const auto to = static_cast<uint32_t>(fresh.size());
    fresh.insert(fresh.end(), text.begin() + at, text.begin() + static_cast<ptrdiff_t>(at + n));
    at = to;
  }
  text = std::move(fresh);
  garbage = 0;
}

void ColumnData::setText(uint32_t id, std::string_view s) {
  // The value may be a view of this very buffer, which the write can move.
  std::string copy;
  if (!s.empty() && !text.empty() && reinterpret_cast<const uint8_t*>(s.data()) >= text.data() &&
      reinterpret_cast<const uint8_t*>(s.data()) < text.data() + text.size()) {
    // Growing or compacting the buffer can move it and leave the view dangling, so such a view is
    // copied first.
    copy.assign(s);
    s = copy;
  }
  if (text.empty()) text.push_back(0);
  if (offsets.size() <= id) offsets.resize(static_cast<size_t>(id) + 1, 0);
  // An empty text appends nothing and points at the shared empty entry; "abc" takes 1 prefix byte
  // plus 3.
  const size_t entry = s.empty() ? 0 : varintSize(s.size()) + s.size();
  const size_t old = offsets[id] != 0 ? entrySize(offsets[id]) : 0;
  // The buffer is compacted when dead bytes, counting this row's old entry, exceed 4096 and more
  // than half the buffer, or when the new entry would push offsets past 32 bits. For example 5000
  // dead bytes of 9000 compact, but 3500 of 6000 do not. The old entry is dropped first so it is
  // not copied.
  if ((garbage + old > 4096 && 2 * (garbage + old) > text.size()) || text.size() + entry > UINT32_MAX) {
    garbage += old;
    offsets[id] = 0;
    compactText();
    if (text.size() + entry > UINT32_MAX) throw std::length_error("The texts of field values exceed 4 GB");
  } else {
    garbage += old;
    offsets[id] = 0;
  }
  if (s.empty()) return;
  const auto at = static_cast<uint32_t>(text.size());
  text.resize(text.size() + entry);
  uint8_t* p = text.data() + at;
  size_t n = s.size();
  // Low seven bits first, with the high bit meaning more follow; 300 is written as 0xAC 0x02.
  while (n >= 0x80) {
    *p++ = static_cast<uint8_t>(n | 0x80);
    n >>= 7;
  }
  *p++ = static_cast<uint8_t>(n);
  std::memcpy(p, s.data(), s.size());
  offsets[id] = at;
}

void ColumnData::clear() {
  // With the width back at 0 the next value starts narrow again; `rep` stays, since it follows the
  // column type.
  width = 0;
  present = {};
  data = {};
  offsets = {};
  text = {};
  garbage = 0;
}

void ColumnData::shrink() {
  present.shrink_to_fit();
  data.shrink_to_fit();
  offsets.shrink_to_fit();
  text.shrink_to_fit();
}

void setNullBit(RowRef r, const ColumnDef& c, bool null) {
  if (r.cols) {
    ColumnData& d = r.cols[c.index];
    if (null) d.setNull(r.id);
    else d.setPresent(r.id);
    return;
  }
  // Clearing an edit buffer's value when it becomes Null matches the store's rule that Null rows
  // hold 0. Setting a buffer row not Null only flips its flag.
  r.buf->nulls[c.index] = null ? 1 : 0;
  if (null) {
    r.buf->vals[c.index] = 0;
    r.buf->strs[c.index].clear();
  }
}

void writeInt(RowRef r, const ColumnDef& c, int64_t v) {
  // Any non-zero boolean is stored as 1, so buffer and store agree; for example 5 becomes 1. The
  // null flag is left alone.
  if (c.type == ftBoolean) v = v != 0;
  if (r.cols) r.cols[c.index].setInt(r.id, v);
  else r.buf->vals[c.index] = v;
}

void writeStr(RowRef r, const ColumnDef& c, std::string_view s) {
  if (r.cols) r.cols[c.index].setText(r.id, s);
  else r.buf->strs[c.index].assign(s.data(), s.size());
}

int compareColumn(ConstRowRef a, ConstRowRef b, const ColumnDef& c, bool ci) {
  const bool na = isNull(a, c), nb = isNull(b, c);
  // Two Nulls are equal, and a Null sorts before any value.
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  switch (c.type) {
  case ftFloat: case ftDate: case ftTime: case ftDateTime: {
    const double x = readDouble(a, c), y = readDouble(b, c);
    // A NaN against any value gives 0.
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  case ftCurrency: case ftLargeint: {
    const int64_t x = readRaw64(a, c), y = readRaw64(b, c);
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  case ftString: case ftWideString: case ftMemo: case ftBlob: {
    const std::string_view x = readStr(a, c), y = readStr(b, c);
    // Case-blind comparison applies only to text types; blobs stay bytewise even when ci is set.
    if (ci && c.type != ftBlob) return CompareText(x, y);
    const int r = x.compare(y);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  default: {
    const int64_t x = readInt(a, c), y = readInt(b, c);
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  }
}

bool sameValue(ConstRowRef a, ConstRowRef b, const ColumnDef& c) {
  const bool na = isNull(a, c), nb = isNull(b, c);
  if (na || nb) return na == nb;
  // A strIndex of 0 or more marks text and blob columns.
  if (c.strIndex >= 0) return readStr(a, c) == readStr(b, c);
  // Doubles compare by bits, so 0.0 and -0.0 differ while equal NaN bits match.
  return readRaw64(a, c) == readRaw64(b, c);  // doubles by their bits, as stored
}

int RowStore::findColumn(std::string_view name) const {
  // Callers nearly always spell the name as the table does: try the cheap
  // exact comparison first, the case-blind one only when it fails.
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name == name) return static_cast<int>(i);
  // The first column whose name matches exactly wins; only if none does is the first case-blind
  // match returned.
  for (size_t i = 0; i < columns.size(); ++i)
    if (SameText(columns[i].name, name)) return static_cast<int>(i);
  return -1;
}

void RowStore::addColumn(std::string name, TFieldType type, TFieldKind kind, int size) {
  ColumnDef c;
  c.name = std::move(name);
  c.type = type;
  c.kind = kind;
  c.size = size;
  columns.push_back(std::move(c));
  // layout rebuilds the storage of every column, so any existing values are dropped.
  layout();
}

void RowStore::layout() {
  int texts = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    columns[i].index = static_cast<uint32_t>(i);
    // Text and blob columns are numbered in order: Integer, String, Blob, Float get -1, 0, 1, -1.
    columns[i].strIndex = isStringSlot(columns[i].type) ? texts++ : -1;
  }
  data.clear();
  data.resize(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) data[i].rep = ColumnData::repOf(columns[i].type);
}

void RowStore::initBuffer(RowBuffer& b) const {
  b.vals.assign(columns.size(), 0);
  b.nulls.assign(columns.size(), 1);
  // Resizing and then clearing keeps the strings' capacity, so reusing a buffer does not
  // reallocate.
  b.strs.resize(columns.size());
  for (auto& s : b.strs) s.clear();
}

void RowStore::copyToBuffer(uint32_t id, RowBuffer& b) const {
  initBuffer(b);
  for (size_t i = 0; i < columns.size(); ++i) {
    const ColumnData& d = data[i];
    if (d.isNull(id)) continue;
    b.nulls[i] = 0;
    if (d.rep == ColumnData::Rep::Text) b.strs[i].assign(d.getText(id));
    else b.vals[i] = d.getInt(id);
  }
}

namespace {
// Copies one value between rows of two columns of the same type.
void copyCell(const ColumnData& from, uint32_t fromId, ColumnData& to, uint32_t toId) {
  if (from.isNull(fromId)) {
    if (!to.isNull(toId)) to.setNull(toId);
    return;
  }
  if (from.rep == ColumnData::Rep::Text) {
    const std::string_view s = from.getText(fromId);
    // An unchanged text is not rewritten, which would only add garbage.
    if (to.isNull(toId) || to.getText(toId) != s) to.setText(toId, s);
  } else {
    to.setInt(toId, from.getInt(fromId));
  }
  // Set after the value because setInt and setText leave the null flag alone.
  to.setPresent(toId);
}
} // namespace

// The buffer must be sized for the current columns, as initBuffer does.
void RowStore::copyFromBuffer(const RowBuffer& b, uint32_t id) {
  for (size_t i = 0; i < columns.size(); ++i) {
    ColumnData& d = data[i];
    if (b.nulls[i]) {
      if (!d.isNull(id)) d.setNull(id);
      continue;
    }
    if (d.rep == ColumnData::Rep::Text) {
      // Rewriting an unchanged text would only leave garbage behind.
      if (d.isNull(id) || d.getText(id) != b.strs[i]) d.setText(id, b.strs[i]);
    } else {
      d.setInt(id, b.vals[i]);
    }
    d.setPresent(id);
  }
}

uint32_t RowStore::appendRow() {
  const auto id = rowCount();
  // No column storage is made; the new id lies past every presence bit, so it reads as Null
  // everywhere.
  status.push_back(usUnmodified);
  return id;
}

void RowStore::releaseRow(uint32_t id) {
  // Setting each column Null zeroes its numbers and marks its texts as garbage; the caller sets
  // the row's status.
  for (ColumnData& d : data)
    if (!d.isNull(id)) d.setNull(id);
}

void RowStore::clearRows() {
  for (ColumnData& d : data) d.clear();
  status.clear();
  status.shrink_to_fit();
  origSlot.clear();
  origData.clear();
  // The column definitions and reps stay, and the new generation marks old bookmarks invalid.
  ++generation;
}

void RowStore::saveOriginal(uint32_t id) {
  // Only the first call per row saves anything, so the copy holds the values from before any
  // change.
  if (origSlot.count(id)) return;
  if (origData.size() != data.size()) {
    origData.assign(data.size(), ColumnData());
    for (size_t i = 0; i < data.size(); ++i) origData[i].rep = data[i].rep;
  }
  // Slots are handed out in order of first change: 0, 1, 2 and so on.
  const auto slot = static_cast<uint32_t>(origSlot.size());
  for (size_t i = 0; i < data.size(); ++i) copyCell(data[i], id, origData[i], slot);
  origSlot.emplace(id, slot);
}

void RowStore::cancelUpdates() {
  for (uint32_t id = 0; id < rowCount(); ++id) {
    if (status[id] == StatusDead) continue;
    // Inserted rows become dead. Every other live row, deleted ones included, goes back to
    // unmodified, and its saved copy is restored if it has one.
    if (status[id] == usInserted) {
      status[id] = StatusDead;
      releaseRow(id);
      continue;
    }
    if (const auto it = origSlot.find(id); it != origSlot.end())
      for (size_t i = 0; i < data.size(); ++i) copyCell(origData[i], it->second, data[i], id);
    status[id] = usUnmodified;
  }
  origSlot.clear();
  origData.clear();
  ++changeNumber;
}

void RowStore::mergeChangeLog() {
  for (uint32_t id = 0; id < rowCount(); ++id) {
    if (status[id] == StatusDead) continue;
    // Deleted rows become dead and lose their values; every other live row goes back to
    // unmodified.
    if (status[id] == usDeleted) {
      status[id] = StatusDead;
      releaseRow(id);
    } else {
      status[id] = usUnmodified;
    }
  }
  origSlot.clear();
  origData.clear();
  ++changeNumber;
}

uint32_t RowStore::changeCount() const {
  uint32_t n = 0;
  // Unmodified and dead rows do not count.
  for (uint8_t s : status) n += (s == usModified || s == usInserted || s == usDeleted);
  return n;
}

} // namespace tonvel::Internal
