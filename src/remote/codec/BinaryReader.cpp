/*
 * Decodes a message body by moving a position pos_ through a byte buffer. take() checks the bounds
 * and advances, the typed readers build on it, and readStruct() and readVariant() recurse into
 * nested values. Every error goes through fail(), which throws MessageFormatError naming pos_, so
 * readers that reject a value rewind pos_ to its start first. A running element count and a
 * nesting depth cap what one message can make the reader allocate or recurse into.
 */
#include "remote/codec/BinaryReader.h"

#include "common/AnsiText.h"
#include "common/LogText.h"
#include "remote/codec/MessageFormatError.h"
#include "remote/codec/StructRegistry.h"
#include "remote/codec/StructType.h"
#include "remote/codec/TextConversion.h"
#include "remote/codec/RemoteVariant.h"
#include "remote/codec/WireFormat.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace tonvel {

namespace {
template <typename U>
U getLittleEndian(const std::uint8_t* p, std::size_t size = sizeof(U)) {
  U v = 0;
  // Byte i lands at bits 8*i, so bytes 01 02 give 0x0201; size may be smaller than U, as for the
  // Boolean and enumeration widths.
  for (std::size_t i = 0; i < size; ++i) v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
  return v;
}
} // namespace

void BinaryReader::fail(const std::string& what) const {
  throw MessageFormatError("malformed message at body offset " + std::to_string(pos_) + ": " + what);
}

const std::uint8_t* BinaryReader::take(std::size_t n) {
  // Checks n against what is left before moving pos_, so a failed take reports the offset where
  // the value began.
  if (n > remaining()) fail("needs " + std::to_string(n) + " bytes, " + std::to_string(remaining()) + " left");
  const std::uint8_t* p = data_.data() + pos_;
  pos_ += n;
  return p;
}

std::uint8_t BinaryReader::readByte() { return *take(1); }
std::uint32_t BinaryReader::readUInt32() { return getLittleEndian<std::uint32_t>(take(4)); }
std::int64_t BinaryReader::readInt64() { return static_cast<std::int64_t>(getLittleEndian<std::uint64_t>(take(8))); }
double BinaryReader::readDouble() { return std::bit_cast<double>(getLittleEndian<std::uint64_t>(take(8))); }
float BinaryReader::readSingle() { return std::bit_cast<float>(getLittleEndian<std::uint32_t>(take(4))); }

DateTime BinaryReader::readDateTime() {
  const double days = readDouble();
  if (!DateTime::isValidDays(days)) {
    // Steps back over the 8 bytes just read so that the error names where the date begins.
    pos_ -= 8;
    fail("date-time value " + std::to_string(days) + " is outside 0001-01-01 to 9999-12-31");
  }
  return DateTime::fromDays(days);
}

bool BinaryReader::readBoolean() {
  return getLittleEndian<std::uint32_t>(take(WireFormat::BooleanSize), WireFormat::BooleanSize) != 0;
}

std::int32_t BinaryReader::readEnum(std::size_t valueCount) {
  const std::size_t at = pos_;
  const auto v = getLittleEndian<std::uint32_t>(take(WireFormat::EnumSize), WireFormat::EnumSize);
  // Only 0 to valueCount-1 are accepted; with valueCount 3, a value of 3 is rejected.
  if (v >= valueCount) {
    pos_ = at;
    fail("enumeration value " + std::to_string(v) + " out of range (" + std::to_string(valueCount) + " values)");
  }
  return static_cast<std::int32_t>(v);
}

Guid BinaryReader::readGuid() { return Guid::fromWireBytes(take(16)); }

std::string BinaryReader::readRawString() {
  const std::uint32_t n = readUInt32();
  const std::uint8_t* p = take(n);
  return std::string(reinterpret_cast<const char*>(p), n);
}

std::string BinaryReader::readAnsiString() { return FromAnsi(readRawString()); }

std::string BinaryReader::readUtf8String() {
  std::string s = readRawString();
  if (!Internal::isValidUtf8(s)) s = Internal::repairUtf8(s);
  return s;
}

std::string BinaryReader::readWideString() {
  const std::uint32_t units = readUInt32();
  // Checked as a division before take() so that units*2 cannot overflow and the error names the
  // text; 5 units need 10 bytes.
  if (units > remaining() / 2) fail("text of " + std::to_string(units) + " UTF-16 units runs past the end");
  const std::uint8_t* p = take(std::size_t{units} * 2);
  std::u16string s(units, u'\0');
  for (std::size_t i = 0; i < units; ++i) s[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
  return Internal::utf16ToUtf8(s);
}

std::string BinaryReader::readText(WireType kind) {
  switch (kind) {
  case WireType::WideString: return readWideString();
  case WireType::Utf8String: return readUtf8String();
  default: return readAnsiString();
  }
}

bool BinaryReader::readAssigned() {
  const std::uint8_t flag = readByte();
  // Only 0 and 1 are valid; any other flag fails at the flag's own offset.
  if (flag > 1) {
    --pos_;
    fail("assigned flag " + std::to_string(flag));
  }
  return flag == 1;
}

bool BinaryReader::readBinary(Bytes& out) {
  if (!readAssigned()) {
    out.clear();
    return false;
  }
  const std::uint32_t n = readUInt32();
  const std::uint8_t* p = take(n);
  out.assign(p, p + n);
  return true;
}

std::uint32_t BinaryReader::readCount(std::size_t minElementSize) {
  const std::uint32_t n = readUInt32();
  // A size of 0 counts as 1, which avoids dividing by zero and still bounds the count by the bytes
  // left.
  if (minElementSize == 0) minElementSize = 1;
  // The division keeps n*minElementSize from overflowing: with 10 bytes left and 4-byte elements,
  // any count above 2 fails.
  if (n > remaining() / minElementSize) {
    pos_ -= 4;
    fail("count " + std::to_string(n) + " cannot fit in the " + std::to_string(remaining() - 4) + " bytes left");
  }
  countElements(n);
  return n;
}

void BinaryReader::countElements(std::uint64_t n) {
  // elements_ sums over every array this reader has read, so the cap limits the whole message
  // rather than one array.
  elements_ += n;
  if (elements_ > limits_.maxElements)
    fail("more than " + std::to_string(limits_.maxElements) + " array elements in one message");
}

BinaryReader::Nesting::Nesting(BinaryReader& r) : r_(r) {
  if (r_.depth_ >= r_.limits_.maxDepth) r_.fail("nesting deeper than " + std::to_string(r_.limits_.maxDepth));
  ++r_.depth_;
}

std::unique_ptr<RemoteStruct> BinaryReader::readStruct(const StructType& declared) {
  if (!readAssigned()) return nullptr;
  const std::size_t at = pos_;
  const std::string name = readRawString();
  // The concrete type comes from the name in the message, looked up in StructRegistry; it must
  // pass isA(declared), so a derived type is accepted in place of its base.
  const StructType* type = StructRegistry::find(name);
  if (!type) {
    pos_ = at;
    fail("unknown structure type \"" + LogSafeText(name) + "\"");
  }
  if (!type->isA(declared)) {
    pos_ = at;
    fail("structure type \"" + LogSafeText(name) + "\" where \"" + declared.name() + "\" is expected");
  }
  // Depth is checked only after the type is accepted and before the fields, which may hold further
  // structures.
  Nesting nesting(*this);
  std::unique_ptr<RemoteStruct> s = type->create();
  readFields(*s);
  return s;
}

void BinaryReader::readFields(RemoteStruct& s) {
  for (const Field* f : s.type().wireFields()) f->read(s, *this);
}

void BinaryReader::expectEnd() const {
  if (!atEnd()) fail(std::to_string(remaining()) + " bytes left after the last value");
}

RemoteVariant BinaryReader::readVariant() {
  const std::size_t at = pos_;
  const std::uint32_t code = readUInt32();
  try {
    return readVariantPayload(code);
  } catch (const std::invalid_argument& e) {
    pos_ = at;
    fail(std::string("variant: ") + e.what());
  }
}

RemoteVariant BinaryReader::readVariantPayload(std::uint32_t code) {
  switch (code) {
  case RemoteVariant::Empty:
  case RemoteVariant::Error: return RemoteVariant();
  case RemoteVariant::Null: return RemoteVariant::null();
  case RemoteVariant::Int8: return RemoteVariant::fromInteger(RemoteVariant::Int8, static_cast<std::int8_t>(readByte()));
  case RemoteVariant::Byte: return RemoteVariant::fromInteger(RemoteVariant::Byte, readByte());
  case RemoteVariant::Int16: return RemoteVariant::fromInteger(RemoteVariant::Int16, static_cast<std::int16_t>(getLittleEndian<std::uint16_t>(take(2))));
  case RemoteVariant::Word: return RemoteVariant::fromInteger(RemoteVariant::Word, getLittleEndian<std::uint16_t>(take(2)));
  case RemoteVariant::Int32: return RemoteVariant::fromInt32(readInt32());
  case RemoteVariant::LongWord: return RemoteVariant::fromInteger(RemoteVariant::LongWord, readUInt32());
  case RemoteVariant::Int64: return RemoteVariant::fromInt64(readInt64());
  case RemoteVariant::Single: return RemoteVariant::fromSingle(readSingle());
  case RemoteVariant::Double: return RemoteVariant::fromDouble(readDouble());
  case RemoteVariant::DateTimeCode: return RemoteVariant::fromDateTime(readDateTime());
  case RemoteVariant::CurrencyCode: return RemoteVariant::fromCurrency(readCurrency());
  case RemoteVariant::Boolean: return RemoteVariant::fromBool(readBoolean());
  case RemoteVariant::OleString:
  // Both codes are read as UTF-8 text and keep their own code in the variant.
  case RemoteVariant::UnicodeString: return RemoteVariant::fromText(static_cast<RemoteVariant::Code>(code), readUtf8String());
  case RemoteVariant::AnsiString: return RemoteVariant::fromText(RemoteVariant::AnsiString, readAnsiString());
  case RemoteVariant::Decimal: {
    const std::uint8_t* p = take(16);
    return RemoteVariant::fromDecimalBytes(Bytes(p, p + 16));
  }
  case RemoteVariant::GuidCode: return RemoteVariant::fromGuid(readGuid());
  case RemoteVariant::ByteArray: {
    const std::uint32_t n = readUInt32();
    const std::uint8_t* p = take(n);
    return RemoteVariant::fromBytes(Bytes(p, p + n));
  }
  default:
    break;
  }
  // A code that matches no case above is accepted only as an array: the array flag must be set and
  // the code must not exceed the checked limit.
  if ((code & RemoteVariant::ArrayFlag) == 0 || code > 0x2FFF) fail("unknown variant type code " + std::to_string(code));
  const std::int32_t low = readInt32();
  const std::int32_t high = readInt32();
  // Computed in 64 bits, so bounds 1..3 give 3, high equal to low-1 gives 0, and extreme int32
  // bounds cannot overflow.
  const std::int64_t count = std::int64_t{high} - low + 1;
  // Each element starts with a 4-byte type code, so a count above remaining()/4 cannot fit; a
  // negative count, from high below low-1, fails as well.
  if (count < 0 || static_cast<std::uint64_t>(count) > remaining() / 4)
    fail("variant array bounds " + std::to_string(low) + ".." + std::to_string(high) + " do not fit");
  countElements(static_cast<std::uint64_t>(count));
  Nesting nesting(*this);
  std::vector<RemoteVariant> items;
  // Caps the up-front allocation at ReserveLimit elements; beyond that the vector grows only as
  // elements are actually read.
  items.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), BinaryReader::ReserveLimit));
  // Each element is a full variant, so nested arrays recurse here under the Nesting guard.
  for (std::int64_t i = 0; i < count; ++i) items.push_back(readVariant());
  return RemoteVariant::fromArray(std::move(items), low, static_cast<RemoteVariant::Code>(code));
}

} // namespace tonvel
