#pragma once
// A GUID as Windows holds it: Data1 (32 bits), Data2 and Data3 (16 bits) and
// eight bytes. On the wire it is the in-memory form: Data1-3 little-endian,
// the eight bytes as they are.
//
// Throws: std::invalid_argument from parse() on malformed text.

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace tonvel {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  // A random (version 4) GUID.
  static Guid create();
  // "{01234567-89AB-CDEF-0123-456789ABCDEF}", braces optional, any case.
  static Guid parse(std::string_view text);
  static Guid fromWireBytes(const std::uint8_t* bytes);

  std::array<std::uint8_t, 16> toWireBytes() const;
  // Braced, upper-case hexadecimal digits.
  std::string toString() const;
  bool isNull() const { return *this == Guid{}; }

  auto operator<=>(const Guid&) const = default;
};

} // namespace tonvel
