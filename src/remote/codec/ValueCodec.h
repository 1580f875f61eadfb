#pragma once
// How each C++ member type travels: ValueCodec<V> maps a member or parameter
// type to its wire type and writes and reads it. `text` is the string kind
// of the field (AnsiString unless declared otherwise); only text values and
// arrays of them look at it. size() is the room the value takes in a message
// (exact but for text, see BinaryWriter::textSize), so that a message can be
// sized before it is written.
//
//   int32_t -> Integer      int64_t -> Int64        double -> Double
//   Currency -> Currency    DateTime -> DateTime    bool -> Boolean
//   std::string -> AnsiString (or WideString / Utf8String as declared)
//   Bytes -> Binary         Guid -> Guid            RemoteVariant -> RemoteVariant
//   a TONVEL_REMOTE_ENUM -> Enumeration
//   Struct<T> -> Struct     Array<E> -> Array

#include "remote/codec/Array.h"
#include "remote/codec/BinaryReader.h"
#include "remote/codec/BinaryWriter.h"
#include "remote/codec/EnumType.h"
#include "remote/codec/Struct.h"
#include "remote/codec/RemoteVariant.h"
#include "remote/codec/WireFormat.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

namespace tonvel {

// An enumeration declared with TONVEL_REMOTE_ENUM (it has remoteEnumType()).
template <typename E>
concept RemoteEnum = std::is_enum_v<E> && requires(E e) {
  { remoteEnumType(e) } -> std::same_as<const EnumType&>;
};

template <typename V>
struct ValueCodec;

template <>
struct ValueCodec<std::int32_t> {
  static constexpr WireType wire = WireType::Integer;
  static constexpr std::size_t minSize = 4;
  static std::size_t size(std::int32_t, WireType) { return minSize; }
  static void write(BinaryWriter& w, std::int32_t v, WireType) { w.writeInt32(v); }
  static void read(BinaryReader& r, std::int32_t& v, WireType) { v = r.readInt32(); }
};

template <>
struct ValueCodec<std::int64_t> {
  static constexpr WireType wire = WireType::Int64;
  static constexpr std::size_t minSize = 8;
  static std::size_t size(std::int64_t, WireType) { return minSize; }
  static void write(BinaryWriter& w, std::int64_t v, WireType) { w.writeInt64(v); }
  static void read(BinaryReader& r, std::int64_t& v, WireType) { v = r.readInt64(); }
};

template <>
struct ValueCodec<double> {
  static constexpr WireType wire = WireType::Double;
  static constexpr std::size_t minSize = 8;
  static std::size_t size(double, WireType) { return minSize; }
  static void write(BinaryWriter& w, double v, WireType) { w.writeDouble(v); }
  static void read(BinaryReader& r, double& v, WireType) { v = r.readDouble(); }
};

template <>
struct ValueCodec<Currency> {
  static constexpr WireType wire = WireType::Currency;
  static constexpr std::size_t minSize = 8;
  static std::size_t size(Currency, WireType) { return minSize; }
  static void write(BinaryWriter& w, Currency v, WireType) { w.writeCurrency(v); }
  static void read(BinaryReader& r, Currency& v, WireType) { v = r.readCurrency(); }
};

template <>
struct ValueCodec<DateTime> {
  static constexpr WireType wire = WireType::DateTime;
  static constexpr std::size_t minSize = 8;
  static std::size_t size(DateTime, WireType) { return minSize; }
  static void write(BinaryWriter& w, DateTime v, WireType) { w.writeDateTime(v); }
  static void read(BinaryReader& r, DateTime& v, WireType) { v = r.readDateTime(); }
};

template <>
struct ValueCodec<bool> {
  static constexpr WireType wire = WireType::Boolean;
  static constexpr std::size_t minSize = WireFormat::BooleanSize;
  static std::size_t size(bool, WireType) { return minSize; }
  static void write(BinaryWriter& w, bool v, WireType) { w.writeBoolean(v); }
  static void read(BinaryReader& r, bool& v, WireType) { v = r.readBoolean(); }
};

template <>
struct ValueCodec<std::string> {
  static constexpr WireType wire = WireType::AnsiString;
  static constexpr std::size_t minSize = 4;
  static std::size_t size(const std::string& v, WireType text) { return BinaryWriter::textSize(v, text); }
  static void write(BinaryWriter& w, const std::string& v, WireType text) { w.writeText(v, text); }
  static void read(BinaryReader& r, std::string& v, WireType text) { v = r.readText(text); }
};

template <>
struct ValueCodec<Bytes> {
  static constexpr WireType wire = WireType::Binary;
  static constexpr std::size_t minSize = 1;
  static std::size_t size(const Bytes& v, WireType) { return BinaryWriter::binarySize(v.size()); }
  // Always written as assigned; a nil binary reads as empty.
  static void write(BinaryWriter& w, const Bytes& v, WireType) { w.writeBinary(v); }
  static void read(BinaryReader& r, Bytes& v, WireType) { r.readBinary(v); }
};

template <>
struct ValueCodec<Guid> {
  static constexpr WireType wire = WireType::Guid;
  static constexpr std::size_t minSize = 16;
  static std::size_t size(const Guid&, WireType) { return minSize; }
  static void write(BinaryWriter& w, const Guid& v, WireType) { w.writeGuid(v); }
  static void read(BinaryReader& r, Guid& v, WireType) { v = r.readGuid(); }
};

template <>
struct ValueCodec<RemoteVariant> {
  static constexpr WireType wire = WireType::Variant;
  static constexpr std::size_t minSize = 4;
  static std::size_t size(const RemoteVariant& v, WireType) { return BinaryWriter::variantSize(v); }
  static void write(BinaryWriter& w, const RemoteVariant& v, WireType) { w.writeVariant(v); }
  static void read(BinaryReader& r, RemoteVariant& v, WireType) { v = r.readVariant(); }
};

template <RemoteEnum E>
struct ValueCodec<E> {
  static constexpr WireType wire = WireType::Enumeration;
  static constexpr std::size_t minSize = WireFormat::EnumSize;
  static std::size_t size(E, WireType) { return minSize; }
  static void write(BinaryWriter& w, E v, WireType) { w.writeEnum(static_cast<std::int32_t>(v)); }
  static void read(BinaryReader& r, E& v, WireType) { v = static_cast<E>(r.readEnum(remoteEnumType(E{}).size())); }
};

template <typename T>
struct ValueCodec<Struct<T>> {
  static constexpr WireType wire = WireType::Struct;
  static constexpr std::size_t minSize = 1;
  static std::size_t size(const Struct<T>& v, WireType) { return BinaryWriter::structSize(v.ifPresent()); }
  static void write(BinaryWriter& w, const Struct<T>& v, WireType) { w.writeStruct(v.ifPresent()); }
  static void read(BinaryReader& r, Struct<T>& v, WireType) { v.adopt(r.readStruct(T::staticType())); }
};

template <typename E>
struct ValueCodec<Array<E>> {
  using ElementCodec = ValueCodec<typename Array<E>::Element>;
  static constexpr WireType wire = WireType::Array;
  static constexpr std::size_t minSize = 1;

  static std::size_t size(const Array<E>& v, WireType text) {
    if (!v.present()) return 1;
    std::size_t n = 1 + 4;
    for (const auto& e : v.elements()) n += ElementCodec::size(e, text);
    return n;
  }

  static void write(BinaryWriter& w, const Array<E>& v, WireType text) {
    w.writeAssigned(v.present());
    if (!v.present()) return;
    w.writeCount(v.size());
    for (const auto& e : v.elements()) ElementCodec::write(w, e, text);
  }

  static void read(BinaryReader& r, Array<E>& v, WireType text) {
    if (!r.readAssigned()) {
      v.reset();
      return;
    }
    const std::uint32_t n = r.readCount(ElementCodec::minSize);
    BinaryReader::Nesting nesting(r);
    auto& items = v.elements();
    v.clear();
    items.reserve(std::min<std::size_t>(n, BinaryReader::ReserveLimit));
    for (std::uint32_t i = 0; i < n; ++i) {
      items.emplace_back();
      ElementCodec::read(r, items.back(), text);
    }
  }
};

// The wire type a member of type V has, before a declared string kind.
template <typename V>
inline constexpr WireType wireTypeOf = ValueCodec<V>::wire;

} // namespace tonvel
