/*
 * Turns a structure description into wire bytes by walking its wire fields with writeStruct and
 * writeValue. writeValue chooses each value from the field's wire type and from next_, a counter
 * bumped for every value written, so no two values in one sampler repeat. For enumeration,
 * structure and array fields, shapeOf probes the field's reader with candidate bytes through
 * accepts and caches the answer for all samplers. Nesting stops at maxDepth_: deeper structures
 * are written unassigned and deeper arrays empty, which keeps recursive contracts finite.
 */
#include "ContractSampler.h"

#include "remote/codec/BinaryReader.h"
#include "remote/codec/BinaryWriter.h"
#include "remote/codec/MessageFormatError.h"
#include "remote/codec/RemoteVariant.h"
#include "remote/contracts/ContractTypes.h"

#include <map>
#include <stdexcept>

namespace tonvel::test {

namespace {

// True when the field's reader takes exactly these bytes.
bool accepts(const StructType& owner, const Field& field, const Bytes& bytes) {
  // A fresh object is made for each probe, so earlier probes leave no trace. A probe only counts
  // if the reader consumes every byte, because leftover bytes mean the guess was wrong.
  auto object = owner.create();
  BinaryReader in(bytes);
  try {
    field.read(*object, in);
    return in.atEnd();
  } catch (const MessageFormatError&) {
    return false;
  }
}

Bytes defaultStruct(const StructType& type) {
  Bytes out;
  BinaryWriter w(out);
  auto object = type.create();
  // The encoding includes the type name, so the probe tests whether the field accepts that named
  // type.
  w.writeStruct(object.get());
  return out;
}

Bytes oneElementArray(const Bytes& element) {
  Bytes out;
  BinaryWriter w(out);
  // Matches the array layout ContractSampler writes: an assigned flag, a count, then the elements.
  w.writeAssigned(true);
  w.writeCount(1);
  w.writeBytes(element.data(), element.size());
  return out;
}

Bytes int32Bytes(std::int32_t v) {
  Bytes out;
  BinaryWriter(out).writeInt32(v);
  return out;
}

// Of the contract types the field accepts, the one all others derive from.
const StructType* declaredStruct(const StructType& owner, const Field& field, bool asArray) {
  std::vector<const StructType*> accepted;
  for (const StructType* candidate : contractStructTypes()) {
    const Bytes value = defaultStruct(*candidate);
    if (accepts(owner, field, asArray ? oneElementArray(value) : value)) accepted.push_back(candidate);
  }
  // Picks the accepted candidate that every accepted type isA. For example, if a field accepts
  // both tvRTLoginResponse and tvRTGetDataResponse, it returns tvRTLoginResponse. Each candidate
  // is also checked against itself. The result is nullptr when nothing is accepted or no common
  // base exists.
  for (const StructType* c : accepted) {
    bool isBase = true;
    for (const StructType* other : accepted) isBase = isBase && other->isA(*c);
    if (isBase) return c;
  }
  return nullptr;
}

std::size_t enumSize(const StructType& owner, const Field& field, bool asArray) {
  // The first ordinal refused is the size: tvResultType accepts 0 to 5 and refuses 6, giving 6.
  // The result is 0 when every ordinal below 1000 is accepted.
  for (std::int32_t k = 0; k < 1000; ++k) {
    const Bytes value = int32Bytes(k);
    if (!accepts(owner, field, asArray ? oneElementArray(value) : value)) return static_cast<std::size_t>(k);
  }
  return 0;
}

} // namespace

const ContractSampler::Shape& ContractSampler::shapeOf(const StructType& owner, const Field& field) {
  // Shared by every sampler and keyed by the owner's address and the field name, so each field is
  // probed only once per process.
  static std::map<std::pair<const StructType*, std::string>, Shape> shapes;
  const auto key = std::make_pair(&owner, field.name());
  if (auto it = shapes.find(key); it != shapes.end()) return it->second;
  Shape shape;
  switch (field.wire()) {
  case WireType::Enumeration: shape.enumSize = enumSize(owner, field, false); break;
  case WireType::Struct: shape.structType = declaredStruct(owner, field, false); break;
  case WireType::Array:
    shape.structType = declaredStruct(owner, field, true);
    // Element types are tried as structures first, then as enumerations.
    if (!shape.structType) shape.enumSize = enumSize(owner, field, true);
    break;
  default: break;
  }
  const bool needsShape = field.wire() == WireType::Enumeration || field.wire() == WireType::Struct ||
                          field.wire() == WireType::Array;
  // Fails loudly rather than writing guessed bytes the codec would refuse later.
  if (needsShape && !shape.structType && shape.enumSize == 0)
    throw std::logic_error("cannot tell the shape of " + owner.name() + "." + field.name());
  return shapes.emplace(key, shape).first->second;
}

void ContractSampler::writeElement(Bytes& out, const Shape& shape, int depth) {
  BinaryWriter w(out);
  const int n = ++next_;
  if (shape.structType) writeStruct(out, *shape.structType, depth + 1);
  else w.writeEnum(static_cast<std::int32_t>(static_cast<std::size_t>(n) % shape.enumSize));
}

void ContractSampler::writeValue(Bytes& out, const StructType& owner, const Field& field, int depth) {
  BinaryWriter w(out);
  const int n = ++next_;
  switch (field.wire()) {
  case WireType::Integer: w.writeInt32(1000 + n); break;
  // Sets bits above 32, so a value cut to 32 bits would not compare equal. For n of 1 this is
  // 8589934593.
  case WireType::Int64: w.writeInt64((std::int64_t{n} << 33) + n); break;
  case WireType::Double: w.writeDouble(n + 0.25); break;
  // Raw ten-thousandths: n of 2 gives 20014, which is 2.0014.
  case WireType::Currency: w.writeCurrency(Currency::fromRaw(n * 10007LL)); break;
  case WireType::DateTime: w.writeDateTime(DateTime::fromDays(45000 + n + 0.5)); break;
  // Always true, which differs from the false default.
  case WireType::Boolean: w.writeBoolean(true); break;
  case WireType::AnsiString: w.writeAnsiString("Žluťoučký kůň " + std::to_string(n)); break;
  case WireType::WideString: w.writeWideString("Příliš € " + std::to_string(n)); break;
  case WireType::Utf8String: w.writeUtf8String("ÿ € " + std::to_string(n)); break;
  case WireType::Variant:
    // Odd n gives an integer variant and even n gives a text variant, so both payload kinds
    // appear.
    w.writeVariant(n % 2 ? RemoteVariant::fromInt32(n) : RemoteVariant::fromText("v" + std::to_string(n)));
    break;
  case WireType::Binary:
    w.writeBinary(Bytes{static_cast<std::uint8_t>(n), 0, 0xFF, static_cast<std::uint8_t>(n >> 8)});
    break;
  case WireType::Guid: {
    Guid g;
    g.data1 = static_cast<std::uint32_t>(n);
    g.data4[7] = 0xA5;
    w.writeGuid(g);
    break;
  }
  case WireType::Enumeration: {
    const Shape& shape = shapeOf(owner, field);
    w.writeEnum(static_cast<std::int32_t>(static_cast<std::size_t>(n) % shape.enumSize));
    break;
  }
  case WireType::Struct: {
    const Shape& shape = shapeOf(owner, field);
    if (depth < maxDepth_) writeStruct(out, *shape.structType, depth + 1);
    else w.writeAssigned(false);
    break;
  }
  case WireType::Array: {
    const Shape& shape = shapeOf(owner, field);
    if (arrays_ == Arrays::Absent) {
      w.writeAssigned(false);
    } else if (arrays_ == Arrays::Empty || depth >= maxDepth_) {
      w.writeAssigned(true);
      w.writeCount(0);
    } else {
      w.writeAssigned(true);
      w.writeCount(2);
      writeElement(out, shape, depth);
      writeElement(out, shape, depth);
    }
    break;
  }
  }
}

void ContractSampler::writeStruct(Bytes& out, const StructType& type, int depth) {
  BinaryWriter w(out);
  // The structure layout is the assigned flag, the type name as a raw string, then each wire field
  // in turn.
  w.writeAssigned(true);
  w.writeRawString(type.name());
  for (const Field* f : type.wireFields()) writeValue(out, type, *f, depth);
}

std::vector<std::pair<std::string, Bytes>> ContractSampler::fields(const StructType& type) {
  std::vector<std::pair<std::string, Bytes>> result;
  for (const Field* f : type.wireFields()) {
    Bytes piece;
    // Starts at depth 0 and shares next_ with earlier calls, so repeated calls keep producing new
    // values.
    writeValue(piece, type, *f, 0);
    result.emplace_back(f->name(), std::move(piece));
  }
  return result;
}

Bytes ContractSampler::structure(const StructType& type) {
  Bytes out;
  writeStruct(out, type, 0);
  return out;
}

} // namespace tonvel::test
