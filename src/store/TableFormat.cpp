#include "store/TableFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <zlib.h>

#include "common/DateTime.h"
#include "store/TCustomMemTable.h"

namespace tonvel::Internal {

static_assert(std::endian::native == std::endian::little, "fixed slots are copied in host order");

namespace {

constexpr uint8_t Magic[4] = {'T', 'V', 'T', 'B'};
constexpr size_t HeaderSize = 4 + 2 + 2 + 4 + 4 + 8;
constexpr uint32_t MaxFields = 4096;
constexpr uint32_t MaxNameLength = 255;
constexpr uint32_t MaxFieldSize = 1u << 24;
constexpr uint32_t MaxRows = 1u << 28;

class Writer {
public:
  std::vector<uint8_t> out;
  void u8(uint8_t v) { out.push_back(v); }
  void u16(uint16_t v) { le(v, 2); }
  void u32(uint32_t v) { le(v, 4); }
  void u64(uint64_t v) { le(v, 8); }
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  void le(uint64_t v, int n) {
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n));
    std::memcpy(out.data() + at, &v, static_cast<size_t>(n));  // little-endian host
  }
};

class Reader {
public:
  explicit Reader(std::span<const uint8_t> b) : b_(b) {}
  size_t left() const { return b_.size() - at_; }
  void need(size_t n) const {
    if (n > left()) throw ETableFormatError("Table data is truncated");
  }
  uint64_t le(int n) {
    need(static_cast<size_t>(n));
    uint64_t v = 0;
    std::memcpy(&v, b_.data() + at_, static_cast<size_t>(n));  // little-endian host
    at_ += static_cast<size_t>(n);
    return v;
  }
  uint8_t u8() { return static_cast<uint8_t>(le(1)); }
  uint16_t u16() { return static_cast<uint16_t>(le(2)); }
  uint32_t u32() { return static_cast<uint32_t>(le(4)); }
  uint64_t u64() { return le(8); }
  std::string str(size_t n) {
    need(n);
    std::string s(reinterpret_cast<const char*>(b_.data() + at_), n);
    at_ += n;
    return s;
  }
  const uint8_t* ptr(size_t n) {
    need(n);
    const uint8_t* p = b_.data() + at_;
    at_ += n;
    return p;
  }

private:
  std::span<const uint8_t> b_;
  size_t at_ = 0;
};

[[noreturn]] void damaged(const std::string& what) { throw ETableFormatError("Table data is damaged: " + what); }

bool stored(const ColumnDef& c) { return c.kind != fkCalculated; }

} // namespace

// The standard CRC-32 (zlib's, computed many bytes at a time).
uint32_t crc32(std::span<const uint8_t> bytes) {
  uLong c = ::crc32(0L, Z_NULL, 0);
  constexpr size_t Chunk = size_t{1} << 30;  // zlib counts in uInt
  for (size_t at = 0; at < bytes.size(); at += Chunk)
    c = ::crc32(c, bytes.data() + at, static_cast<uInt>(std::min(Chunk, bytes.size() - at)));
  return static_cast<uint32_t>(c);
}

std::vector<uint8_t> TableFormat::write(const RowStore& s, const std::vector<uint32_t>* rows) {
  Writer w;
  std::vector<uint32_t> all;
  if (!rows) {
    for (uint32_t id = 0; id < s.rowCount(); ++id)
      if (s.status[id] != StatusDead && s.status[id] != usDeleted) all.push_back(id);
    rows = &all;
  }
  const auto live = static_cast<uint32_t>(rows->size());
  w.bytes(Magic, 4);
  w.u16(Version);
  w.u16(0);
  w.u32(static_cast<uint32_t>(s.columns.size()));
  w.u32(live);
  w.u64(static_cast<uint64_t>(s.nextAutoInc));
  std::vector<const ColumnDef*> cols;
  for (const ColumnDef& c : s.columns) {
    w.u8(static_cast<uint8_t>(c.name.size()));
    w.bytes(c.name.data(), c.name.size());
    w.u8(c.type);
    w.u8(c.kind);
    w.u32(static_cast<uint32_t>(c.size));
    w.u8(0);
    if (stored(c)) cols.push_back(&c);
  }
  const size_t nullBytes = (cols.size() + 7) / 8;
  // The exact size first, then every row written straight into its place.
  size_t rowBytes = 0;
  for (const uint32_t id : *rows) {
    const ConstRowRef r = s.row(id);
    rowBytes += nullBytes;
    for (const ColumnDef* c : cols)
      if (!isNull(r, *c)) rowBytes += c->strIndex >= 0 ? 4 + readStr(r, *c).size() : fixedWidth(c->type);
  }
  const size_t headerBytes = w.out.size();
  w.out.resize(headerBytes + rowBytes);
  uint8_t* p = w.out.data() + headerBytes;
  for (const uint32_t id : *rows) {
    const ConstRowRef r = s.row(id);
    uint8_t* bits = p;
    std::memset(bits, 0, nullBytes);
    p += nullBytes;
    for (size_t i = 0; i < cols.size(); ++i) {
      const ColumnDef& c = *cols[i];
      if (isNull(r, c)) {
        bits[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
        continue;
      }
      if (c.strIndex >= 0) {
        const std::string_view v = readStr(r, c);
        const auto len = static_cast<uint32_t>(v.size());
        std::memcpy(p, &len, 4);  // little-endian host
        if (len != 0) std::memcpy(p + 4, v.data(), len);
        p += 4 + len;
      } else {
        const uint32_t n = fixedWidth(c.type);
        std::memcpy(p, r.fixed + c.offset, n);  // the slot holds the value in host order
        p += n;
      }
    }
  }
  w.u32(crc32(w.out));
  return std::move(w.out);
}

std::shared_ptr<RowStore> TableFormat::read(std::span<const uint8_t> bytes, TDataSource source) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), Magic, 4) != 0)
    throw ETableFormatError("Not a table file (unknown signature)");
  if (bytes.size() < HeaderSize + 4) throw ETableFormatError("Table data is truncated");
  const uint16_t version = static_cast<uint16_t>(bytes[4] | (bytes[5] << 8));
  if (version != Version) throw ETableFormatError("Unsupported table format version " + std::to_string(version));
  const auto body = bytes.first(bytes.size() - 4);
  Reader tail(bytes.last(4));
  if (crc32(body) != tail.u32()) throw ETableFormatError("Table data is damaged or truncated (checksum mismatch)");

  Reader r(body);
  r.ptr(6);
  if (r.u16() != 0) damaged("unknown header flags");
  const uint32_t fieldCount = r.u32();
  const uint32_t rowCount = r.u32();
  const uint64_t nextAutoInc = r.u64();
  if (fieldCount == 0 || fieldCount > MaxFields) damaged("field count " + std::to_string(fieldCount));
  if (rowCount > MaxRows) damaged("row count " + std::to_string(rowCount));
  if (nextAutoInc > (1ull << 40)) damaged("auto-increment counter out of range");

  auto s = std::make_shared<RowStore>();
  for (uint32_t i = 0; i < fieldCount; ++i) {
    const uint8_t len = r.u8();
    if (len == 0 || len > MaxNameLength) damaged("empty field name");
    std::string name = r.str(len);
    if (!isValidFieldName(name)) damaged("invalid field name");
    const uint8_t type = r.u8(), kind = r.u8();
    const uint32_t size = r.u32();
    const uint8_t flags = r.u8();
    if (type == ftUnknown || type > ftLastType) damaged("field '" + name + "' has unknown type " + std::to_string(type));
    if (kind > fkLastKind) damaged("field '" + name + "' has unknown kind " + std::to_string(kind));
    if (kind == fkCalculated && source == TDataSource::dsOutside)
      damaged("field '" + name + "' is a calculated field, which data from outside may not define");
    if (size > MaxFieldSize) damaged("field '" + name + "' has size " + std::to_string(size));
    if (flags != 0) damaged("field '" + name + "' has unknown flags");
    if (s->findColumn(name) >= 0) damaged("duplicate field '" + name + "'");
    ColumnDef c;
    c.name = std::move(name);
    c.type = static_cast<TFieldType>(type);
    c.kind = static_cast<TFieldKind>(kind);
    c.size = static_cast<int>(size);
    s->columns.push_back(std::move(c));
  }
  s->layout();
  s->nextAutoInc = static_cast<int64_t>(nextAutoInc);
  std::vector<const ColumnDef*> cols;
  for (const ColumnDef& c : s->columns)
    if (stored(c)) cols.push_back(&c);
  const size_t nullBytes = (cols.size() + 7) / 8;
  // Every row takes at least its null bitmap: refuse counts the data cannot hold before allocating.
  if (nullBytes > 0 && static_cast<uint64_t>(rowCount) * nullBytes > r.left()) throw ETableFormatError("Table data is truncated");
  if (nullBytes == 0 && rowCount > 0) damaged("rows without stored fields");
  // A row costs memory for every field, stored or not, while an all-Null row
  // takes only its bitmap in the data: bound what the count may claim by the
  // data's size, so the rows can be given their room at once.
  const uint64_t rowMemory = uint64_t{s->fixedSize} + uint64_t{s->strCount} * sizeof(TextCell) + 2 * sizeof(int32_t);
  if (rowCount * rowMemory > MemoryAllowance + MemoryPerByte * uint64_t{bytes.size()})
    damaged(std::to_string(rowCount) + " rows of " + std::to_string(rowMemory) +
            " bytes each need more memory than " + std::to_string(bytes.size()) + " bytes of data can justify");
  // Room for every row at once (the count is bounded above), all values Null.
  s->fixed.resize(static_cast<size_t>(rowCount) * s->fixedSize, 0);
  for (uint32_t n = 0; n < rowCount; ++n) std::memset(s->fixed.data() + static_cast<size_t>(n) * s->fixedSize, 0xFF, s->nullBytes);
  s->strs.resize(static_cast<size_t>(rowCount) * s->strCount);
  s->status.assign(rowCount, usUnmodified);
  s->orig.assign(rowCount, -1);
  // What each stored column needs, worked out once instead of per value.
  enum class Kind : uint8_t { Text, W1, W2, W4, W8, Bool, Date };
  struct Plan {
    Kind kind;
    uint32_t offset;  // fixed slot, or the text slot for Text
    uint32_t nullByte;
    uint8_t nullMask;
  };
  std::vector<Plan> plans;
  for (const ColumnDef* c : cols) {
    Kind k = Kind::Text;
    if (c->strIndex < 0) {
      if (c->type == ftBoolean) k = Kind::Bool;
      else if (isDateType(c->type)) k = Kind::Date;
      else k = fixedWidth(c->type) == 1 ? Kind::W1 : fixedWidth(c->type) == 2 ? Kind::W2 : fixedWidth(c->type) == 4 ? Kind::W4 : Kind::W8;
    }
    plans.push_back({k, c->strIndex >= 0 ? static_cast<uint32_t>(c->strIndex) : c->offset, c->index >> 3,
                     static_cast<uint8_t>(1u << (c->index & 7))});
  }
  const uint8_t lastBits = static_cast<uint8_t>(cols.size() % 8);
  for (uint32_t n = 0; n < rowCount; ++n) {
    const uint8_t* bits = r.ptr(nullBytes);
    const RowRef row = s->row(n);
    for (size_t i = 0; i < plans.size(); ++i) {
      if ((bits[i >> 3] >> (i & 7)) & 1) continue;
      const Plan& p = plans[i];
      uint8_t* slot = row.fixed + p.offset;
      switch (p.kind) {
      case Kind::Text: {
        const uint32_t len = r.u32();
        const auto* text = reinterpret_cast<const char*>(r.ptr(len));
        row.strs[p.offset].assign(text, len);
        break;
      }
      case Kind::W1: std::memcpy(slot, r.ptr(1), 1); break;
      case Kind::W2: std::memcpy(slot, r.ptr(2), 2); break;
      case Kind::W4: std::memcpy(slot, r.ptr(4), 4); break;
      case Kind::W8: std::memcpy(slot, r.ptr(8), 8); break;
      case Kind::Bool: {
        const uint8_t v = *r.ptr(1);
        if (v > 1) damaged("boolean field '" + cols[i]->name + "' holds " + std::to_string(v));
        *slot = v;
        break;
      }
      case Kind::Date: {
        double d;
        std::memcpy(&d, r.ptr(8), 8);
        if (!DateTime::isValidDays(d)) damaged("date field '" + cols[i]->name + "' out of range");
        std::memcpy(slot, &d, 8);
        break;
      }
      }
      row.fixed[p.nullByte] &= static_cast<uint8_t>(~p.nullMask);
    }
    if (lastBits != 0 && (bits[nullBytes - 1] >> lastBits) != 0) damaged("unused null bits set");
  }
  if (r.left() != 0) damaged(std::to_string(r.left()) + " bytes after the last row");
  int64_t maxAuto = 0;
  for (const ColumnDef& c : s->columns)
    if (c.type == ftAutoInc)
      for (uint32_t id = 0; id < s->rowCount(); ++id)
        if (!isNull(s->row(id), c)) maxAuto = std::max(maxAuto, readInt(s->row(id), c));
  s->nextAutoInc = std::max<int64_t>({s->nextAutoInc, maxAuto + 1, 1});
  return s;
}

} // namespace tonvel::Internal
