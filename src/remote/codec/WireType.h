#pragma once
// The remote value types a field or parameter can have.

namespace tonvel {

enum class WireType {
  Integer, Int64, Double, Currency, DateTime, Boolean,
  AnsiString, Utf8String, WideString,
  Variant, Binary, Guid, Enumeration, Struct, Array,
};

constexpr bool isTextWireType(WireType t) {
  return t == WireType::AnsiString || t == WireType::Utf8String || t == WireType::WideString;
}

} // namespace tonvel
