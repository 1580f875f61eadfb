/*
 * Builds Variant values, each a type code plus a payload. All integer kinds and Boolean (as 0 or
 * 1) share an int64 payload, Single widens to double, and Currency and DateTime keep their raw
 * value and day count. The factories that take a caller's code throw std::invalid_argument when
 * the code lies outside their family. isInteger tests the same seven integer codes that
 * fromInteger accepts.
 */
#include "remote/codec/Variant.h"

#include "remote/codec/WireFormat.h"

#include <stdexcept>

namespace tonvel {

Variant Variant::null() { return Variant(Null, std::monostate{}); }
Variant Variant::fromInt32(std::int32_t v) { return Variant(Int32, std::int64_t{v}); }
Variant Variant::fromInt64(std::int64_t v) { return Variant(Int64, v); }

Variant Variant::fromInteger(Code code, std::int64_t v) {
  switch (code) {
  case Int8: case Byte: case Int16: case Word: case Int32: case LongWord: case Int64:
    return Variant(code, v);
  default:
    throw std::invalid_argument("not an integer variant code");
  }
}

Variant Variant::fromBool(bool v) { return Variant(Boolean, std::int64_t{v ? 1 : 0}); }
Variant Variant::fromDouble(double v) { return Variant(Double, v); }
Variant Variant::fromSingle(float v) { return Variant(Single, double{v}); }
Variant Variant::fromCurrency(Currency v) { return Variant(CurrencyCode, v.raw()); }
Variant Variant::fromDateTime(DateTime v) { return Variant(DateTimeCode, v.days()); }
// Goes through the checked overload, so WireFormat::VariantTextCode must be OleString, AnsiString
// or UnicodeString, or every call throws.
Variant Variant::fromText(std::string utf8) { return fromText(static_cast<Code>(WireFormat::VariantTextCode), std::move(utf8)); }

Variant Variant::fromText(Code code, std::string utf8) {
  if (code != OleString && code != AnsiString && code != UnicodeString)
    throw std::invalid_argument("not a string variant code");
  return Variant(code, std::move(utf8));
}

Variant Variant::fromBytes(Bytes v) { return Variant(ByteArray, std::move(v)); }
Variant Variant::fromGuid(const Guid& v) { return Variant(GuidCode, v); }

// Only exactly 16 bytes are accepted; 15 or 17 bytes throw.
Variant Variant::fromDecimalBytes(Bytes v) {
  if (v.size() != 16) throw std::invalid_argument("a Decimal variant holds 16 bytes");
  return Variant(Decimal, std::move(v));
}

// The code needs ArrayFlag set, and ByteArray is refused here because byte arrays come from
// fromBytes. lowBound_ is set after construction because the constructor does not take it.
Variant Variant::fromArray(std::vector<Variant> items, std::int32_t lowBound, Code code) {
  if ((code & ArrayFlag) == 0 || code == ByteArray) throw std::invalid_argument("not a variant array code");
  Variant v(code, std::move(items));
  v.lowBound_ = lowBound;
  return v;
}

// Keep this list in step with the codes fromInteger accepts.
bool Variant::isInteger() const {
  switch (code_) {
  case Int8: case Byte: case Int16: case Word: case Int32: case LongWord: case Int64: return true;
  default: return false;
  }
}

} // namespace tonvel
