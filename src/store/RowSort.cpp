#include "store/RowSort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "common/TextCase.h"

namespace tonvel::Internal {
namespace {

constexpr uint64_t SignBit = 1ull << 63;

// Each row's place against the row before it, decided by the key columns
// compared so far: 1 in order, -1 out of order, or still equal.
constexpr int8_t Open = 0;
constexpr int8_t Before = -1;

struct Outcome {
  bool anyBefore = false;
  bool anyOpen = false;
};

bool hasValue(const ColumnData& d, uint32_t id) { return !d.isNull(id); }

// -1, 0, 1 as a sorts before, with or after b.
template <class T>
int threeWay(const T& a, const T& b) {
  return (b < a) - (a < b);
}

// A double's bits as an unsigned image that orders like the number: -0
// with +0, one NaN above every number (as sorting orders them).
uint64_t doubleImage(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, 8);
  if (d == 0) d = 0.0;
  if (d != d) d = std::numeric_limits<double>::quiet_NaN();
  uint64_t u;
  std::memcpy(&u, &d, 8);
  return (u & SignBit) ? ~u : (u | SignBit);
}

// Every row of the store, each with a value: the column is compared as the
// plain array it is, without looking up rows or null flags.
bool denseRows(const ColumnData& d, const std::vector<uint32_t>& rows, size_t width) {
  const size_t n = rows.size();
  if (rows.back() != n - 1 || d.data.size() < n * width) return false;  // ascending ids: 0..n-1
  const size_t full = n / 64;
  if (d.present.size() < (n + 63) / 64) return false;
  for (size_t w = 0; w < full; ++w)
    if (d.present[w] != ~0ull) return false;
  const uint64_t tail = (1ull << (n % 64)) - 1;
  return n % 64 == 0 || (d.present[full] & tail) == tail;
}

template <class T>
T valueAt(const uint8_t* p, size_t i) {
  T v;
  std::memcpy(&v, p + i * sizeof(T), sizeof(T));
  return v;
}

// Branch-free, so that the compiler can compare many rows at once.
template <class T, class Image>
Outcome compareDense(const uint8_t* p, size_t n, int8_t* state, int flip, Image image) {
  int8_t lowest = 0;
  size_t open = 0;
  for (size_t i = 1; i < n; ++i) {
    const auto cur = image(valueAt<T>(p, i)), prev = image(valueAt<T>(p, i - 1));
    const int8_t c = static_cast<int8_t>(((cur > prev) - (cur < prev)) * flip);
    const int8_t s = state[i] != Open ? state[i] : c;
    state[i] = s;
    lowest = std::min(lowest, s);
    open += s == Open;
  }
  return {lowest == Before, open > 0};
}

// A column of numbers, read straight through: every row's value is read
// once (Null rows hold 0, so two Nulls compare equal).
template <class Read>
Outcome compareNumbers(const ColumnData& d, const std::vector<uint32_t>& rows, int8_t* state, int flip, Read read) {
  Outcome out;
  uint32_t prevId = rows[0];
  auto prev = read(prevId);
  int prevHas = hasValue(d, prevId);
  for (size_t i = 1; i < rows.size(); ++i) {
    const uint32_t id = rows[i];
    const auto v = read(id);
    const int has = hasValue(d, id);
    if (state[i] == Open) {
      int c = has - prevHas;  // Null sorts first
      if (c == 0) c = threeWay(v, prev);
      state[i] = static_cast<int8_t>(c * flip);
      out.anyBefore |= state[i] == Before;
      out.anyOpen |= state[i] == Open;
    }
    prev = v;
    prevHas = has;
  }
  return out;
}

// A text column: only rows still open are read, with the row before them.
Outcome compareTexts(const ColumnData& d, const std::vector<uint32_t>& rows, int8_t* state, int flip, bool ci) {
  Outcome out;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (state[i] != Open) continue;
    const uint32_t a = rows[i - 1], b = rows[i];
    int c = hasValue(d, b) - hasValue(d, a);
    if (c == 0 && hasValue(d, a)) {
      const std::string_view x = d.getText(a), y = d.getText(b);
      c = ci ? CompareText(y, x) : threeWay(y, x);
    }
    state[i] = static_cast<int8_t>(c * flip);
    out.anyBefore |= state[i] == Before;
    out.anyOpen |= state[i] == Open;
  }
  return out;
}

// Reads values kept at sizeof(T) bytes; rows past the end are Null (0).
template <class T>
auto fixedReader(const ColumnData& d) {
  return [base = d.data.data(), count = d.data.size() / sizeof(T)](uint32_t id) -> T {
    return id < count ? valueAt<T>(base, id) : T{0};
  };
}

// Integers, and whole numbers kept in a Real column (below 8 bytes), order
// as their stored values do; 8-byte Real values are doubles.
Outcome compareColumnOrder(const ColumnData& d, const KeyColumn& k, const std::vector<uint32_t>& rows, int8_t* state) {
  const int flip = k.desc ? -1 : 1;
  if (d.rep == ColumnData::Rep::Text)
    return compareTexts(d, rows, state, flip, k.ci && k.col->type != ftBlob);
  if (d.rep == ColumnData::Rep::Bool)
    return compareNumbers(d, rows, state, flip, [&d](uint32_t id) { return d.getInt(id); });
  const bool doubles = d.rep == ColumnData::Rep::Real && d.width == 8;
  const auto same = [](auto x) { return x; };
  if (d.width > 0 && denseRows(d, rows, d.width)) {
    const uint8_t* p = d.data.data();
    const size_t n = rows.size();
    switch (d.width) {
    case 1: return compareDense<int8_t>(p, n, state, flip, same);
    case 2: return compareDense<int16_t>(p, n, state, flip, same);
    case 4: return compareDense<int32_t>(p, n, state, flip, same);
    default:
      return doubles ? compareDense<uint64_t>(p, n, state, flip, doubleImage)
                     : compareDense<int64_t>(p, n, state, flip, same);
    }
  }
  switch (d.width) {
  case 0: return compareNumbers(d, rows, state, flip, [](uint32_t) { return 0; });
  case 1: return compareNumbers(d, rows, state, flip, fixedReader<int8_t>(d));
  case 2: return compareNumbers(d, rows, state, flip, fixedReader<int16_t>(d));
  case 4: return compareNumbers(d, rows, state, flip, fixedReader<int32_t>(d));
  default:
    if (doubles)
      return compareNumbers(d, rows, state, flip, [read = fixedReader<uint64_t>(d)](uint32_t id) { return doubleImage(read(id)); });
    return compareNumbers(d, rows, state, flip, fixedReader<int64_t>(d));
  }
}

// ------------------------------------------------------------ sorting

// Sorting a view turns each row's index fields into a string of 64-bit
// words that compares like the key: the rows are then ordered by word after
// word, most significant first, each tie group going on to the next word
// (a radix sort on words). Equal keys keep the view's (row id) order.
//
// Non-text fields are packed: each takes only the bits its values in this
// view span (value - smallest + 1, 0 for Null), so a key of a few integer
// and date fields usually fits in one word. Texts follow as chunks of seven
// bytes and a count byte: 0 for Null, 1 + the bytes in the chunk when the
// text ends in it, 9 when it goes on - a shorter text sorts before a longer
// one it begins. A descending field stores the complement of its words.

// Whole numbers held in a double: dates without a time. Their images as
// integers span far fewer bits than their bit patterns.
bool isWholeDouble(double d) { return d == std::trunc(d) && std::fabs(d) < 9007199254740992.0; }

constexpr uint64_t TextGoesOn = 9;

// The chunk of a text at `chunk` (seven bytes each), see above.
uint64_t textChunk(std::string_view s, size_t chunk) {
  const size_t from = chunk * 7;
  const size_t left = s.size() - std::min(s.size(), from);
  if (left > 7) {  // eight bytes readable: the seven wanted ones in one load
    uint64_t v;
    std::memcpy(&v, s.data() + from, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return (v & ~0xFFull) | TextGoesOn;
  }
  uint64_t v = 0;
  for (size_t i = 0; i < left; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(s[from + i])) << (56 - 8 * i);
  return v | (left + 1);
}

// The images of a non-text key column for the rows being sorted: unsigned
// numbers that order like the values; Null rows hold 0 and are flagged.
struct ColumnImages {
  std::vector<uint64_t> image;
  std::vector<uint8_t> null;  // empty when no row is Null
  uint64_t lo = ~0ull, hi = 0;  // smallest and largest image of the values
  bool anyValue = false;
};

template <class T>
void readDense(const uint8_t* p, size_t n, uint64_t* out) {
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint64_t>(static_cast<int64_t>(valueAt<T>(p, i)));
}

ColumnImages imagesOf(const ColumnData& d, const std::vector<uint32_t>& rows) {
  const size_t n = rows.size();
  ColumnImages out;
  out.image.resize(n);
  uint64_t* img = out.image.data();
  // The stored values: integers (whole numbers in a Real column below 8
  // bytes), bits, or the bits of doubles.
  if (d.rep != ColumnData::Rep::Bool && d.width > 0 && denseRows(d, rows, d.width)) {
    const uint8_t* p = d.data.data();
    switch (d.width) {
    case 1: readDense<int8_t>(p, n, img); break;
    case 2: readDense<int16_t>(p, n, img); break;
    case 4: readDense<int32_t>(p, n, img); break;
    default: readDense<int64_t>(p, n, img); break;
    }
  } else {
    const bool bits = d.rep == ColumnData::Rep::Bool;
    for (size_t i = 0; i < n; ++i) {
      const uint32_t id = rows[i];
      if (d.isNull(id)) {
        if (out.null.empty()) out.null.resize(n);
        out.null[i] = 1;
      }
      img[i] = static_cast<uint64_t>(bits ? d.getInt(id) : d.rawValue(id));
    }
  }
  const auto isNull = [&out](size_t i) { return !out.null.empty() && out.null[i]; };
  if (d.rep == ColumnData::Rep::Real && d.width == 8) {
    // Doubles as their whole values while every value is whole.
    bool whole = true;
    for (size_t i = 0; i < n && whole; ++i) whole = isNull(i) || isWholeDouble(std::bit_cast<double>(img[i]));
    for (size_t i = 0; i < n; ++i) {
      const double v = std::bit_cast<double>(img[i]);
      img[i] = whole ? static_cast<uint64_t>(static_cast<int64_t>(v)) ^ SignBit : doubleImage(img[i]);
    }
  } else {
    for (size_t i = 0; i < n; ++i) img[i] ^= SignBit;
  }
  for (size_t i = 0; i < n; ++i) {
    if (isNull(i)) {
      img[i] = 0;
      continue;
    }
    out.lo = std::min(out.lo, img[i]);
    out.hi = std::max(out.hi, img[i]);
    out.anyValue = true;
  }
  return out;
}

// One packed non-text index field.
struct PackedField {
  ColumnImages images;
  bool desc = false;
  uint32_t bits = 0;   // width of the code (0: one value only)
  bool split = false;  // needs 65 bits: a Null flag, then the 64-bit image
};

// Puts the `bits` low bits of v into a row's words at bit `at`, most
// significant first.
void putBits(uint64_t* w, uint32_t at, uint64_t v, uint32_t bits) {
  if (bits == 0) return;
  if (bits < 64) v &= (1ull << bits) - 1;
  const uint32_t word = at / 64, used = at % 64, room = 64 - used;
  if (bits <= room) {
    w[word] |= bits == 64 ? v : v << (room - bits);
  } else {
    w[word] |= v >> (bits - room);
    w[word + 1] |= v << (64 - (bits - room));
  }
}

// A stretch of the key: packed words of non-text fields, or one text.
struct KeySegment {
  uint32_t words = 0;  // packed: the segment's words [first, first + words)
  uint32_t first = 0;
  int32_t text = -1;   // text: its slot
  uint64_t flip = 0;   // text: complement for a descending field
};

struct SortEntry {
  uint64_t key;  // the word at the current depth
  uint32_t pos;  // position in the unsorted view
  uint32_t spare;
};

// Where the comparison stands inside the key: segment and word (or chunk).
struct KeyCursor {
  uint32_t segment;
  uint32_t word;
};

bool keyLess(const SortEntry& a, const SortEntry& b) { return a.key != b.key ? a.key < b.key : a.pos < b.pos; }

// Sorts entries by key; entries of equal key stay in the order they came in
// (that is position order: every pass keeps it).
void sortByKey(SortEntry* e, size_t n, std::vector<SortEntry>& spare) {
  if (n < 2) return;
  if (n <= 24) {
    for (size_t i = 1; i < n; ++i) {
      const SortEntry x = e[i];
      size_t j = i;
      for (; j > 0 && x.key < e[j - 1].key; --j) e[j] = e[j - 1];
      e[j] = x;
    }
    return;
  }
  if (n < 1024) {
    std::sort(e, e + n, keyLess);
    return;
  }
  // Least significant byte first, skipping bytes every key shares; each
  // pass is stable.
  uint64_t differ = 0;
  for (size_t i = 1; i < n; ++i) differ |= e[i].key ^ e[0].key;
  if (differ == 0) return;
  std::vector<std::array<uint32_t, 256>> counts;
  std::vector<int> passes;
  for (int b = 0; b < 8; ++b)
    if ((differ >> (8 * b)) & 0xFF) passes.push_back(b);
  counts.assign(passes.size(), {});
  for (size_t i = 0; i < n; ++i)
    for (size_t p = 0; p < passes.size(); ++p) ++counts[p][(e[i].key >> (8 * passes[p])) & 0xFF];
  if (spare.size() < n) spare.resize(n);
  SortEntry* from = e;
  SortEntry* to = spare.data();
  for (size_t p = 0; p < passes.size(); ++p) {
    uint32_t at = 0;
    for (uint32_t& c : counts[p]) {
      const uint32_t k = c;
      c = at;
      at += k;
    }
    const int shift = 8 * passes[p];
    for (size_t i = 0; i < n; ++i) to[counts[p][(from[i].key >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != e) std::memcpy(e, from, n * sizeof(SortEntry));
}

} // namespace

bool RowsInKeyOrder(const RowStore& store, std::span<const KeyColumn> key, const std::vector<uint32_t>& rows) {
  if (rows.size() < 2) return true;
  std::vector<int8_t> state(rows.size(), Open);
  for (const KeyColumn& k : key) {
    const Outcome o = compareColumnOrder(store.data[k.col->index], k, rows, state.data());
    if (o.anyBefore) return false;
    if (!o.anyOpen) return true;
  }
  // Rows of equal keys: in order when their ids ascend.
  for (size_t i = 1; i < rows.size(); ++i)
    if (state[i] == Open && rows[i] < rows[i - 1]) return false;
  return true;
}

void SortRows(const RowStore& store, std::span<const KeyColumn> key, std::vector<uint32_t>& rows) {
  const size_t n = rows.size();
  if (n < 2 || RowsInKeyOrder(store, key, rows)) return;

  // The key's stretches: runs of packed fields between texts.
  std::vector<PackedField> packed;
  struct Stretch {
    size_t packedFrom, packedTo;  // packed fields [from, to), or a text when equal
    int32_t text;
    bool desc;
    uint32_t firstWord = 0;  // packed: where its words start in a row's words
  };
  std::vector<Stretch> stretches;
  std::vector<std::pair<const ColumnData*, bool>> textCols;  // column, folded
  for (const KeyColumn& k : key) {
    const ColumnData& d = store.data[k.col->index];
    if (d.rep == ColumnData::Rep::Text) {
      stretches.push_back({packed.size(), packed.size(), static_cast<int32_t>(textCols.size()), k.desc});
      textCols.emplace_back(&d, k.ci && k.col->type != ftBlob);
      continue;
    }
    if (stretches.empty() || stretches.back().text >= 0) stretches.push_back({packed.size(), packed.size(), -1, false});
    PackedField f;
    f.images = imagesOf(d, rows);
    f.desc = k.desc;
    packed.push_back(std::move(f));
    stretches.back().packedTo = packed.size();
  }
  for (PackedField& f : packed) {
    if (!f.images.anyValue) continue;
    const bool anyNull = !f.images.null.empty();
    const uint64_t span = f.images.hi - f.images.lo;  // codes 0 .. span, +1 with Null
    if (anyNull && span == ~0ull) {
      f.split = true;
      f.bits = 64;
    } else {
      f.bits = static_cast<uint32_t>(std::bit_width(span + (anyNull ? 1 : 0)));
    }
  }
  std::vector<KeySegment> segments;
  uint32_t W = 0;  // packed words per row
  for (Stretch& st : stretches) {
    if (st.text >= 0) {
      KeySegment seg;
      seg.text = st.text;
      seg.flip = st.desc ? ~0ull : 0;
      segments.push_back(seg);
      continue;
    }
    uint64_t bits = 0;
    for (size_t i = st.packedFrom; i < st.packedTo; ++i) bits += packed[i].bits + (packed[i].split ? 1 : 0);
    if (bits == 0) continue;  // every row holds the same values
    KeySegment seg;
    seg.first = W;
    st.firstWord = W;
    seg.words = static_cast<uint32_t>((bits + 63) / 64);
    W += seg.words;
    segments.push_back(seg);
  }
  if (segments.empty()) return;  // all keys equal: the view keeps its order
  const size_t T = textCols.size();

  // Packed words of every row, a field at a time.
  std::vector<uint64_t> words(n * W);
  for (const Stretch& st : stretches) {
    if (st.text >= 0) continue;
    uint32_t at = 0;  // bits of the stretch already placed
    for (size_t i = st.packedFrom; i < st.packedTo; ++i) {
      const PackedField& f = packed[i];
      if (f.bits == 0) continue;
      const ColumnImages& im = f.images;
      const bool anyNull = !im.null.empty();
      uint64_t* w = words.data() + st.firstWord;
      if (f.split) {
        for (size_t r = 0; r < n; ++r, w += W) {
          const bool null = im.null[r];
          putBits(w, at, (null ? 0 : 1) ^ (f.desc ? 1 : 0), 1);
          putBits(w, at + 1, (null ? 0 : im.image[r] - im.lo) ^ (f.desc ? ~0ull : 0), 64);
        }
        at += 65;
        continue;
      }
      const uint64_t top = im.hi - im.lo + (anyNull ? 1 : 0);
      for (size_t r = 0; r < n; ++r, w += W) {
        uint64_t code = anyNull && im.null[r] ? 0 : im.image[r] - im.lo + (anyNull ? 1 : 0);
        if (f.desc) code = top - code;
        putBits(w, at, code, f.bits);
      }
      at += f.bits;
    }
  }

  // The texts of every row; folded ones one after another in one buffer,
  // their views pointed at it once it has stopped growing.
  std::vector<std::string_view> textOf(n * T);
  std::vector<uint8_t> textNull(n * T);
  std::string folded;
  std::vector<std::pair<size_t, size_t>> foldedAt;  // text slot -> offset in folded
  for (size_t r = 0; r < n && T > 0; ++r) {
    for (size_t t = 0; t < T; ++t) {
      const auto& [d, fold] = textCols[t];
      const size_t slot = r * T + t;
      if (d->isNull(rows[r])) {
        textNull[slot] = 1;
        continue;
      }
      if (fold) {
        const size_t at = folded.size();
        appendFolded(folded, d->getText(rows[r]));
        foldedAt.emplace_back(slot, at);
        textOf[slot] = std::string_view(folded.data(), folded.size() - at);  // length only, pointer set below
      } else {
        textOf[slot] = d->getText(rows[r]);
      }
    }
  }
  for (const auto& [slot, at] : foldedAt) textOf[slot] = std::string_view(folded.data() + at, textOf[slot].size());

  // The first chunks of every text side by side (one cache line for up to
  // 56 bytes): a group going deeper into its texts then finds each row's
  // next chunk where the last one was, instead of in the text's own block.
  size_t K = 0;
  for (size_t slot = 0; slot < n * T; ++slot) K = std::max(K, textOf[slot].size() / 7 + 1);
  K = std::min<size_t>(K, 8);
  std::vector<uint64_t> chunks(n * T * K);
  for (size_t slot = 0; slot < n * T; ++slot) {
    if (textNull[slot]) continue;  // all zero: Null
    const size_t own = std::min(K, textOf[slot].size() / 7 + 1);  // chunks past its end are never read
    for (size_t c = 0; c < own; ++c) chunks[slot * K + c] = textChunk(textOf[slot], c);
  }

  const auto wordAt = [&](uint32_t pos, KeyCursor k) -> uint64_t {
    const KeySegment& seg = segments[k.segment];
    if (seg.text < 0) return words[static_cast<size_t>(pos) * W + seg.first + k.word];
    const size_t slot = static_cast<size_t>(pos) * T + static_cast<size_t>(seg.text);
    if (k.word < K) return chunks[slot * K + k.word] ^ seg.flip;
    return (textNull[slot] ? 0 : textChunk(textOf[slot], k.word)) ^ seg.flip;
  };
  // The cursor after a word all entries of a group share, or no cursor
  // when the key has ended (the group is equal).
  const auto next = [&](KeyCursor k, uint64_t word) -> std::optional<KeyCursor> {
    const KeySegment& seg = segments[k.segment];
    const bool goesOn = seg.text < 0 ? k.word + 1 < seg.words : ((word ^ seg.flip) & 0xFF) == TextGoesOn;
    if (goesOn) return KeyCursor{k.segment, k.word + 1};
    if (k.segment + 1 < segments.size()) return KeyCursor{k.segment + 1, 0};
    return std::nullopt;
  };

  std::vector<SortEntry> entries(n);
  for (size_t r = 0; r < n; ++r) entries[r] = {0, static_cast<uint32_t>(r), 0};
  std::vector<SortEntry> spare;
  struct Group {
    size_t from, count;
    KeyCursor at;
  };
  std::vector<Group> todo;
  todo.push_back({0, n, {0, 0}});
  while (!todo.empty()) {
    const Group g = todo.back();
    todo.pop_back();
    SortEntry* e = entries.data() + g.from;
    for (size_t i = 0; i < g.count; ++i) e[i].key = wordAt(e[i].pos, g.at);
    sortByKey(e, g.count, spare);
    for (size_t i = 0; i < g.count;) {
      size_t j = i + 1;
      while (j < g.count && e[j].key == e[i].key) ++j;
      if (j - i > 1)
        if (const auto more = next(g.at, e[i].key)) todo.push_back({g.from + i, j - i, *more});
      i = j;
    }
  }
  std::vector<uint32_t> sorted(n);
  for (size_t r = 0; r < n; ++r) sorted[r] = rows[entries[r].pos];
  rows.swap(sorted);
}

} // namespace tonvel::Internal
