#pragma once
// A tagged value as the Binary message carries it: a 32-bit type code (the
// Windows variant type) and a payload. Integers of every width are held as
// int64, strings as UTF-8, Single as double; the code is kept so that a value
// read and written again travels unchanged.
//
// Throws: std::bad_variant_access (asInt64, text, ...) when the value is of
// another kind; std::invalid_argument from fromCode() for an unknown code.

#include "common/Currency.h"
#include "common/DateTime.h"
#include "remote/codec/Bytes.h"
#include "remote/codec/Guid.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tonvel {

class RemoteVariant {
public:
  // Type codes of the wire.
  enum Code : std::uint32_t {
    Empty = 0x0000, Null = 0x0001, Int16 = 0x0002, Int32 = 0x0003, Single = 0x0004, Double = 0x0005,
    CurrencyCode = 0x0006, DateTimeCode = 0x0007, OleString = 0x0008, Error = 0x000A,
    Boolean = 0x000B, Decimal = 0x000E, Int8 = 0x0010, Byte = 0x0011, Word = 0x0012,
    LongWord = 0x0013, Int64 = 0x0014, GuidCode = 0x0072, AnsiString = 0x0100,
    UnicodeString = 0x0102, ByteArray = 0x2011, ArrayFlag = 0x2000, VariantArray = 0x200C,
  };

  RemoteVariant() = default;  // Empty
  static RemoteVariant null();
  static RemoteVariant fromInt32(std::int32_t v);
  static RemoteVariant fromInt64(std::int64_t v);
  // An integer held under the given integer code (Int8 ... Int64).
  static RemoteVariant fromInteger(Code code, std::int64_t v);
  static RemoteVariant fromBool(bool v);
  static RemoteVariant fromDouble(double v);
  static RemoteVariant fromSingle(float v);
  static RemoteVariant fromCurrency(Currency v);
  static RemoteVariant fromDateTime(DateTime v);
  // Text under the code the writer uses for text; or under a given string code.
  static RemoteVariant fromText(std::string utf8);
  static RemoteVariant fromText(Code code, std::string utf8);
  static RemoteVariant fromBytes(Bytes v);
  static RemoteVariant fromGuid(const Guid& v);
  // 16 raw bytes of a Decimal value as they travel.
  static RemoteVariant fromDecimalBytes(Bytes v);
  // An array of full variants; code is ArrayFlag | element type (VariantArray
  // when the elements are of mixed type).
  static RemoteVariant fromArray(std::vector<RemoteVariant> items, std::int32_t lowBound = 0, Code code = VariantArray);

  Code code() const { return code_; }
  bool isEmpty() const { return code_ == Empty; }
  bool isNull() const { return code_ == Null; }
  bool isNullOrEmpty() const { return code_ == Empty || code_ == Null; }
  bool isInteger() const;
  bool isText() const { return code_ == OleString || code_ == AnsiString || code_ == UnicodeString; }
  bool isArray() const { return code_ != ByteArray && (code_ & ArrayFlag) != 0; }

  std::int64_t asInt64() const { return std::get<std::int64_t>(value_); }
  bool asBool() const { return std::get<std::int64_t>(value_) != 0; }
  double asDouble() const { return std::get<double>(value_); }
  Currency asCurrency() const { return Currency::fromRaw(std::get<std::int64_t>(value_)); }
  DateTime asDateTime() const { return DateTime::fromDays(std::get<double>(value_)); }
  const std::string& text() const { return std::get<std::string>(value_); }
  const Bytes& bytes() const { return std::get<Bytes>(value_); }
  const Guid& guid() const { return std::get<Guid>(value_); }
  const std::vector<RemoteVariant>& items() const { return std::get<std::vector<RemoteVariant>>(value_); }
  std::int32_t lowBound() const { return lowBound_; }

  bool operator==(const RemoteVariant& other) const = default;

private:
  using Value = std::variant<std::monostate, std::int64_t, double, std::string, Bytes, Guid, std::vector<RemoteVariant>>;
  RemoteVariant(Code code, Value value) : code_(code), value_(std::move(value)) {}

  Code code_ = Empty;
  Value value_;
  std::int32_t lowBound_ = 0;
};

} // namespace tonvel
