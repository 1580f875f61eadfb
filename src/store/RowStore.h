#pragma once
// Private to the table engine: the rows shared by a table and its clones.
//
// The rows are kept column by column (ColumnData): one vector of values per
// column at the narrowest width its values need, booleans and null flags as
// bits, the texts of a column in one byte buffer. A column no row has a
// value in takes no memory and reads as Null, so the many calculated columns
// of a freshly loaded table cost nothing until they are calculated. Rows
// never move: a row id is the row's position, so bookmarks and index vectors
// hold plain uint32 ids. Deleted rows stay as dead ids until the table is
// emptied or reloaded.
//
// A row being edited lives apart in a RowBuffer (one value per column).
// Everything reads and writes rows through the accessors below, which take
// either kind of row.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Currency.h"
#include "store/StoreTypes.h"

namespace tonvel {
class TCustomMemTable;
}

namespace tonvel::Internal {

constexpr uint32_t NoRow = 0xFFFFFFFFu;
constexpr uint8_t StatusDead = 0xFF;

struct ColumnDef {
  std::string name;
  TFieldType type = ftUnknown;
  TFieldKind kind = fkData;
  int size = 0;         // maximum characters for ftString/ftWideString, 0 = unlimited
  int strIndex = -1;    // >= 0 for text and blob columns (their number among them)
  uint32_t index = 0;   // position among the columns
};

bool isTextType(TFieldType t);    // string, wide string, memo
bool isStringSlot(TFieldType t);  // text and blob: values are byte strings
bool isIntegerType(TFieldType t); // smallint, integer, largeint, byte, word, autoinc, boolean
bool isDateType(TFieldType t);    // date, time, date-time

// The values of one column for every row.
class ColumnData {
public:
  // Int: integers, money, auto-increment, at 1, 2, 4 or 8 bytes (signed),
  // widened when a value does not fit. Real: floats and dates, as integers
  // of 1, 2 or 4 bytes while every value is a whole number, else 8-byte doubles.
  // Bool: a bit per row. Text: texts and blobs.
  enum class Rep : uint8_t { Int, Real, Bool, Text };
  static Rep repOf(TFieldType t);

  Rep rep = Rep::Int;
  uint8_t width = 0;              // Int/Real: bytes per value, 0 before the first value
  std::vector<uint64_t> present;  // a bit per row, set = the row has a value; rows past the end are Null
  std::vector<uint8_t> data;      // Int/Real: values at `width` bytes; Bool: a bit per row. Null rows hold 0
  std::vector<uint32_t> offsets;  // Text: where the row's entry starts in `text`; 0 = the empty entry
  std::vector<uint8_t> text;      // Text: entries (LEB128 length, then the bytes), the empty entry first
  size_t garbage = 0;             // Text: bytes of entries no row points at any more

  bool isNull(uint32_t id) const noexcept {
    const size_t w = id >> 6;
    return w >= present.size() || !((present[w] >> (id & 63)) & 1);
  }
  // The value as kept, at `width` bytes (0 when Null or past the end).
  int64_t rawValue(uint32_t id) const noexcept {
    const size_t at = static_cast<size_t>(id) * width;
    if (at >= data.size()) return 0;
    const uint8_t* p = data.data() + at;
    switch (width) {
    case 1: return static_cast<int8_t>(*p);
    case 2: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case 4: { int32_t v; std::memcpy(&v, p, 4); return v; }
    default: { int64_t v; std::memcpy(&v, p, 8); return v; }
    }
  }
  // The value of a row (0 or empty when Null); for Real the bits of the double.
  int64_t getInt(uint32_t id) const noexcept {
    if (rep == Rep::Bool) {
      const size_t b = id >> 3;
      return b < data.size() ? (data[b] >> (id & 7)) & 1 : 0;
    }
    const int64_t v = rawValue(id);
    // Whole numbers (dates above all) are kept as integers until a value is not.
    if (rep == Rep::Real && width != 8) return std::bit_cast<int64_t>(static_cast<double>(v));
    return v;
  }
  std::string_view getText(uint32_t id) const noexcept {
    if (id >= offsets.size()) return {};
    const uint8_t* p = text.data() + offsets[id];
    uint32_t len = *p++;
    if (len >= 0x80) {
      len &= 0x7F;
      for (int shift = 7;; shift += 7) {
        const uint8_t b = *p++;
        len |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
      }
    }
    return {reinterpret_cast<const char*>(p), len};
  }

  // Marks the row as having a value (its storage made, the value 0 or empty).
  void setPresent(uint32_t id);
  // Makes the row Null and drops its value.
  void setNull(uint32_t id);
  // Writes the value (Int, Real: the bits, Bool: 0/1) without touching the null flag.
  void setInt(uint32_t id, int64_t v);
  void setText(uint32_t id, std::string_view s);
  // Forgets every row's value.
  void clear();
  // Gives back the room that growing row by row left unused.
  void shrink();
  // Rewrites the text buffer with only the entries rows point at.
  void compactText();

  // Size of the entry (length prefix and bytes) at `at`.
  size_t entrySize(uint32_t at) const noexcept;

private:
  void widen(uint8_t to);
};

struct RowRef;

// An edit buffer: one detached row, a value per column.
struct RowBuffer {
  std::vector<int64_t> vals;       // integer value, or the bits of a double
  std::vector<uint8_t> nulls;      // 1 = Null
  std::vector<std::string> strs;   // text and blob values
  RowRef ref();
};

// A row of the store (cols, id) or a buffer.
struct RowRef {
  ColumnData* cols = nullptr;
  RowBuffer* buf = nullptr;
  uint32_t id = 0;
  RowRef() = default;
  RowRef(ColumnData* c, uint32_t i) : cols(c), id(i) {}
  explicit RowRef(RowBuffer* b) : buf(b) {}
  explicit operator bool() const { return cols != nullptr || buf != nullptr; }
};
struct ConstRowRef {
  const ColumnData* cols = nullptr;
  const RowBuffer* buf = nullptr;
  uint32_t id = 0;
  ConstRowRef() = default;
  ConstRowRef(const ColumnData* c, uint32_t i) : cols(c), id(i) {}
  explicit ConstRowRef(const RowBuffer* b) : buf(b) {}
  ConstRowRef(RowRef r) : cols(r.cols), buf(r.buf), id(r.id) {}
  explicit operator bool() const { return cols != nullptr || buf != nullptr; }
};

inline RowRef RowBuffer::ref() { return RowRef(this); }

// --- value access (the caller picks the accessor that fits the column type)
inline bool isNull(ConstRowRef r, const ColumnDef& c) {
  return r.cols ? r.cols[c.index].isNull(r.id) : r.buf->nulls[c.index] != 0;
}
// Null drops the value; not Null gives the row a value (0 or empty until written).
void setNullBit(RowRef r, const ColumnDef& c, bool null);
// Integer types and boolean (0 when Null).
inline int64_t readInt(ConstRowRef r, const ColumnDef& c) { return r.cols ? r.cols[c.index].getInt(r.id) : r.buf->vals[c.index]; }
// Money and large integers; for floats and dates the bits of the double.
inline int64_t readRaw64(ConstRowRef r, const ColumnDef& c) { return readInt(r, c); }
inline double readDouble(ConstRowRef r, const ColumnDef& c) { return std::bit_cast<double>(readInt(r, c)); }
// Valid until the column is next written.
inline std::string_view readStr(ConstRowRef r, const ColumnDef& c) {
  return r.cols ? r.cols[c.index].getText(r.id) : std::string_view(r.buf->strs[c.index]);
}
void writeInt(RowRef r, const ColumnDef& c, int64_t v);
inline void writeRaw64(RowRef r, const ColumnDef& c, int64_t v) { writeInt(r, c, v); }
inline void writeDouble(RowRef r, const ColumnDef& c, double v) { writeInt(r, c, std::bit_cast<int64_t>(v)); }
void writeStr(RowRef r, const ColumnDef& c, std::string_view s);

// A field name the lists ("A;B:D") and filters ("[A]") can name: not empty,
// at most 255 bytes, no ';', ':', '[', ']' or control characters, no space
// at either end.
bool isValidFieldName(std::string_view name);

// The text with every character in its case-folded form (common/TextCase).
std::string foldText(std::string_view s);
// Appends the case-folded form of s to out.
void appendFolded(std::string& out, std::string_view s);

// Three-way comparison of one column of two rows; Null sorts first.
int compareColumn(ConstRowRef a, ConstRowRef b, const ColumnDef& c, bool caseInsensitive);
// True when the column holds the same value (and null-ness) in both rows.
bool sameValue(ConstRowRef a, ConstRowRef b, const ColumnDef& c);

class RowStore {
public:
  std::vector<ColumnDef> columns;
  std::vector<ColumnData> data;  // the values, one per column

  std::vector<uint8_t> status;  // TUpdateStatus or StatusDead, one per row
  // Original values of changed rows, for cancel-all-updates: row id -> its
  // copy in origData.
  std::unordered_map<uint32_t, uint32_t> origSlot;
  std::vector<ColumnData> origData;

  bool logChanges = false;
  int64_t changeNumber = 0;
  int64_t nextAutoInc = 1;
  int batchDepth = 0;
  uint64_t generation = 1;  // changes when rows are replaced wholesale (bookmarks die)
  std::vector<TCustomMemTable*> cursors;

  uint32_t rowCount() const { return static_cast<uint32_t>(status.size()); }
  bool isLive(uint32_t id) const { return id < status.size() && status[id] != StatusDead; }
  RowRef row(uint32_t id) { return {data.data(), id}; }
  ConstRowRef row(uint32_t id) const { return {data.data(), id}; }

  // Column by name ignoring case, -1 when there is none.
  int findColumn(std::string_view name) const;
  // Appends a column; only while the table has no rows.
  void addColumn(std::string name, TFieldType type, TFieldKind kind, int size);
  // Numbers the columns and gives each its storage.
  void layout();

  void initBuffer(RowBuffer& b) const;           // all values null
  void copyToBuffer(uint32_t id, RowBuffer& b) const;
  void copyFromBuffer(const RowBuffer& b, uint32_t id);
  uint32_t appendRow();                         // a new row, all null, status unmodified
  // Drops the values of a row that is gone for good.
  void releaseRow(uint32_t id);
  void clearRows();
  // Remembers the current values of a row before its first change.
  void saveOriginal(uint32_t id);
  // Restores every changed row and drops inserted ones.
  void cancelUpdates();
  // Accepts every change: statuses back to unmodified, deleted rows dropped.
  void mergeChangeLog();
  // Number of rows whose status is modified, inserted or deleted.
  uint32_t changeCount() const;
};

} // namespace tonvel::Internal
