#pragma once
// Appends remote values to a byte buffer in the Binary message encoding:
// little-endian numbers, 32-bit length prefixes, one-byte assigned flags
// before structs, arrays and binaries. Text comes in as UTF-8.
//
// The ...Size() functions tell the room a value takes before it is written,
// so that a whole message is sized first and its buffer reserved once: large
// binaries are then copied once, straight into place. Every size is exact
// except text, whose converted length is not known before converting it.
//
// Throws: std::length_error when a string, binary or array is longer than a
// 32-bit count can say.

#include "common/Currency.h"
#include "common/DateTime.h"
#include "remote/codec/Bytes.h"
#include "remote/codec/Guid.h"
#include "remote/codec/WireType.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tonvel {

class RemoteStruct;
class RemoteVariant;

class BinaryWriter {
public:
  explicit BinaryWriter(Bytes& out) : out_(out) {}

  void writeByte(std::uint8_t v) { out_.push_back(v); }
  void writeUInt32(std::uint32_t v);
  void writeInt32(std::int32_t v) { writeUInt32(static_cast<std::uint32_t>(v)); }
  void writeInt64(std::int64_t v);
  void writeDouble(double v);
  void writeSingle(float v);
  void writeCurrency(Currency v) { writeInt64(v.raw()); }
  void writeDateTime(DateTime v) { writeDouble(v.days()); }
  void writeBoolean(bool v);
  void writeEnum(std::int32_t ordinal);
  void writeGuid(const Guid& v);

  // Length-prefixed bytes, written as they are.
  void writeRawString(std::string_view bytes);
  void writeAnsiString(std::string_view utf8);
  void writeUtf8String(std::string_view utf8);
  void writeWideString(std::string_view utf8);
  // One of the three above, by wire type.
  void writeText(std::string_view utf8, WireType kind);

  void writeBinary(std::span<const std::uint8_t> bytes);
  void writeNilBinary() { writeByte(0); }
  void writeVariant(const RemoteVariant& v);

  void writeAssigned(bool assigned) { writeByte(assigned ? 1 : 0); }
  void writeCount(std::size_t count);
  // A struct with its assigned flag and type name; nullptr writes nil.
  void writeStruct(const RemoteStruct* s);
  // Only the fields, in wire order (exception fields travel this way).
  void writeFields(const RemoteStruct& s);

  void writeBytes(const void* data, std::size_t size);
  Bytes& buffer() { return out_; }
  // Room for `size` more bytes, so that writing them moves nothing.
  void reserve(std::size_t size) { out_.reserve(out_.size() + size); }

  // Text: for ANSI the UTF-8 length, enough for any single-byte code page
  // (one byte a character, '?' a malformed byte); for WideString two bytes
  // a UTF-8 byte, enough always. Both are exact for ASCII. A text that turns
  // out longer (a multi-byte code page) only makes the buffer grow.
  static std::size_t textSize(std::string_view utf8, WireType kind);
  static std::size_t binarySize(std::size_t size) { return 1 + 4 + size; }
  static std::size_t variantSize(const RemoteVariant& v);
  static std::size_t structSize(const RemoteStruct* s);
  static std::size_t fieldsSize(const RemoteStruct& s);

private:
  Bytes& out_;
};

} // namespace tonvel
