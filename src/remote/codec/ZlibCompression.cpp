#include "remote/codec/ZlibCompression.h"

#include "remote/codec/MessageFormatError.h"

#include <algorithm>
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

void deflateBody(std::span<const std::uint8_t> in, Bytes& out, int level) {
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK) throw std::runtime_error("zlib: deflateInit failed");
  const std::size_t start = out.size();
  out.resize(start + deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.next_out = out.data() + start;
  std::size_t inLeft = in.size(), outLeft = out.size() - start;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    const uInt ai = chunkOf(inLeft), ao = chunkOf(outLeft);
    z.avail_in = ai;
    z.avail_out = ao;
    rc = deflate(&z, ai == inLeft ? Z_FINISH : Z_NO_FLUSH);
    inLeft -= ai - z.avail_in;
    outLeft -= ao - z.avail_out;
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      deflateEnd(&z);
      throw std::runtime_error("zlib: deflate failed");
    }
    if (rc == Z_BUF_ERROR && outLeft == 0) {
      deflateEnd(&z);
      throw std::runtime_error("zlib: deflate output larger than its bound");
    }
  }
  out.resize(out.size() - outLeft);
  deflateEnd(&z);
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
