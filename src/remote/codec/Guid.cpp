/*
 * Builds GUIDs from random bits or from text, and converts them to the 16-byte wire form and to
 * braced text. Wire bytes hold data1 to data3 least significant byte first, while text shows them
 * most significant first, so parse and fromWireBytes put the bytes together in opposite orders.
 */
#include "remote/codec/Guid.h"

#include <random>
#include <stdexcept>

namespace tonvel {

Guid Guid::create() {
  std::random_device rd;
  std::array<std::uint8_t, 16> b{};
  // Four 32-bit draws fill the 16 bytes, each draw spread low byte first.
  for (std::size_t i = 0; i < b.size(); i += 4) {
    const std::uint32_t r = rd();
    for (std::size_t k = 0; k < 4; ++k) b[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
  }
  Guid g = fromWireBytes(b.data());
  // The top nibble of data3 becomes 4 and the top two bits of data4[0] become 10, the version and
  // variant marks of a random GUID.
  g.data3 = static_cast<std::uint16_t>((g.data3 & 0x0FFF) | 0x4000);
  g.data4[0] = static_cast<std::uint8_t>((g.data4[0] & 0x3F) | 0x80);
  return g;
}

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
} // namespace

Guid Guid::parse(std::string_view text) {
  std::string_view t = text;
  // Braces are stripped only as a pair around 36 characters; a single brace leaves the wrong
  // length and fails below.
  if (t.size() == 38 && t.front() == '{' && t.back() == '}') t = t.substr(1, 36);
  if (t.size() != 36 || t[8] != '-' || t[13] != '-' || t[18] != '-' || t[23] != '-')
    throw std::invalid_argument("not a GUID: " + std::string(text));
  std::array<std::uint8_t, 16> v{};  // in text order
  std::size_t n = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The loop steps two digits at a time and skips the four hyphens, so exactly 16 bytes come
    // out.
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    const int h = hexValue(t[i]), l = (i + 1 < t.size()) ? hexValue(t[i + 1]) : -1;
    if (h < 0 || l < 0) throw std::invalid_argument("not a GUID: " + std::string(text));
    v[n++] = static_cast<std::uint8_t>(h * 16 + l);
    ++i;
  }
  Guid g;
  // Text order is most significant first: "01234567-..." gives data1 0x01234567.
  g.data1 = (std::uint32_t{v[0]} << 24) | (std::uint32_t{v[1]} << 16) | (std::uint32_t{v[2]} << 8) | v[3];
  g.data2 = static_cast<std::uint16_t>((v[4] << 8) | v[5]);
  g.data3 = static_cast<std::uint16_t>((v[6] << 8) | v[7]);
  for (std::size_t i = 0; i < 8; ++i) g.data4[i] = v[8 + i];
  return g;
}

Guid Guid::fromWireBytes(const std::uint8_t* b) {
  Guid g;
  // Wire order is least significant first, the reverse of parse.
  g.data1 = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
  g.data2 = static_cast<std::uint16_t>(b[4] | (b[5] << 8));
  g.data3 = static_cast<std::uint16_t>(b[6] | (b[7] << 8));
  for (std::size_t i = 0; i < 8; ++i) g.data4[i] = b[8 + i];
  return g;
}

std::array<std::uint8_t, 16> Guid::toWireBytes() const {
  std::array<std::uint8_t, 16> b{};
  for (std::size_t k = 0; k < 4; ++k) b[k] = static_cast<std::uint8_t>(data1 >> (8 * k));
  b[4] = static_cast<std::uint8_t>(data2);
  b[5] = static_cast<std::uint8_t>(data2 >> 8);
  b[6] = static_cast<std::uint8_t>(data3);
  b[7] = static_cast<std::uint8_t>(data3 >> 8);
  for (std::size_t i = 0; i < 8; ++i) b[8 + i] = data4[i];
  return b;
}

std::string Guid::toString() const {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string s = "{";
  auto put = [&](std::uint64_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) s += hex[(v >> (4 * i)) & 0xF];
  };
  put(data1, 8); s += '-';
  put(data2, 4); s += '-';
  put(data3, 4); s += '-';
  put(data4[0], 2); put(data4[1], 2); s += '-';
  for (std::size_t i = 2; i < 8; ++i) put(data4[i], 2);
  s += '}';
  return s;
}

} // namespace tonvel
