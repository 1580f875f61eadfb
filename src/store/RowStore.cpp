#include "store/RowStore.h"

#include <array>
#include <stdexcept>

#include "common/TextCase.h"
#include "common/Utf8.h"

namespace tonvel::Internal {

namespace {
// FoldChar of every ASCII character, for the common all-ASCII stretches.
const std::array<char, 128>& asciiFold() {
  static const std::array<char, 128> table = [] {
    std::array<char, 128> t{};
    for (char32_t c = 0; c < 128; ++c) t[c] = static_cast<char>(FoldChar(c));
    return t;
  }();
  return table;
}
} // namespace

void TextCell::assign(const char* p, size_t n) {
  if (n > UINT32_MAX) throw std::length_error("text value longer than 4 GB");
  if (n <= InlineBytes) {
    char bytes[InlineBytes];
    if (n != 0) std::memcpy(bytes, p, n);  // p may point into this cell
    release();
    std::memcpy(inl_, bytes, InlineBytes);
  } else if (len_ == n) {
    std::memmove(heap(), p, n);
  } else {
    char* block = new char[n];
    std::memcpy(block, p, n);
    release();
    std::memcpy(inl_ + 4, &block, sizeof block);
  }
  len_ = static_cast<uint32_t>(n);
}

std::string foldText(std::string_view s) {
  std::string out;
  appendFolded(out, s);
  return out;
}

void appendFolded(std::string& out, std::string_view s) {
  const std::array<char, 128>& ascii = asciiFold();
  if (out.empty()) out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += ascii[b];
      ++i;
      continue;
    }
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
bool isStringSlot(TFieldType t) { return isTextType(t) || t == ftBlob; }
bool isIntegerType(TFieldType t) {
  switch (t) {
  case ftSmallint: case ftInteger: case ftLargeint: case ftByte: case ftWord: case ftAutoInc: case ftBoolean: return true;
  default: return false;
  }
}
bool isDateType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

uint32_t fixedWidth(TFieldType t) {
  switch (t) {
  case ftBoolean: case ftByte: return 1;
  case ftSmallint: case ftWord: return 2;
  case ftInteger: case ftAutoInc: return 4;
  case ftLargeint: case ftFloat: case ftCurrency: case ftDate: case ftTime: case ftDateTime: return 8;
  default: return 0;
  }
}

int64_t readInt(ConstRowRef r, const ColumnDef& c) {
  const uint8_t* p = r.fixed + c.offset;
  switch (c.type) {
  case ftBoolean: case ftByte: return *p;
  case ftSmallint: { int16_t v; std::memcpy(&v, p, 2); return v; }
  case ftWord: { uint16_t v; std::memcpy(&v, p, 2); return v; }
  case ftInteger: case ftAutoInc: { int32_t v; std::memcpy(&v, p, 4); return v; }
  default: { int64_t v; std::memcpy(&v, p, 8); return v; }
  }
}

void writeInt(RowRef r, const ColumnDef& c, int64_t v) {
  uint8_t* p = r.fixed + c.offset;
  switch (c.type) {
  case ftBoolean: *p = v != 0; break;
  case ftByte: *p = static_cast<uint8_t>(v); break;
  case ftSmallint: { auto x = static_cast<int16_t>(v); std::memcpy(p, &x, 2); break; }
  case ftWord: { auto x = static_cast<uint16_t>(v); std::memcpy(p, &x, 2); break; }
  case ftInteger: case ftAutoInc: { auto x = static_cast<int32_t>(v); std::memcpy(p, &x, 4); break; }
  default: std::memcpy(p, &v, 8); break;
  }
}

int compareColumn(ConstRowRef a, ConstRowRef b, const ColumnDef& c, bool ci) {
  const bool na = isNull(a, c), nb = isNull(b, c);
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  switch (c.type) {
  case ftFloat: case ftDate: case ftTime: case ftDateTime: {
    const double x = readDouble(a, c), y = readDouble(b, c);
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  case ftCurrency: case ftLargeint: {
    const int64_t x = readRaw64(a, c), y = readRaw64(b, c);
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  case ftString: case ftWideString: case ftMemo: case ftBlob: {
    const std::string_view x = readStr(a, c), y = readStr(b, c);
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
  if (c.strIndex >= 0) return readStr(a, c) == readStr(b, c);
  return std::memcmp(a.fixed + c.offset, b.fixed + c.offset, fixedWidth(c.type)) == 0;
}

int RowStore::findColumn(std::string_view name) const {
  // Callers nearly always spell the name as the table does: try the cheap
  // exact comparison first, the case-blind one only when it fails.
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name == name) return static_cast<int>(i);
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
  layout();
}

void RowStore::layout() {
  nullBytes = static_cast<uint32_t>((columns.size() + 7) / 8);
  // Widest values first keeps every slot naturally aligned within the row.
  uint32_t off = nullBytes;
  strCount = 0;
  for (uint32_t w : {8u, 4u, 2u, 1u}) {
    if (w == 8) off = (off + 7) & ~7u;
    for (auto& c : columns)
      if (!isStringSlot(c.type) && fixedWidth(c.type) == w) { c.offset = off; off += w; }
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    columns[i].index = static_cast<uint32_t>(i);
    columns[i].strIndex = isStringSlot(columns[i].type) ? static_cast<int>(strCount++) : -1;
    if (columns[i].strIndex >= 0) columns[i].offset = 0;
  }
  fixedSize = (off + 7) & ~7u;
  if (fixedSize == 0) fixedSize = 8;
}

void RowStore::initBuffer(RowBuffer& b) const {
  b.fixed.assign(fixedSize, 0);
  for (uint32_t i = 0; i < nullBytes; ++i) b.fixed[i] = 0xFF;
  b.strs.resize(strCount);
  for (auto& s : b.strs) s.clear();
}

void RowStore::copyToBuffer(uint32_t id, RowBuffer& b) const {
  b.fixed.resize(fixedSize);
  std::memcpy(b.fixed.data(), fixed.data() + static_cast<size_t>(id) * fixedSize, fixedSize);
  b.strs.resize(strCount);
  for (uint32_t i = 0; i < strCount; ++i) b.strs[i] = strs[static_cast<size_t>(id) * strCount + i];
}

void RowStore::copyFromBuffer(const RowBuffer& b, uint32_t id) {
  std::memcpy(fixed.data() + static_cast<size_t>(id) * fixedSize, b.fixed.data(), fixedSize);
  for (uint32_t i = 0; i < strCount; ++i) strs[static_cast<size_t>(id) * strCount + i] = b.strs[i];
}

uint32_t RowStore::appendRow() {
  const auto id = rowCount();
  fixed.resize(fixed.size() + fixedSize, 0);
  uint8_t* p = fixed.data() + static_cast<size_t>(id) * fixedSize;
  for (uint32_t i = 0; i < nullBytes; ++i) p[i] = 0xFF;
  strs.resize(strs.size() + strCount);
  status.push_back(usUnmodified);
  orig.push_back(-1);
  return id;
}

void RowStore::clearRows() {
  fixed.clear();
  strs.clear();
  status.clear();
  orig.clear();
  origFixed.clear();
  origStrs.clear();
  ++generation;
}

void RowStore::saveOriginal(uint32_t id) {
  if (orig[id] >= 0) return;
  const auto slot = static_cast<int32_t>(origFixed.size() / fixedSize);
  const uint8_t* p = fixed.data() + static_cast<size_t>(id) * fixedSize;
  origFixed.insert(origFixed.end(), p, p + fixedSize);
  for (uint32_t i = 0; i < strCount; ++i) origStrs.push_back(strs[static_cast<size_t>(id) * strCount + i]);
  orig[id] = slot;
}

void RowStore::cancelUpdates() {
  for (uint32_t id = 0; id < rowCount(); ++id) {
    if (status[id] == StatusDead) continue;
    if (status[id] == usInserted) {
      status[id] = StatusDead;
      for (uint32_t i = 0; i < strCount; ++i) strs[static_cast<size_t>(id) * strCount + i].clear();
      continue;
    }
    if (orig[id] >= 0) {
      const auto slot = static_cast<size_t>(orig[id]);
      std::memcpy(fixed.data() + static_cast<size_t>(id) * fixedSize, origFixed.data() + slot * fixedSize, fixedSize);
      for (uint32_t i = 0; i < strCount; ++i) strs[static_cast<size_t>(id) * strCount + i] = std::move(origStrs[slot * strCount + i]);
    }
    status[id] = usUnmodified;
    orig[id] = -1;
  }
  origFixed.clear();
  origStrs.clear();
  ++changeNumber;
}

void RowStore::mergeChangeLog() {
  for (uint32_t id = 0; id < rowCount(); ++id) {
    if (status[id] == StatusDead) continue;
    status[id] = status[id] == usDeleted ? StatusDead : static_cast<uint8_t>(usUnmodified);
    orig[id] = -1;
  }
  origFixed.clear();
  origStrs.clear();
  ++changeNumber;
}

uint32_t RowStore::changeCount() const {
  uint32_t n = 0;
  for (uint8_t s : status) n += (s == usModified || s == usInserted || s == usDeleted);
  return n;
}

} // namespace tonvel::Internal
