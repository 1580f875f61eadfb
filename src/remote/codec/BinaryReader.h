#pragma once
// Reads remote values from a byte range in the Binary message encoding (the
// counterpart of BinaryWriter). Every read is bounds-checked; text comes out
// as UTF-8.
//
// Throws: MessageFormatError for anything malformed - a read past the end, a
// length or count the remaining bytes cannot hold, an assigned flag other
// than 0 or 1, an unknown struct name or one that is not the declared type,
// an unknown variant code, an enumeration ordinal out of range, nesting
// deeper than the limit.

#include "common/Currency.h"
#include "common/DateTime.h"
#include "remote/codec/Bytes.h"
#include "remote/codec/Guid.h"
#include "remote/codec/MessageLimits.h"
#include "remote/codec/WireType.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tonvel {

class RemoteStruct;
class StructType;
class RemoteVariant;

class BinaryReader {
public:
  explicit BinaryReader(std::span<const std::uint8_t> data, const MessageLimits& limits = {})
      : data_(data), limits_(limits) {}
  // The reader keeps a view of the bytes: they must outlive it.
  explicit BinaryReader(Bytes&&, const MessageLimits& = {}) = delete;

  std::uint8_t readByte();
  std::uint32_t readUInt32();
  std::int32_t readInt32() { return static_cast<std::int32_t>(readUInt32()); }
  std::int64_t readInt64();
  double readDouble();
  float readSingle();
  Currency readCurrency() { return Currency::fromRaw(readInt64()); }
  // Refuses a day count outside 0001-01-01 to 9999-12-31 (or not a number).
  DateTime readDateTime();
  bool readBoolean();
  // An ordinal of an enumeration with valueCount values.
  std::int32_t readEnum(std::size_t valueCount);
  Guid readGuid();

  std::string readRawString();
  std::string readAnsiString();
  std::string readUtf8String();
  std::string readWideString();
  std::string readText(WireType kind);

  // Returns false for a nil binary (out is then empty).
  bool readBinary(Bytes& out);
  RemoteVariant readVariant();

  bool readAssigned();
  // An element count, checked against the bytes left (each element takes at
  // least minElementSize bytes) and against the elements the message may
  // still hold (MessageLimits::maxElements).
  std::uint32_t readCount(std::size_t minElementSize);
  // A struct of the declared type or a type derived from it; nullptr for nil.
  std::unique_ptr<RemoteStruct> readStruct(const StructType& declared);
  // Only the fields of s, in wire order.
  void readFields(RemoteStruct& s);

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return data_.size() - pos_; }
  bool atEnd() const { return pos_ == data_.size(); }
  // Refuses bytes left over after the last value.
  void expectEnd() const;

  // Counts one level of nesting for as long as it lives.
  class Nesting {
  public:
    explicit Nesting(BinaryReader& r);
    ~Nesting() { --r_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

  private:
    BinaryReader& r_;
  };

  [[noreturn]] void fail(const std::string& what) const;

  // Most elements reserved ahead of reading them: a count is only checked
  // against the smallest element size, so room grows as elements arrive.
  static constexpr std::size_t ReserveLimit = 4096;

private:
  const std::uint8_t* take(std::size_t n);
  RemoteVariant readVariantPayload(std::uint32_t code);

  std::span<const std::uint8_t> data_;
  // Counts n more elements against MessageLimits::maxElements.
  void countElements(std::uint64_t n);

  MessageLimits limits_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::uint64_t elements_ = 0;
};

} // namespace tonvel
