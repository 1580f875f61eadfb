#pragma once
// Private to the table engine: the rows shared by a table and its clones.
//
// A row is a fixed-size slot (null bitmap, then one little slot per
// non-text column at a fixed offset) in one contiguous byte vector, plus one
// TextCell per text or blob column in a parallel vector. Rows never move:
// a row id is the slot number, so bookmarks and index vectors hold plain
// uint32 ids. Deleted rows stay as dead slots until the table is emptied or
// reloaded.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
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
  uint32_t offset = 0;  // byte offset of the value inside the fixed slot
  int strIndex = -1;    // slot in the row's string block, -1 for fixed-size values
  uint32_t index = 0;   // position among the columns (the null bit)
};

bool isTextType(TFieldType t);    // string, wide string, memo
bool isStringSlot(TFieldType t);  // held in the string block: text and blob
bool isIntegerType(TFieldType t); // smallint, integer, largeint, byte, word, autoinc, boolean
bool isDateType(TFieldType t);    // date, time, date-time
uint32_t fixedWidth(TFieldType t);

// One text or blob value of a row in 16 bytes (half a std::string): up to
// 12 bytes inline, longer ones in a heap block of exactly their size.
class TextCell {
public:
  static constexpr uint32_t InlineBytes = 12;
  TextCell() noexcept { std::memset(inl_, 0, sizeof inl_); }
  TextCell(const TextCell& o) : TextCell() { assign(o.data(), o.size()); }
  TextCell(TextCell&& o) noexcept : len_(o.len_) {
    std::memcpy(inl_, o.inl_, sizeof inl_);
    o.len_ = 0;
  }
  TextCell& operator=(const TextCell& o) {
    if (this != &o) assign(o.data(), o.size());
    return *this;
  }
  TextCell& operator=(TextCell&& o) noexcept {
    if (this != &o) {
      release();
      len_ = o.len_;
      std::memcpy(inl_, o.inl_, sizeof inl_);
      o.len_ = 0;
    }
    return *this;
  }
  ~TextCell() { release(); }

  void assign(const char* p, size_t n);
  void clear() noexcept {
    release();
    len_ = 0;
  }
  size_t size() const noexcept { return len_; }
  const char* data() const noexcept { return len_ <= InlineBytes ? inl_ : heap(); }
  std::string_view view() const noexcept { return {data(), len_}; }
  operator std::string_view() const noexcept { return view(); }
  bool operator==(std::string_view s) const noexcept { return view() == s; }

private:
  char* heap() const noexcept {
    char* p;
    std::memcpy(&p, inl_ + 4, sizeof p);
    return p;
  }
  void release() noexcept {
    if (len_ > InlineBytes) delete[] heap();
  }
  uint32_t len_ = 0;
  char inl_[InlineBytes];  // the bytes, or (from byte 4) the heap block's address
};
static_assert(sizeof(TextCell) == 16);

struct RowRef {
  uint8_t* fixed = nullptr;
  TextCell* strs = nullptr;
  explicit operator bool() const { return fixed != nullptr; }
};
struct ConstRowRef {
  const uint8_t* fixed = nullptr;
  const TextCell* strs = nullptr;
  ConstRowRef() = default;
  ConstRowRef(const uint8_t* f, const TextCell* s) : fixed(f), strs(s) {}
  ConstRowRef(RowRef r) : fixed(r.fixed), strs(r.strs) {}
  explicit operator bool() const { return fixed != nullptr; }
};

// --- raw value access (the caller picks the accessor that fits the column type)
inline bool isNull(ConstRowRef r, const ColumnDef& c) { return (r.fixed[c.index >> 3] >> (c.index & 7)) & 1; }
inline void setNullBit(RowRef r, const ColumnDef& c, bool null) {
  if (null) r.fixed[c.index >> 3] |= static_cast<uint8_t>(1u << (c.index & 7));
  else r.fixed[c.index >> 3] &= static_cast<uint8_t>(~(1u << (c.index & 7)));
}
int64_t readInt(ConstRowRef r, const ColumnDef& c);         // integer types and boolean
inline double readDouble(ConstRowRef r, const ColumnDef& c) { double d; std::memcpy(&d, r.fixed + c.offset, 8); return d; }
inline int64_t readRaw64(ConstRowRef r, const ColumnDef& c) { int64_t v; std::memcpy(&v, r.fixed + c.offset, 8); return v; }
inline std::string_view readStr(ConstRowRef r, const ColumnDef& c) { return r.strs[c.strIndex].view(); }
void writeInt(RowRef r, const ColumnDef& c, int64_t v);
inline void writeDouble(RowRef r, const ColumnDef& c, double v) { std::memcpy(r.fixed + c.offset, &v, 8); }
inline void writeRaw64(RowRef r, const ColumnDef& c, int64_t v) { std::memcpy(r.fixed + c.offset, &v, 8); }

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

// An edit buffer: one detached row.
struct RowBuffer {
  std::vector<uint8_t> fixed;
  std::vector<TextCell> strs;
  RowRef ref() { return {fixed.data(), strs.data()}; }
};

class RowStore {
public:
  std::vector<ColumnDef> columns;
  uint32_t nullBytes = 0;
  uint32_t fixedSize = 0;  // including the null bitmap
  uint32_t strCount = 0;

  // Rows.
  std::vector<uint8_t> fixed;
  std::vector<TextCell> strs;
  std::vector<uint8_t> status;  // TUpdateStatus or StatusDead
  std::vector<int32_t> orig;    // original values of a changed row (index into the block below) or -1
  // Original values of changed rows, for cancel-all-updates.
  std::vector<uint8_t> origFixed;
  std::vector<TextCell> origStrs;

  bool logChanges = false;
  int64_t changeNumber = 0;
  int64_t nextAutoInc = 1;
  int batchDepth = 0;
  uint64_t generation = 1;  // changes when rows are replaced wholesale (bookmarks die)
  std::vector<TCustomMemTable*> cursors;

  uint32_t rowCount() const { return static_cast<uint32_t>(status.size()); }
  bool isLive(uint32_t id) const { return id < status.size() && status[id] != StatusDead; }
  RowRef row(uint32_t id) { return {fixed.data() + static_cast<size_t>(id) * fixedSize, strs.data() + static_cast<size_t>(id) * strCount}; }
  ConstRowRef row(uint32_t id) const { return {fixed.data() + static_cast<size_t>(id) * fixedSize, strs.data() + static_cast<size_t>(id) * strCount}; }

  // Column by name ignoring case, -1 when there is none.
  int findColumn(std::string_view name) const;
  // Appends a column; only while the table has no rows.
  void addColumn(std::string name, TFieldType type, TFieldKind kind, int size);
  // Computes offsets of all columns.
  void layout();

  void initBuffer(RowBuffer& b) const;           // all values null
  void copyToBuffer(uint32_t id, RowBuffer& b) const;
  void copyFromBuffer(const RowBuffer& b, uint32_t id);
  uint32_t appendRow();                         // a new row, all null, status unmodified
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
