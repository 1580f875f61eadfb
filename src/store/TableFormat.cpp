/*
 * Turns a RowStore into one self-checking byte block and parses such blocks back. The block holds
 * a header (signature, version, zero flags, field and row counts, auto-increment counter, then
 * each field's name, type, kind, size and a zero flag byte), then the rows, then a 4-byte checksum
 * of everything before it. write always emits version 2, column by column. read accepts version 1
 * (row by row, readRows) or version 2 (readColumns). It checks signature, version and checksum
 * before parsing anything, rejects any byte left over, and raises nextAutoInc above every stored
 * auto-increment value. blockChecksum picks CRC-32 or CRC-32C from the version bytes.
 */
#include "store/TableFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include <zlib.h>
#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

#include "common/DateTime.h"
#include "store/TCustomMemTable.h"

namespace tonvel::Internal {

// Writer and Reader copy integers with memcpy, which gives the file's little-endian order only on
// a little-endian host; on any other host the assert stops the build.
static_assert(std::endian::native == std::endian::little, "fixed slots are copied in host order");

namespace {

constexpr uint8_t Magic[4] = {'T', 'V', 'T', 'B'};
// 4 signature + 2 version + 2 flags + 4 field count + 4 row count + 8 counter = 24 bytes; read
// also needs the 4-byte checksum after them.
constexpr size_t HeaderSize = 4 + 2 + 2 + 4 + 4 + 8;
constexpr uint32_t MaxFields = 4096;
constexpr uint32_t MaxNameLength = 255;
constexpr uint32_t MaxFieldSize = 1u << 24;
// Upper bounds that read enforces on header values; MaxRows is 2^28 rows, MaxFieldSize 16 MiB.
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
  // Appends the low n bytes of v, least significant first: u16(0x0102) appends 02 then 01.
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
  // Every read goes through need before at_ advances, so at_ never passes the span's end and
  // left() cannot wrap; short data throws instead of reading past the bytes.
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

// Calculated columns take no space in either layout; writer and both readers skip them the same
// way.
bool stored(const ColumnDef& c) { return c.kind != fkCalculated; }

} // namespace

// The standard CRC-32 (zlib's, computed many bytes at a time).
uint32_t crc32(std::span<const uint8_t> bytes) {
  uLong c = ::crc32(0L, Z_NULL, 0);
  // zlib takes lengths as uInt, so spans over 4 GiB go in 1 GiB chunks, with the running CRC
  // carried from one chunk to the next.
  constexpr size_t Chunk = size_t{1} << 30;  // zlib counts in uInt
  for (size_t at = 0; at < bytes.size(); at += Chunk)
    c = ::crc32(c, bytes.data() + at, static_cast<uInt>(std::min(Chunk, bytes.size() - at)));
  return static_cast<uint32_t>(c);
}

namespace {

// Bit-reflected, table-driven, one byte per step; the caller does the inversion before and after.
// For the table, 0u - (v & 1) is all ones when the low bit is set and zero otherwise, so the
// polynomial is XORed in without a branch.
uint32_t crc32cTable(uint32_t c, const uint8_t* p, size_t n) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t v = i;
      for (int k = 0; k < 8; ++k) v = (v >> 1) ^ (0x82F63B78u & (0u - (v & 1)));
      t[i] = v;
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) c = (c >> 8) ^ table[(c ^ p[i]) & 0xFF];
  return c;
}

// a * b modulo the CRC-32C polynomial, bit-reflected as the CRC itself.
uint32_t multModP(uint32_t a, uint32_t b) {
  // In the reflected form bit 31 is x^0 and bit 30 is x^1. m walks a's terms from x^0 upward, b is
  // multiplied by x at each step (shift right, reduce by the polynomial), and the loop stops once
  // a has no higher term left.
  uint32_t m = 1u << 31, p = 0;
  for (;;) {
    if (a & m) {
      p ^= b;
      if ((a & (m - 1)) == 0) break;
    }
    m >>= 1;
    b = b & 1 ? (b >> 1) ^ 0x82F63B78u : b >> 1;
  }
  return p;
}

// The CRC of A followed by B from the CRCs of A and B (B of `lengthB` bytes):
// crcA times x^(8 lengthB), plus crcB.
uint32_t combineCrc(uint32_t crcA, uint32_t crcB, size_t lengthB) {
  // Square-and-multiply over the bits of n = 8 * lengthB. For lengthB = 3, n = 24: xPow grows
  // through x^2, x^4 and x^8, and the set bits pick up x^8 and then x^16, so shift ends as x^24.
  // With the all-ones start and final inversion of CRC-32C, the two cancel, so finished CRCs
  // combine this way.
  uint32_t xPow = 1u << 30;  // x^1, then x^2, x^4 ...
  uint32_t shift = 1u << 31;  // x^0
  for (size_t n = lengthB * 8; n != 0; n >>= 1) {
    if (n & 1) shift = multModP(xPow, shift);
    xPow = multModP(xPow, xPow);
  }
  return multModP(shift, crcA) ^ crcB;
}

#if defined(__x86_64__)
// The state c is raw, neither inverted on entry nor on return. Whole 8-byte words go through the
// 64-bit instruction, then the remaining 0 to 7 bytes one at a time.
__attribute__((target("sse4.2"))) uint32_t crc32cInstruction(uint32_t c, const uint8_t* p, size_t n) {
  uint64_t c64 = c;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    c64 = _mm_crc32_u64(c64, v);
  }
  c = static_cast<uint32_t>(c64);
  for (; n > 0; ++p, --n) c = _mm_crc32_u8(c, *p);
  return c;
}

// The instruction takes three cycles but can start every cycle: three
// thirds of the block at once, then their CRCs joined.
__attribute__((target("sse4.2"))) uint32_t crc32cThreeWays(const uint8_t* p, size_t n) {
  // Shorter blocks take one stream; at 768 bytes each third is 256 bytes.
  if (n < 768) return ~crc32cInstruction(~0u, p, n);
  const size_t third = (n / 3) & ~size_t{7};
  const uint8_t *a = p, *b = p + third, *c = p + 2 * third;
  // Each part starts from all ones, as a CRC of its own, so the finished CRCs of the three parts
  // can be joined.
  uint64_t ca = 0xFFFFFFFFu, cb = 0xFFFFFFFFu, cc = 0xFFFFFFFFu;
  for (size_t i = 0; i < third; i += 8) {
    uint64_t va, vb, vc;
    std::memcpy(&va, a + i, 8);
    std::memcpy(&vb, b + i, 8);
    std::memcpy(&vc, c + i, 8);
    ca = _mm_crc32_u64(ca, va);
    cb = _mm_crc32_u64(cb, vb);
    cc = _mm_crc32_u64(cc, vc);
  }
  const size_t lastLength = n - 2 * third;
  // Continues c's raw state over the bytes past its third, then inverts it into a finished CRC.
  const uint32_t crcC = ~crc32cInstruction(static_cast<uint32_t>(cc), c + third, lastLength - third);
  // A and B each cover `third` bytes. Their joined CRC is then joined with C's, which covers
  // lastLength bytes.
  const uint32_t crcAB = combineCrc(~static_cast<uint32_t>(ca), ~static_cast<uint32_t>(cb), third);
  return combineCrc(crcAB, crcC, lastLength);
}
#endif

} // namespace

// CRC-32C (Castagnoli): the processor computes it several times faster than
// zlib's CRC-32, which bounded how fast a block could be checked.
uint32_t crc32c(std::span<const uint8_t> bytes, bool useInstruction) {
#if defined(__x86_64__)
  // The CPU check runs once, on the first call, and is cached in the static.
  static const bool hasInstruction = __builtin_cpu_supports("sse4.2");
  if (useInstruction && hasInstruction) return crc32cThreeWays(bytes.data(), bytes.size());
#endif
  (void)useInstruction;
  // Used without SSE4.2, off x86-64, or when the caller asks not to use the instruction; it gives
  // the same CRC-32C as the instruction path.
  return ~crc32cTable(~0u, bytes.data(), bytes.size());
}

uint32_t blockChecksum(std::span<const uint8_t> block) {
  // Bytes 4 and 5 are the version, least significant first, so version 1 selects CRC-32. This
  // works both for write's output and for read's body, because both start with the header. A block
  // under 6 bytes gets CRC-32C.
  const bool rowLayout = block.size() >= 6 && block[4] == TableFormat::RowVersion && block[5] == 0;
  return rowLayout ? crc32(block) : crc32c(block);
}

namespace {

// Rows with a value in a column, among the first `rows` rows.
uint32_t presentCount(const ColumnData& d, uint32_t rows) {
  uint32_t n = 0;
  // Only the words that cover `rows` are counted, and the last of them is counted whole, so bits
  // past `rows` in it must be clear.
  const size_t words = std::min(d.present.size(), (static_cast<size_t>(rows) + 63) / 64);
  for (size_t w = 0; w < words; ++w) n += static_cast<uint32_t>(std::popcount(d.present[w]));
  return n;
}

// Calls f(id) for every row with a value, in order.
template <class F> void forEachPresent(const ColumnData& d, F&& f) {
  // m &= m - 1 drops the lowest set bit, and countr_zero gives its position. For word 1 holding
  // 0b101, f is called with 64 and then 66.
  for (size_t w = 0; w < d.present.size(); ++w)
    for (uint64_t m = d.present[w]; m != 0; m &= m - 1) f(static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(m))));
}

// The widest an integer column of the type is ever written, and its values' range.
struct IntRange {
  uint8_t maxWidth;
  int64_t lo, hi;
};
// maxWidth is the widest value read accepts for the type. ftByte needs 2 because allInRange reads
// values as signed, and 128–255 do not fit a signed byte; ftWord needs 4 for the same reason with
// 65535.
IntRange intRange(TFieldType t) {
  switch (t) {
  case ftSmallint: return {2, INT16_MIN, INT16_MAX};
  case ftByte: return {2, 0, 255};
  case ftWord: return {4, 0, UINT16_MAX};
  case ftInteger: case ftAutoInc: return {4, INT32_MIN, INT32_MAX};
  default: return {8, INT64_MIN, INT64_MAX};
  }
}

void writeHeader(Writer& w, const RowStore& s, uint16_t version, uint32_t rows) {
  w.bytes(Magic, 4);
  w.u16(version);
  w.u16(0);
  w.u32(static_cast<uint32_t>(s.columns.size()));
  w.u32(rows);
  w.u64(static_cast<uint64_t>(s.nextAutoInc));
  for (const ColumnDef& c : s.columns) {
    // The length goes in one byte, so a name must be at most 255 bytes.
    w.u8(static_cast<uint8_t>(c.name.size()));
    w.bytes(c.name.data(), c.name.size());
    w.u8(c.type);
    w.u8(c.kind);
    w.u32(static_cast<uint32_t>(c.size));
    w.u8(0);
  }
}

// Column encodings of the column-wise layout.
constexpr uint8_t AllNull = 0, NoNulls = 1, SomeNulls = 2;

} // namespace

// The current layout: per stored column, which rows have a value, then the
// values at the column's width, texts as one run of entries. Loading copies
// these straight into the columns.
std::vector<uint8_t> TableFormat::write(const RowStore& s, const std::vector<uint32_t>* order) {
  const uint32_t n = s.rowCount();
  bool all = order == nullptr;
  // `all` stays true only when no order is given and no row is dead or deleted; then position k is
  // row id k, and the memcpy paths below apply.
  for (uint32_t id = 0; id < n && all; ++id) all = s.status[id] != StatusDead && s.status[id] != usDeleted;
  std::vector<uint32_t> live;
  // A given order is written as it stands, with no row left out.
  if (order) live = *order;
  else if (!all)
    for (uint32_t id = 0; id < n; ++id)
      if (s.status[id] != StatusDead && s.status[id] != usDeleted) live.push_back(id);
  const uint32_t rows = all ? n : static_cast<uint32_t>(live.size());
  auto idOf = [&](uint32_t k) { return all ? k : live[k]; };
  // One bit per written row, rounded up: 10 rows take 2 bytes.
  const size_t bitBytes = (static_cast<size_t>(rows) + 7) / 8;

  Writer w;
  writeHeader(w, s, Version, rows);
  for (const ColumnDef& c : s.columns) {
    if (!stored(c)) continue;
    const ColumnData& d = s.data[c.index];
    uint32_t have = 0;
    if (all) have = presentCount(d, rows);
    else
      for (uint32_t id : live) have += !d.isNull(id);
    // A column with no values costs one byte and no bitmap.
    if (have == 0) {
      w.u8(AllNull);
      continue;
    }
    w.u8(have == rows ? NoNulls : SomeNulls);
    // Bit k of `into` (a zeroed run of bitBytes) from column bits at row idOf(k).
    auto putBits = [&](const std::vector<uint8_t>& fromBytes, bool fromPresent) {
      const size_t at = w.out.size();
      w.out.resize(at + bitBytes, 0);
      uint8_t* into = w.out.data() + at;
      // Little-endian words put row 0 at bit 0 of byte 0, which is the file's bit order, so the
      // bits copy straight. Any part of the run the column does not cover stays zero.
      if (all) {
        const uint8_t* src = fromPresent ? reinterpret_cast<const uint8_t*>(d.present.data()) : fromBytes.data();
        const size_t have = fromPresent ? d.present.size() * 8 : fromBytes.size();
        std::memcpy(into, src, std::min(have, bitBytes));  // little-endian words: bytes in row order
      } else {
        for (uint32_t k = 0; k < rows; ++k) {
          const uint32_t id = live[k];
          // For a Bool column a bit is set where the stored value is non-zero.
          const bool on = fromPresent ? !d.isNull(id) : d.getInt(id) != 0;
          if (on) into[k >> 3] |= static_cast<uint8_t>(1u << (k & 7));
        }
      }
    };
    // The bitmap is written only for SomeNulls, which is exactly when readColumns reads one.
    if (have != rows) putBits({}, true);
    switch (d.rep) {
    case ColumnData::Rep::Int:
    case ColumnData::Rep::Real: {
      // The width is at least 1. Values are copied whole only when the stored width equals it;
      // otherwise each row's raw value gives its low `width` bytes. Rows the column data does not
      // cover stay zero from the resize.
      const uint8_t width = std::max<uint8_t>(d.width, 1);
      w.u8(width);
      const size_t at = w.out.size();
      w.out.resize(at + static_cast<size_t>(rows) * width, 0);
      uint8_t* into = w.out.data() + at;
      if (all && d.width == width) {
        std::memcpy(into, d.data.data(), std::min(d.data.size(), static_cast<size_t>(rows) * width));
      } else {
        for (uint32_t k = 0; k < rows; ++k) {
          const int64_t v = d.rawValue(idOf(k));
          std::memcpy(into + static_cast<size_t>(k) * width, &v, width);
        }
      }
      break;
    }
    case ColumnData::Rep::Bool: putBits(d.data, false); break;
    case ColumnData::Rep::Text: {
      // A null row gives no bytes. readColumns reads entries only for present rows, so each
      // present row must give exactly one whole entry, length prefix included.
      auto entry = [&](uint32_t id) -> std::pair<size_t, size_t> {  // where in text, how long
        if (d.isNull(id)) return {0, 0};
        const uint32_t at = id < d.offsets.size() ? d.offsets[id] : 0;
        return {at, d.entrySize(at)};  // offset 0: the empty entry, one byte
      };
      size_t total = 0;
      for (uint32_t k = 0; k < rows; ++k) total += entry(idOf(k)).second;
      // The byte total comes first, so the reader can check it against the data before it
      // allocates.
      w.u64(total);
      const size_t at = w.out.size();
      w.out.resize(at + total);
      uint8_t* into = w.out.data() + at;
      for (uint32_t k = 0; k < rows; ++k) {
        const auto [from, size] = entry(idOf(k));
        if (size == 1) *into = d.text[from];
        else std::memcpy(into, d.text.data() + from, size);
        into += size;
      }
      break;
    }
    }
  }
  // The checksum covers everything from the signature on; this block is version 2, so it is
  // CRC-32C.
  w.u32(blockChecksum(w.out));
  return std::move(w.out);
}

namespace {

// The older layout, row by row: a null bitmap per row, then its values.
void readRows(Reader& r, RowStore& s, uint32_t rowCount) {
  // Stored columns in definition order; bit i of a row's bitmap belongs to cols[i], and a set bit
  // means Null, the opposite of the present bitmaps.
  std::vector<const ColumnDef*> cols;
  for (const ColumnDef& c : s.columns)
    if (stored(c)) cols.push_back(&c);
  const size_t nullBytes = (cols.size() + 7) / 8;
  // Every row takes at least its null bitmap.
  if (nullBytes > 0 && static_cast<uint64_t>(rowCount) * nullBytes > r.left()) throw ETableFormatError("Table data is truncated");
  if (nullBytes == 0 && rowCount > 0) damaged("rows without stored fields");
  const uint8_t lastBits = static_cast<uint8_t>(cols.size() % 8);
  for (uint32_t n = 0; n < rowCount; ++n) {
    const uint8_t* bits = r.ptr(nullBytes);
    for (size_t i = 0; i < cols.size(); ++i) {
      if ((bits[i >> 3] >> (i & 7)) & 1) continue;
      const ColumnDef& c = *cols[i];
      ColumnData& d = s.data[c.index];
      switch (c.type) {
      case ftString: case ftWideString: case ftMemo: case ftBlob: {
        // A u32 length, then that many bytes; ptr throws if they are not all there.
        const uint32_t len = r.u32();
        d.setText(n, std::string_view(reinterpret_cast<const char*>(r.ptr(len)), len));
        break;
      }
      case ftBoolean: {
        const uint8_t v = r.u8();
        if (v > 1) damaged("boolean field '" + c.name + "' holds " + std::to_string(v));
        d.setInt(n, v);
        break;
      }
      case ftByte: d.setInt(n, r.u8()); break;
      // The cast to int16_t sign-extends, so 0xFFFF is read as -1.
      case ftSmallint: d.setInt(n, static_cast<int16_t>(r.u16())); break;
      case ftWord: d.setInt(n, r.u16()); break;
      case ftInteger: case ftAutoInc: d.setInt(n, static_cast<int32_t>(r.u32())); break;
      case ftDate: case ftTime: case ftDateTime: {
        const uint64_t raw = r.u64();
        // A date is the bit pattern of a double count of days; it is checked as a double but kept
        // as its raw 64 bits.
        if (!DateTime::isValidDays(std::bit_cast<double>(raw))) damaged("date field '" + c.name + "' out of range");
        d.setInt(n, static_cast<int64_t>(raw));
        break;
      }
      default: d.setInt(n, static_cast<int64_t>(r.u64())); break;
      }
      d.setPresent(n);
    }
    // Bits past the last column must be clear: with 10 columns lastBits is 2, and the last byte
    // shifted right by 2 must be 0.
    if (lastBits != 0 && (bits[nullBytes - 1] >> lastBits) != 0) damaged("unused null bits set");
  }
  for (ColumnData& d : s.data) d.shrink();
}

// The whole days DateTime accepts.
constexpr int64_t MinDays = -693593, MaxDays = 2958465;
// These pin MinDays and MaxDays to DateTime's range, so if that range changes the build fails.
static_assert(DateTime::isValidDays(MinDays) && !DateTime::isValidDays(MinDays - 1));
static_assert(DateTime::isValidDays(MaxDays) && !DateTime::isValidDays(MaxDays + 1));

// Values of `width` = sizeof(T) bytes set to 0 where the row has no value.
template <class T> void maskByPresent(uint8_t* values, const uint64_t* present, size_t rows) {
  for (size_t i = 0; i < rows; ++i) {
    T v;
    std::memcpy(&v, values + i * sizeof(T), sizeof(T));
    v &= static_cast<T>(T{0} - static_cast<T>((present[i >> 6] >> (i & 63)) & 1));
    std::memcpy(values + i * sizeof(T), &v, sizeof(T));
  }
}

// Values are read as signed T, and `bad` collects every row without an early exit.
template <class T> bool allInRange(const uint8_t* values, size_t rows, IntRange range) {
  bool bad = false;
  for (size_t i = 0; i < rows; ++i) {
    T v;
    std::memcpy(&v, values + i * sizeof(T), sizeof(T));
    bad |= (v < range.lo) | (v > range.hi);
  }
  return !bad;
}

bool allValidDays(const uint8_t* values, size_t rows) {
  bool bad = false;
  for (size_t i = 0; i < rows; ++i) {
    double v;
    std::memcpy(&v, values + i * 8, 8);
    bad |= !DateTime::isValidDays(v);
  }
  return !bad;
}

// The current layout, column by column.
void readColumns(Reader& r, RowStore& s, uint32_t rows) {
  const size_t bitBytes = (static_cast<size_t>(rows) + 7) / 8, words = (static_cast<size_t>(rows) + 63) / 64;
  const uint8_t tailBits = static_cast<uint8_t>(rows % 8);
  for (const ColumnDef& c : s.columns) {
    if (!stored(c)) continue;
    ColumnData& d = s.data[c.index];
    const uint8_t encoding = r.u8();
    if (encoding == AllNull) continue;
    if (encoding > SomeNulls) damaged("field '" + c.name + "' has unknown encoding " + std::to_string(encoding));
    // Nothing is allocated for the rows before the data has shown it holds them.
    const uint8_t* bits = nullptr;
    if (encoding == SomeNulls) {
      bits = r.ptr(bitBytes);
      if (tailBits != 0 && (bits[bitBytes - 1] >> tailBits) != 0) damaged("unused null bits set");
    } else {
      // Before anything is allocated, the data must hold the least these rows take: for Bool, the
      // bitmap; for Text, the 8-byte total and at least one prefix byte per row; otherwise the
      // width byte and one byte per row.
      const size_t least = d.rep == ColumnData::Rep::Bool   ? bitBytes
                           : d.rep == ColumnData::Rep::Text ? 8 + static_cast<size_t>(rows)
                                                            : 1 + static_cast<size_t>(rows);
      r.need(least);
    }
    if (bits) {
      d.present.assign(words, 0);
      std::memcpy(d.present.data(), bits, bitBytes);  // little-endian words
    } else {
      d.present.assign(words, ~uint64_t{0});
      // Bits past the last row are cleared: with 70 rows there are 2 words and the last one is
      // 0b111111.
      if (rows % 64 != 0) d.present.back() = (uint64_t{1} << (rows % 64)) - 1;
    }
    switch (d.rep) {
    case ColumnData::Rep::Int:
    case ColumnData::Rep::Real: {
      // Real columns: 8 bytes a double, fewer a whole number.
      const uint8_t width = r.u8();
      const uint8_t maxWidth = d.rep == ColumnData::Rep::Int ? intRange(c.type).maxWidth : 8;
      // For example, a ftSmallint column stored 4 bytes wide is rejected, since its maxWidth is 2.
      if ((width != 1 && width != 2 && width != 4 && width != 8) || width > maxWidth)
        damaged("field '" + c.name + "' has values of " + std::to_string(width) + " bytes");
      const size_t size = static_cast<size_t>(rows) * width;
      const uint8_t* p = r.ptr(size);
      d.width = width;
      d.data.assign(p, p + size);
      // Null rows hold 0, whatever the data says; 0 is in every type's range.
      if (encoding == SomeNulls) {
        switch (width) {
        case 1: maskByPresent<uint8_t>(d.data.data(), d.present.data(), rows); break;
        case 2: maskByPresent<uint16_t>(d.data.data(), d.present.data(), rows); break;
        case 4: maskByPresent<uint32_t>(d.data.data(), d.present.data(), rows); break;
        default: maskByPresent<uint64_t>(d.data.data(), d.present.data(), rows); break;
        }
      }
      // Integers, and reals narrower than 8 bytes (whole numbers), are checked as integers. A real
      // 8 bytes wide is a double, and it is checked, as days, only for date types.
      if (d.rep == ColumnData::Rep::Int || width != 8) {
        const IntRange range = d.rep == ColumnData::Rep::Int ? intRange(c.type)
                               : isDateType(c.type)         ? IntRange{8, MinDays, MaxDays}
                                                            : IntRange{8, INT64_MIN, INT64_MAX};
        // Only a type narrower than the values' width needs its values checked.
        const int64_t widthLo = width == 8 ? INT64_MIN : -(int64_t{1} << (8 * width - 1));
        const int64_t widthHi = width == 8 ? INT64_MAX : (int64_t{1} << (8 * width - 1)) - 1;
        bool ok = true;
        if (range.lo > widthLo || range.hi < widthHi) {
          switch (width) {
          case 1: ok = allInRange<int8_t>(d.data.data(), rows, range); break;
          case 2: ok = allInRange<int16_t>(d.data.data(), rows, range); break;
          case 4: ok = allInRange<int32_t>(d.data.data(), rows, range); break;
          default: ok = allInRange<int64_t>(d.data.data(), rows, range); break;
          }
        }
        // A Real column that reaches here is a date of whole days, so it gets the date message.
        if (!ok && d.rep == ColumnData::Rep::Real) damaged("date field '" + c.name + "' out of range");
        if (!ok) damaged("field '" + c.name + "' holds a value out of its range");
      } else if (isDateType(c.type) && !allValidDays(d.data.data(), rows)) {
        damaged("date field '" + c.name + "' out of range");
      }
      break;
    }
    case ColumnData::Rep::Bool: {
      const uint8_t* p = r.ptr(bitBytes);
      if (tailBits != 0 && (p[bitBytes - 1] >> tailBits) != 0) damaged("unused boolean bits set");
      d.data.assign(p, p + bitBytes);
      const auto* on = reinterpret_cast<const uint8_t*>(d.present.data());
      // ANDing with the presence bytes clears the boolean bit of every null row.
      for (size_t i = 0; i < bitBytes; ++i) d.data[i] &= on[i];
      break;
    }
    case ColumnData::Rep::Text: {
      const uint64_t total = r.u64();
      if (total > r.left()) throw ETableFormatError("Table data is truncated");
      // Offsets are u32, and the text has one leading byte, so total + 1 must fit in a u32.
      if (total + 1 > UINT32_MAX) damaged("texts of field '" + c.name + "' exceed 4 GB");
      const uint8_t* p = r.ptr(static_cast<size_t>(total));
      d.text.reserve(static_cast<size_t>(total) + 1);
      // Byte 0 is a zero byte, the empty entry; the offsets of null rows stay 0 and point at it.
      d.text.push_back(0);
      d.text.insert(d.text.end(), p, p + total);
      d.offsets.assign(rows, 0);
      const uint8_t* t = d.text.data();
      const size_t end = d.text.size();
      size_t at = 1;
      bool bad = false;
      // The entry of row id starts at `at`: note it and step past it. An
      // entry running past the end shows in the next one or in the final
      // check that the entries end where the texts do.
      auto entry = [&](uint32_t id) {
        if (at >= end) return false;
        d.offsets[id] = static_cast<uint32_t>(at);
        // The offset points at the length prefix. The prefix is one byte below 0x80; otherwise its
        // low 7 bits are followed by bytes that add 7 bits each, lowest first, at most five bytes
        // in all. For example, 0x81 0x01 gives 1 + (1 << 7) = 129.
        uint64_t len = t[at++];
        if (len >= 0x80) {
          len &= 0x7F;
          for (int shift = 7;; shift += 7) {
            if (at >= end || shift > 28) return false;
            const uint8_t b = t[at++];
            len |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
          }
        }
        at += static_cast<size_t>(len);
        return true;
      };
      // With NoNulls every row has an entry. With SomeNulls only present rows have one, taken in
      // row-id order, matching what write emitted.
      if (encoding == NoNulls) {
        for (uint32_t id = 0; id < rows && !bad; ++id) bad = !entry(id);
      } else {
        forEachPresent(d, [&](uint32_t id) { bad = bad || !entry(id); });
      }
      if (bad || at != end) damaged("texts of field '" + c.name + "' do not match their rows");
      break;
    }
    }
  }
}

} // namespace

std::shared_ptr<RowStore> TableFormat::read(std::span<const uint8_t> bytes, TDataSource source) {
  // The signature is checked first, so a foreign file gets its own message rather than a
  // truncation or checksum error.
  if (bytes.size() < 4 || std::memcmp(bytes.data(), Magic, 4) != 0)
    throw ETableFormatError("Not a table file (unknown signature)");
  if (bytes.size() < HeaderSize + 4) throw ETableFormatError("Table data is truncated");
  // The version is read straight from the bytes, because it decides which checksum to verify
  // before any parsing.
  const uint16_t version = static_cast<uint16_t>(bytes[4] | (bytes[5] << 8));
  if (version != Version && version != RowVersion)
    throw ETableFormatError("Unsupported table format version " + std::to_string(version));
  // The body is everything but the last 4 bytes. The checksum is verified over it before any
  // header value is trusted.
  const auto body = bytes.first(bytes.size() - 4);
  Reader tail(bytes.last(4));
  if (blockChecksum(body) != tail.u32()) throw ETableFormatError("Table data is damaged or truncated (checksum mismatch)");

  Reader r(body);
  // Skips the signature and version, which are already checked.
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
    // A zero length is rejected. The length byte cannot exceed 255, so MaxNameLength adds no
    // further limit.
    if (len == 0 || len > MaxNameLength) damaged("empty field name");
    std::string name = r.str(len);
    if (!isValidFieldName(name)) damaged("invalid field name");
    const uint8_t type = r.u8(), kind = r.u8();
    const uint32_t size = r.u32();
    const uint8_t flags = r.u8();
    if (type == ftUnknown || type > ftLastType) damaged("field '" + name + "' has unknown type " + std::to_string(type));
    if (kind > fkLastKind) damaged("field '" + name + "' has unknown kind " + std::to_string(kind));
    // Data marked dsOutside may not bring calculated fields; only the program's own data may.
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
  // A row costs its status byte even where the data holds nothing of it
  // (every value Null): bound what the count may claim by the data's size.
  if (uint64_t{rowCount} * sizeof(uint8_t) > MemoryAllowance + MemoryPerByte * uint64_t{bytes.size()})
    damaged(std::to_string(rowCount) + " rows need more memory than " + std::to_string(bytes.size()) +
            " bytes of data can justify");
  if (version == RowVersion) readRows(r, *s, rowCount);
  else readColumns(r, *s, rowCount);
  // The body must end exactly at the last value; no bytes may be left over.
  if (r.left() != 0) damaged(std::to_string(r.left()) + " bytes after the last row");
  s->status.assign(rowCount, usUnmodified);
  int64_t maxAuto = 0;
  for (const ColumnDef& c : s->columns)
    if (c.type == ftAutoInc) forEachPresent(s->data[c.index], [&](uint32_t id) { maxAuto = std::max(maxAuto, s->data[c.index].getInt(id)); });
  // The counter is at least 1 and above every stored auto-increment value: a stored counter of 5
  // with a largest value of 9 gives 10.
  s->nextAutoInc = std::max<int64_t>({s->nextAutoInc, maxAuto + 1, 1});
  return s;
}

} // namespace tonvel::Internal
