#pragma once
// A tiny PNG encoder for the demo server's product pictures: 8-bit RGB,
// no interlace, every row with filter type 0, the image data compressed
// with zlib.
//
// Throws: std::invalid_argument for an empty image or pixels that do not
// match the size.

#include <cstdint>
#include <vector>

namespace tonvel {

struct RgbImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // width * height * 3 bytes, row by row.
  std::vector<std::uint8_t> pixels;

  void set(std::uint32_t x, std::uint32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b);
};

std::vector<std::uint8_t> EncodePng(const RgbImage& image);

// The picture of a product: a swatch in a colour derived from the product
// number and the picture's index, with a lighter band and a frame.
RgbImage ProductSwatch(std::int32_t productId, std::int32_t index, std::uint32_t width, std::uint32_t height);

} // namespace tonvel
