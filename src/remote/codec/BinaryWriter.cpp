/*
 * Encodes each value by appending to the caller's byte vector, so every write grows one shared
 * buffer in call order. Numbers go through putLittleEndian, and text and binaries get a 32-bit
 * count from writeCount before their bytes. Structs are written as a flag, their type name and
 * then each wire field's own writer. The static size functions follow the write paths case by
 * case, so a caller can add them up and reserve the buffer before writing.
 */
#include "remote/codec/BinaryWriter.h"

#include "common/AnsiText.h"
#include "remote/codec/StructType.h"
#include "remote/codec/TextConversion.h"
#include "remote/codec/RemoteVariant.h"
#include "remote/codec/WireFormat.h"

#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace tonvel {

// putLittleEndian and the UTF-16 copy in writeWideString both take the host's byte order as the
// wire order; on a big-endian host both would emit reversed bytes.
static_assert(std::endian::native == std::endian::little, "numbers are copied in host order");

namespace {
// The low `size` bytes of v, least significant first.
template <typename U>
void putLittleEndian(BinaryWriter& w, U v, std::size_t size = sizeof(U)) {
  // Widening to 64 bits puts v's low byte first in memory on this host, so writing the first
  // `size` bytes keeps the least significant ones: a 32-bit 1 with size 4 gives 01 00 00 00.
  std::uint64_t wide = v;
  w.writeBytes(&wide, size);
}

} // namespace

void BinaryWriter::writeBytes(const void* data, std::size_t size) {
  if (size == 0) return;
  const auto* p = static_cast<const std::uint8_t*>(data);
  out_.insert(out_.end(), p, p + size);
}

void BinaryWriter::writeUInt32(std::uint32_t v) { putLittleEndian(*this, v); }
void BinaryWriter::writeInt64(std::int64_t v) { putLittleEndian(*this, static_cast<std::uint64_t>(v)); }
void BinaryWriter::writeDouble(double v) { putLittleEndian(*this, std::bit_cast<std::uint64_t>(v)); }
void BinaryWriter::writeSingle(float v) { putLittleEndian(*this, std::bit_cast<std::uint32_t>(v)); }
// The flag is padded to WireFormat::BooleanSize bytes, with 1 or 0 in the lowest.
void BinaryWriter::writeBoolean(bool v) { putLittleEndian(*this, std::uint32_t{v ? 1u : 0u}, WireFormat::BooleanSize); }

void BinaryWriter::writeEnum(std::int32_t ordinal) {
  putLittleEndian(*this, static_cast<std::uint32_t>(ordinal), WireFormat::EnumSize);
}

void BinaryWriter::writeGuid(const Guid& v) {
  const auto b = v.toWireBytes();
  writeBytes(b.data(), b.size());
}

void BinaryWriter::writeCount(std::size_t count) {
  // Counts are 32-bit on the wire, and a larger size throws before the count is written.
  if (count > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("value too long for the Binary message");
  writeUInt32(static_cast<std::uint32_t>(count));
}

void BinaryWriter::writeRawString(std::string_view bytes) {
  writeCount(bytes.size());
  writeBytes(bytes.data(), bytes.size());
}

void BinaryWriter::writeAnsiString(std::string_view utf8) {
  // ASCII text is sent unconverted only when the ANSI code page keeps ASCII as it is; all other
  // text goes through ToAnsi.
  if (AnsiKeepsAscii() && IsAscii(utf8))
    writeRawString(utf8);
  else
    writeRawString(ToAnsi(utf8));
}
void BinaryWriter::writeUtf8String(std::string_view utf8) { writeRawString(utf8); }

void BinaryWriter::writeWideString(std::string_view utf8) {
  if (IsAscii(utf8)) {  // one UTF-16LE unit a byte, written in place
    writeCount(utf8.size());
    const std::size_t at = out_.size();
    // resize zero-fills the new bytes, so only each unit's low byte needs setting: "Ab" becomes
    // count 2, then 41 00 62 00.
    out_.resize(at + 2 * utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) out_[at + 2 * i] = static_cast<std::uint8_t>(utf8[i]);
    return;
  }
  const std::u16string units = Internal::utf8ToUtf16(utf8);
  // The count is in UTF-16 units, not bytes, so a character outside the basic plane counts 2.
  writeCount(units.size());
  writeBytes(units.data(), 2 * units.size());  // UTF-16LE, the host's order
}

void BinaryWriter::writeText(std::string_view utf8, WireType kind) {
  switch (kind) {
  case WireType::WideString: writeWideString(utf8); break;
  case WireType::Utf8String: writeUtf8String(utf8); break;
  // Any kind other than WideString and Utf8String is written as ANSI.
  default: writeAnsiString(utf8); break;
  }
}

void BinaryWriter::writeBinary(std::span<const std::uint8_t> bytes) {
  // A non-nil binary is the flag 1, a count and the bytes; writeNilBinary writes the flag 0 alone.
  writeAssigned(true);
  writeCount(bytes.size());
  writeBytes(bytes.data(), bytes.size());
}

void BinaryWriter::writeVariant(const RemoteVariant& v) {
  // The type code always comes first; Empty, Null and Error carry nothing after it.
  writeUInt32(v.code());
  switch (v.code()) {
  case RemoteVariant::Empty:
  case RemoteVariant::Null:
  case RemoteVariant::Error: return;
  case RemoteVariant::Int8:
  // Integer kinds keep only their low bytes: a Byte holding 300 as int64 writes 44 (300 mod 256).
  case RemoteVariant::Byte: writeByte(static_cast<std::uint8_t>(v.asInt64())); return;
  case RemoteVariant::Int16:
  case RemoteVariant::Word: putLittleEndian(*this, static_cast<std::uint16_t>(v.asInt64())); return;
  case RemoteVariant::Int32:
  case RemoteVariant::LongWord: writeUInt32(static_cast<std::uint32_t>(v.asInt64())); return;
  case RemoteVariant::Int64: writeInt64(v.asInt64()); return;
  case RemoteVariant::Single: writeSingle(static_cast<float>(v.asDouble())); return;
  case RemoteVariant::Double:
  case RemoteVariant::DateTimeCode: writeDouble(v.asDouble()); return;
  case RemoteVariant::CurrencyCode: writeInt64(v.asInt64()); return;
  case RemoteVariant::Boolean: writeBoolean(v.asBool()); return;
  case RemoteVariant::OleString:
  case RemoteVariant::UnicodeString: writeUtf8String(v.text()); return;
  case RemoteVariant::AnsiString: writeAnsiString(v.text()); return;
  // Decimal bytes are written with no count prefix.
  case RemoteVariant::Decimal: writeBytes(v.bytes().data(), v.bytes().size()); return;
  case RemoteVariant::GuidCode: writeGuid(v.guid()); return;
  case RemoteVariant::ByteArray:
    writeCount(v.bytes().size());
    writeBytes(v.bytes().data(), v.bytes().size());
    return;
  default:
    break;
  }
  // RemoteVariant array: bounds, then each element as a full variant.
  const auto& items = v.items();
  if (items.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("variant array too long");
  writeInt32(v.lowBound());
  // The high bound is low + size - 1, computed in 64 bits: low 1 with 3 items gives 3, and an
  // empty array at 0 gives -1.
  writeInt32(static_cast<std::int32_t>(static_cast<std::int64_t>(v.lowBound()) + static_cast<std::int64_t>(items.size()) - 1));
  for (const RemoteVariant& item : items) writeVariant(item);
}

std::size_t BinaryWriter::textSize(std::string_view utf8, WireType kind) {
  // The 4 is the count prefix.
  return 4 + (kind == WireType::WideString ? 2 * utf8.size() : utf8.size());
}

std::size_t BinaryWriter::variantSize(const RemoteVariant& v) {
  switch (v.code()) {
  case RemoteVariant::Empty:
  case RemoteVariant::Null:
  case RemoteVariant::Error: return 4;
  case RemoteVariant::Int8:
  case RemoteVariant::Byte: return 4 + 1;
  case RemoteVariant::Int16:
  case RemoteVariant::Word: return 4 + 2;
  case RemoteVariant::Int32:
  case RemoteVariant::LongWord:
  case RemoteVariant::Single: return 4 + 4;
  case RemoteVariant::Int64:
  case RemoteVariant::Double:
  case RemoteVariant::DateTimeCode:
  case RemoteVariant::CurrencyCode: return 4 + 8;
  case RemoteVariant::Boolean: return 4 + WireFormat::BooleanSize;
  case RemoteVariant::OleString:
  case RemoteVariant::UnicodeString: return 4 + textSize(v.text(), WireType::Utf8String);
  case RemoteVariant::AnsiString: return 4 + textSize(v.text(), WireType::AnsiString);
  case RemoteVariant::Decimal: return 4 + v.bytes().size();
  case RemoteVariant::GuidCode: return 4 + 16;
  case RemoteVariant::ByteArray: return 4 + 4 + v.bytes().size();
  default: break;
  }
  std::size_t n = 4 + 4 + 4;  // code, low and high bound
  // Each element is sized recursively, just as writeVariant writes each element with its own code
  // and payload.
  for (const RemoteVariant& item : v.items()) n += variantSize(item);
  return n;
}

std::size_t BinaryWriter::structSize(const RemoteStruct* s) {
  if (!s) return 1;
  // One flag byte, a 4-byte name length, the name, then the fields; nil is the flag alone.
  return 1 + 4 + s->type().name().size() + fieldsSize(*s);
}

std::size_t BinaryWriter::fieldsSize(const RemoteStruct& s) {
  std::size_t n = 0;
  // Each Field reports its own size, in the same wire order that writeFields uses.
  for (const Field* f : s.type().wireFields()) n += f->size(s);
  return n;
}

void BinaryWriter::writeStruct(const RemoteStruct* s) {
  if (!s) {
    writeAssigned(false);
    return;
  }
  writeAssigned(true);
  writeRawString(s->type().name());
  writeFields(*s);
}

void BinaryWriter::writeFields(const RemoteStruct& s) {
  for (const Field* f : s.type().wireFields()) f->write(s, *this);
}

} // namespace tonvel
