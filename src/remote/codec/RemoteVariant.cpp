/*
 * Builds RemoteVariant values from C++ values, pairing each with its wire code and storing the
 * payload in the slot its accessors read: every integer width and Boolean as int64, Single and
 * DateTime as double, Currency as its raw int64. The factories that take a code check it belongs
 * to the expected family and throw std::invalid_argument otherwise, so a value can't carry a code
 * its payload doesn't match.
 */
#include "remote/codec/RemoteVariant.h"

#include "remote/codec/WireFormat.h"

#include <stdexcept>

namespace tonvel {

RemoteVariant RemoteVariant::null() { return RemoteVariant(Null, std::monostate{}); }
RemoteVariant RemoteVariant::fromInt32(std::int32_t v) { return RemoteVariant(Int32, std::int64_t{v}); }
RemoteVariant RemoteVariant::fromInt64(std::int64_t v) { return RemoteVariant(Int64, v); }

RemoteVariant RemoteVariant::fromInteger(Code code, std::int64_t v) {
  switch (code) {
  case Int8: case Byte: case Int16: case Word: case Int32: case LongWord: case Int64:
    return RemoteVariant(code, v);
  default:
    throw std::invalid_argument("not an integer variant code");
  }
}

// Stored as 0 or 1 in the int64 slot, so asBool() tests for nonzero and isInteger() stays false
// because the code is Boolean.
RemoteVariant RemoteVariant::fromBool(bool v) { return RemoteVariant(Boolean, std::int64_t{v ? 1 : 0}); }
RemoteVariant RemoteVariant::fromDouble(double v) { return RemoteVariant(Double, v); }
// Widened to double; the Single code is kept, so the value goes back out as a Single.
RemoteVariant RemoteVariant::fromSingle(float v) { return RemoteVariant(Single, double{v}); }
RemoteVariant RemoteVariant::fromCurrency(Currency v) { return RemoteVariant(CurrencyCode, v.raw()); }
RemoteVariant RemoteVariant::fromDateTime(DateTime v) { return RemoteVariant(DateTimeCode, v.days()); }
// Goes through the checked overload, so a VariantTextCode outside the three string codes throws
// here.
RemoteVariant RemoteVariant::fromText(std::string utf8) { return fromText(static_cast<Code>(WireFormat::VariantTextCode), std::move(utf8)); }

RemoteVariant RemoteVariant::fromText(Code code, std::string utf8) {
  if (code != OleString && code != AnsiString && code != UnicodeString)
    throw std::invalid_argument("not a string variant code");
  return RemoteVariant(code, std::move(utf8));
}

RemoteVariant RemoteVariant::fromBytes(Bytes v) { return RemoteVariant(ByteArray, std::move(v)); }
RemoteVariant RemoteVariant::fromGuid(const Guid& v) { return RemoteVariant(GuidCode, v); }

RemoteVariant RemoteVariant::fromDecimalBytes(Bytes v) {
  // Any other length throws, whatever the bytes.
  if (v.size() != 16) throw std::invalid_argument("a Decimal variant holds 16 bytes");
  return RemoteVariant(Decimal, std::move(v));
}

RemoteVariant RemoteVariant::fromArray(std::vector<RemoteVariant> items, std::int32_t lowBound, Code code) {
  // ByteArray (0x2011) also has ArrayFlag set but holds Bytes, not items, so it is refused by
  // name; VariantArray (0x200C) passes, Int32 (0x0003) is refused.
  if ((code & ArrayFlag) == 0 || code == ByteArray) throw std::invalid_argument("not a variant array code");
  RemoteVariant v(code, std::move(items));
  // Set afterwards because the private constructor takes only the code and the payload.
  v.lowBound_ = lowBound;
  return v;
}

bool RemoteVariant::isInteger() const {
  switch (code_) {
  case Int8: case Byte: case Int16: case Word: case Int32: case LongWord: case Int64: return true;
  default: return false;
  }
}

} // namespace tonvel
