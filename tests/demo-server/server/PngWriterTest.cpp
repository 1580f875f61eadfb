/*
 * Tests EncodePng and ProductSwatch by taking the PNG apart with a local chunk reader and zlib.
 * The checks cover the signature, the IHDR fields, each chunk's CRC, and the inflated image data,
 * compared row by row with the pixels sent in. Other tests check that swatches differ by product,
 * that encoding the same swatch twice gives equal bytes, and that malformed images are refused.
 */
#include "demo-server/server/PngWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace tonvel {
namespace {

// Reads a big-endian 32-bit value, the byte order PNG uses for lengths, sizes and CRCs.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Splits the file into chunks, checking each CRC.
std::vector<Chunk> chunks(const std::vector<std::uint8_t>& png) {
  std::vector<Chunk> out;
  // Chunks begin after the 8-byte signature.
  std::size_t at = 8;
  // Each chunk wraps its data in a 4-byte length, a 4-byte type and a 4-byte CRC, hence the 12.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = u32(png, at);
    Chunk c;
    c.type.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    c.data.assign(png.begin() + static_cast<std::ptrdiff_t>(at + 8), png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    // The CRC covers the type and the data but not the length.
    const uLong crc = crc32(0L, png.data() + at + 4, 4 + length);
    EXPECT_EQ(u32(png, at + 8 + length), static_cast<std::uint32_t>(crc)) << c.type;
    out.push_back(std::move(c));
    at += 12 + length;
  }
  // Ending exactly at the file size means no bytes trail the last chunk.
  EXPECT_EQ(at, png.size());
  return out;
}

TEST(PngWriterTest, EncodesAnImageThatDecodesToItsPixels) {
  const RgbImage image = ProductSwatch(4711, 1, 37, 21);
  const std::vector<std::uint8_t> png = EncodePng(image);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
  const std::vector<Chunk> parts = chunks(png);
  // Three chunks means all the image data sits in one IDAT between IHDR and IEND.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].type, "IHDR");
  EXPECT_EQ(parts[2].type, "IEND");
  ASSERT_EQ(parts[0].data.size(), 13u);
  EXPECT_EQ(u32(parts[0].data, 0), 37u);
  EXPECT_EQ(u32(parts[0].data, 4), 21u);
  EXPECT_EQ(parts[0].data[8], 8);  // bit depth
  EXPECT_EQ(parts[0].data[9], 2);  // RGB

  // Each of the 21 rows is one filter byte plus 37 × 3 RGB bytes, so 21 × 112 = 2352 bytes in all.
  std::vector<std::uint8_t> raw(21 * (37 * 3 + 1));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  ASSERT_EQ(uncompress(raw.data(), &rawSize, parts[1].data.data(), static_cast<uLong>(parts[1].data.size())), Z_OK);
  ASSERT_EQ(rawSize, raw.size());
  for (std::size_t y = 0; y < 21; ++y) {
    // Filter 0 leaves the row unchanged, so the bytes after it compare straight with the pixels.
    EXPECT_EQ(raw[y * (37 * 3 + 1)], 0) << "filter byte";
    EXPECT_TRUE(std::equal(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * 37 * 3),
                           image.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * 37 * 3),
                           raw.begin() + static_cast<std::ptrdiff_t>(y * (37 * 3 + 1) + 1)));
  }
}

TEST(PngWriterTest, ProductsGetDifferentColours) {
  const RgbImage a = ProductSwatch(10, 1, 40, 40);
  const RgbImage b = ProductSwatch(11, 1, 40, 40);
  // In an image 40 pixels wide, pixel (20, 20) starts at byte (20·40 + 20)·3 = 2460.
  const std::size_t centre = (20 * 40 + 20) * 3;
  EXPECT_NE(std::vector<std::uint8_t>(a.pixels.begin() + centre, a.pixels.begin() + centre + 3),
            std::vector<std::uint8_t>(b.pixels.begin() + centre, b.pixels.begin() + centre + 3));
  EXPECT_EQ(EncodePng(a), EncodePng(ProductSwatch(10, 1, 40, 40))) << "deterministic";
}

TEST(PngWriterTest, RefusesEmptyOrMismatchedImages) {
  EXPECT_THROW(EncodePng(RgbImage{}), std::invalid_argument);
  // A 2×2 RGB image needs 12 bytes, not 5.
  RgbImage bad{2, 2, std::vector<std::uint8_t>(5)};
  EXPECT_THROW(EncodePng(bad), std::invalid_argument);
}

} // namespace
} // namespace tonvel
