/*
 * Builds PNG files from in-memory RGB pixels and draws the placeholder product pictures.
 * ProductSwatch fills an RgbImage through set(). EncodePng checks the image's size and prefixes
 * each row with filter byte 0. It then deflates the rows with zlib and wraps the result in IHDR,
 * IDAT and IEND chunks written by chunk(), which uses putU32 for the big-endian lengths and CRCs.
 */
#include "demo-server/server/PngWriter.h"

#include <zlib.h>

#include <stdexcept>
#include <string_view>

namespace tonvel {

namespace {

// Most significant byte first, as PNG stores every integer.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
  putU32(out, static_cast<std::uint32_t>(data.size()));
  // typeAt marks where the type starts, so the CRC can span the type and data just appended.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data.
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  putU32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

void RgbImage::set(std::uint32_t x, std::uint32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Offset of the red byte; e.g. width 4 and (1, 2) give (2 * 4 + 1) * 3 = 27. Callers keep x <
  // width, y < height and pixels sized, since nothing here checks.
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
  pixels[at] = r;
  pixels[at + 1] = g;
  pixels[at + 2] = b;
}

std::vector<std::uint8_t> EncodePng(const RgbImage& image) {
  // Both checks run before any work, so a zero dimension or a pixel count off by any byte throws
  // invalid_argument.
  if (image.width == 0 || image.height == 0) throw std::invalid_argument("PNG: empty image");
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  if (image.pixels.size() != rowBytes * image.height) throw std::invalid_argument("PNG: pixels do not match the size");

  std::vector<std::uint8_t> raw;
  // Each row carries one extra byte for its filter type; e.g. width 2 and height 1 give 7 bytes.
  raw.reserve((rowBytes + 1) * image.height);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter type None
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * y);
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
  }
  // compressBound is the worst-case output size, so a single compress2 call always has room;
  // packedSize then shrinks to the real length.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK)
    throw std::runtime_error("PNG: compression failed");
  packed.resize(packedSize);

  // The fixed eight-byte PNG signature.
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  putU32(ihdr, image.width);
  putU32(ihdr, image.height);
  ihdr.push_back(8);  // bit depth
  ihdr.push_back(2);  // colour type RGB
  ihdr.push_back(0);  // deflate
  ihdr.push_back(0);  // filter method
  ihdr.push_back(0);  // no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

RgbImage ProductSwatch(std::int32_t productId, std::int32_t index, std::uint32_t width, std::uint32_t height) {
  RgbImage img;
  img.width = width;
  img.height = height;
  img.pixels.assign(static_cast<std::size_t>(width) * height * 3, 0);
  // A cheap integer hash spreads neighbouring product numbers over the hues.
  std::uint32_t h = static_cast<std::uint32_t>(productId) * 2654435761u + static_cast<std::uint32_t>(index) * 40503u;
  // The multiply wraps modulo 2^32, negative ids included; folding the high half down mixes it
  // into the low bits used below.
  h ^= h >> 15;
  // Each channel lies in 64..191, so the band's + 60 reaches at most 251 and never wraps.
  const auto r = static_cast<std::uint8_t>(64 + (h & 0x7F));
  const auto g = static_cast<std::uint8_t>(64 + ((h >> 8) & 0x7F));
  const auto b = static_cast<std::uint8_t>(64 + ((h >> 16) & 0x7F));
  // The frame is at least one pixel thick; width 200 gives 11.
  const std::uint32_t frame = width / 20 + 1;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      const bool edge = x < frame || y < frame || x >= width - frame || y >= height - frame;
      // E.g. height 120 gives a band over rows 61 to 80.
      const bool band = y > height / 2 && y < height / 2 + height / 6 + 1;
      if (edge) img.set(x, y, 40, 40, 40);
      else if (band) img.set(x, y, static_cast<std::uint8_t>(r + 60), static_cast<std::uint8_t>(g + 60),
                             static_cast<std::uint8_t>(b + 60));
      else img.set(x, y, r, g, b);
    }
  return img;
}

} // namespace tonvel
