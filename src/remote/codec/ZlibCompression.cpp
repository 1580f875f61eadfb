#include "remote/codec/ZlibCompression.h"

#include "remote/codec/MessageFormatError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace tonvel::Internal {

namespace {
constexpr std::size_t Chunk = std::size_t{1} << 30;  // zlib counts in uInt
constexpr std::size_t Step = std::size_t{1} << 20;   // inflated bytes per output step

uInt chunkOf(std::size_t n) { return static_cast<uInt>(std::min(n, Chunk)); }
} // namespace

namespace {
constexpr std::size_t Block = std::size_t{64} << 10;  // deflated bytes judged at a time

// True when the bytes are so evenly spread that deflate cannot shorten them
// (encrypted table files, pictures): order-0 entropy above 7.9 bits a byte.
bool looksIncompressible(std::span<const std::uint8_t> b) {
  if (b.size() < 4096) return false;
  std::array<std::array<std::uint32_t, 256>, 4> h{};
  std::size_t i = 0;
  for (; i + 4 <= b.size(); i += 4) {
    ++h[0][b[i]];
    ++h[1][b[i + 1]];
    ++h[2][b[i + 2]];
    ++h[3][b[i + 3]];
  }
  for (; i < b.size(); ++i) ++h[0][b[i]];
  const double n = static_cast<double>(b.size());
  double bits = 0;
  for (int v = 0; v < 256; ++v) {
    const std::uint32_t c = h[0][v] + h[1][v] + h[2][v] + h[3][v];
    if (c != 0) bits -= c * std::log2(c / n);
  }
  return bits / n > 7.9;
}
} // namespace

// Blocks that cannot shrink go out as stored blocks instead of being searched
// for matches in vain; the stream stays ordinary zlib for any inflater.
void deflateBody(std::span<const std::uint8_t> in, Bytes& out, int level) {
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK) throw std::runtime_error("zlib: deflateInit failed");
  struct End {
    z_stream& z;
    ~End() { deflateEnd(&z); }
  } end{z};
  const std::size_t start = out.size();
  // Room for the compressed form or for stored blocks (5 bytes a block), whichever is larger.
  out.resize(start + std::max<std::size_t>(deflateBound(&z, static_cast<uLong>(in.size())),
                                           in.size() + (in.size() / 16384 + 2) * 5 + 64));
  auto room = [&](std::size_t atLeast) {
    const std::size_t written = z.total_out;
    if (out.size() - start - written < atLeast) out.resize(out.size() + std::max(atLeast, out.size() / 2));
    z.next_out = out.data() + start + written;
    z.avail_out = chunkOf(out.size() - start - written);
  };
  room(0);
  int current = level;
  std::size_t pos = 0;
  int rc = Z_OK;
  do {
    const std::size_t n = std::min(Block, in.size() - pos);
    const auto block = in.subspan(pos, n);
    const int want = level != 0 && looksIncompressible(block) ? 0 : level;
    if (want != current) {
      room(Block);
      z.avail_in = 0;
      rc = deflateParams(&z, want, Z_DEFAULT_STRATEGY);
      if (rc != Z_OK) throw std::runtime_error("zlib: deflateParams failed");
      current = want;
    }
    z.next_in = const_cast<Bytef*>(block.data());
    z.avail_in = static_cast<uInt>(n);
    pos += n;
    const int flush = pos == in.size() ? Z_FINISH : Z_NO_FLUSH;
    do {
      room(Block);
      rc = deflate(&z, flush);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) throw std::runtime_error("zlib: deflate failed");
    } while (z.avail_in != 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  } while (pos < in.size());
  out.resize(start + z.total_out);
}

Bytes inflateBody(std::span<const std::uint8_t> in, std::size_t maxSize) {
  const bool zlibHeader = in.size() >= 2 && (in[0] & 0x0F) == 8 && (in[0] >> 4) <= 7 &&
                          ((in[0] << 8) | in[1]) % 31 == 0;
  z_stream z{};
  if (inflateInit2(&z, zlibHeader ? 15 : -15) != Z_OK) throw std::runtime_error("zlib: inflateInit failed");
  // The output grows a step of at most Step bytes at a time, each step
  // checked against the limit, so a stream that inflates without end is
  // refused having taken little more than the limit; the steps are joined
  // once at the end.
  std::vector<Bytes> steps;
  z.next_in = const_cast<Bytef*>(in.data());
  std::size_t inLeft = in.size(), produced = 0;
  int rc = Z_OK;
  auto fail = [&](const std::string& what) {
    inflateEnd(&z);
    throw MessageFormatError("compressed body: " + what);
  };
  while (rc != Z_STREAM_END) {
    if (steps.empty() || z.avail_out == 0) {
      if (produced > maxSize) fail("inflates to more than the limit of " + std::to_string(maxSize) + " bytes");
      // One byte past the limit tells a stream that reaches it from one that passes it.
      const std::size_t room = std::min(Step, std::max<std::size_t>(maxSize + 1 - produced, 1));
      steps.emplace_back(room);
      z.next_out = steps.back().data();
      z.avail_out = static_cast<uInt>(room);
    }
    const uInt ai = chunkOf(inLeft), ao = z.avail_out;
    z.avail_in = ai;
    rc = inflate(&z, Z_NO_FLUSH);
    inLeft -= ai - z.avail_in;
    produced += ao - z.avail_out;
    if (produced > maxSize) fail("inflates to more than the limit of " + std::to_string(maxSize) + " bytes");
    if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
      fail(z.msg ? z.msg : "damaged stream");
    const bool progressed = z.avail_in != ai || z.avail_out != ao;
    if (rc != Z_STREAM_END && z.avail_out != 0 && (inLeft == 0 || !progressed)) fail("truncated stream");
  }
  if (zlibHeader && inLeft != 0) fail(std::to_string(inLeft) + " bytes after the end of the stream");
  inflateEnd(&z);
  if (steps.size() == 1) {
    steps.front().resize(produced);
    return std::move(steps.front());
  }
  Bytes out;
  out.reserve(produced);
  for (const Bytes& step : steps) {
    const std::size_t take = std::min(step.size(), produced - out.size());
    out.insert(out.end(), step.begin(), step.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return out;
}

} // namespace tonvel::Internal
