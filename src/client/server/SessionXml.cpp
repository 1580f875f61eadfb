/*
 * Converts a remote structure to and from an XML profile text through the message codec.
 * StructToXml writes the object to bytes, then walks them in the type's field order, emitting one
 * element per field. StructFromXml walks the XML in the same order to rebuild the bytes, then
 * reads them into a new object before it touches the target. Unassigned structures and arrays
 * carry xsi:nil, nested structures name their type in xsi:type for StructRegistry, array entries
 * are item children, and binary and variant members travel as base64. Any malformed value raises
 * SessionXmlError.
 */
#include "client/server/SessionXml.h"

#include "common/DateTime.h"
#include "remote/codec/BinaryReader.h"
#include "remote/codec/BinaryWriter.h"
#include "remote/codec/EnumType.h"
#include "remote/codec/RemoteVariant.h"
#include "remote/codec/StructRegistry.h"
#include "remote/codec/StructType.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <system_error>

namespace tonvel {

namespace {

// The structure is first written with the message codec and the XML is a
// transcription of those bytes, guided by the field descriptions; reading
// goes the other way. So the codec stays the one place that knows how each
// member type is held.

constexpr const char* XsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
// Declared on the root so the SOAP-ENC prefix of the arrayType attribute is bound.
constexpr const char* SoapEncNamespace = "http://schemas.xmlsoap.org/soap/encoding/";
constexpr const char* ItemName = "item";

// ------------------------------------------------------------------ base64

constexpr char Base64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard base64 with '=' padding. For 5 bytes, one full group gives 4 characters and the 2 left
// over give 3 characters and one '=', which makes the 8 that the reserve computes as (5+2)/3*4.
std::string toBase64(const Bytes& in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size rather than i < size - 2, so the unsigned subtraction cannot wrap for
  // inputs under 2 bytes.
  for (; i + 2 < in.size(); i += 3) {
    const uint32_t n = (uint32_t{in[i]} << 16) | (uint32_t{in[i + 1]} << 8) | in[i + 2];
    for (int k = 18; k >= 0; k -= 6) out += Base64Chars[(n >> k) & 63];
  }
  if (i < in.size()) {
    uint32_t n = uint32_t{in[i]} << 16;
    if (i + 1 < in.size()) n |= uint32_t{in[i + 1]} << 8;
    out += Base64Chars[(n >> 18) & 63];
    out += Base64Chars[(n >> 12) & 63];
    // A single leftover byte gets two '=' and a pair of bytes gets one.
    out += i + 1 < in.size() ? Base64Chars[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Whitespace is skipped and each '=' is counted. Any data character after a '=' is rejected.
Bytes fromBase64(std::string_view text) {
  Bytes out;
  uint32_t acc = 0;
  int bits = 0;
  size_t pad = 0;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++pad;
      continue;
    }
    // '\0' is excluded because strchr would find the string's terminator and give index 64.
    const char* p = c ? std::strchr(Base64Chars, c) : nullptr;
    if (!p || pad) throw SessionXmlError("invalid base64 text");
    acc = (acc << 6) | static_cast<uint32_t>(p - Base64Chars);
    bits += 6;
    // Each character adds 6 bits, and a byte is emitted whenever 8 are available. Older bits shift
    // out of the 32-bit accumulator without affecting the masked byte.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // Six or more leftover bits mean a lone character in the last group. For example, "QQ==" leaves
  // 4 bits and passes, while 5 data characters leave 6 bits and fail.
  if (pad > 2 || bits >= 6) throw SessionXmlError("invalid base64 text");
  return out;
}

// ------------------------------------------------------------ number text

template <typename N>
std::string numberText(N v) {
  char buf[64];
  // to_chars without a format writes the shortest text that reads back to the same value, so a
  // double round-trips exactly.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

template <typename N>
N parseNumber(std::string_view text, const char* what) {
  N v{};
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed, so "" and "12 " are rejected, and from_chars also refuses a
  // leading '+' or whitespace.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size())
    throw SessionXmlError(std::string("not a valid ") + what + ": \"" + std::string(text) + "\"");
  return v;
}

// Only an attribute named literally "xsi:nil", as this file writes it, is recognised; a missing
// attribute counts as false.
bool isNil(const pugi::xml_node& node) { return node.attribute("xsi:nil").as_bool(false); }

// ------------------------------------------------------------ bytes to XML

void fieldsToXml(BinaryReader& in, const StructType& type, pugi::xml_node node);

// Reads exactly one value of the given wire type from the stream. The reads must follow the
// codec's byte layout, or every later field is misread.
void valueToXml(BinaryReader& in, WireType wire, const FieldShape& shape, pugi::xml_node node) {
  switch (wire) {
  case WireType::Integer: node.text().set(numberText(in.readInt32()).c_str()); return;
  case WireType::Int64: node.text().set(numberText(in.readInt64()).c_str()); return;
  case WireType::Double:
  // A date is written as its raw day count, the same double the codec carries.
  case WireType::DateTime: node.text().set(numberText(in.readDouble()).c_str()); return;
  case WireType::Currency: node.text().set(in.readCurrency().toString().c_str()); return;
  case WireType::Boolean: node.text().set(in.readBoolean() ? "true" : "false"); return;
  case WireType::AnsiString:
  case WireType::Utf8String:
  case WireType::WideString: node.text().set(in.readText(wire).c_str()); return;
  case WireType::Guid: node.text().set(in.readGuid().toString().c_str()); return;
  case WireType::Binary: {
    Bytes bytes;
    in.readBinary(bytes);
    node.text().set(toBase64(bytes).c_str());
    return;
  }
  case WireType::Variant: {
    Bytes bytes;
    BinaryWriter(bytes).writeVariant(in.readVariant());
    node.text().set(toBase64(bytes).c_str());
    return;
  }
  case WireType::Enumeration: {
    if (!shape.enumType) throw SessionXmlError("enumeration field without its type");
    // Enumerations are written as value names, not ordinals, so the text is read back by name.
    node.text().set(shape.enumType->valueName(static_cast<size_t>(in.readEnum(shape.enumType->size()))).c_str());
    return;
  }
  case WireType::Struct: {
    if (!in.readAssigned()) {
      node.append_attribute("xsi:nil") = "true";
      return;
    }
    // The stream names the value's actual type. It is kept in xsi:type so reading rebuilds that
    // type rather than the declared one.
    const std::string name = in.readRawString();
    const StructType* type = StructRegistry::find(name);
    if (!type) throw SessionXmlError("unknown structure type \"" + name + "\"");
    node.append_attribute("xsi:type") = name.c_str();
    fieldsToXml(in, *type, node);
    return;
  }
  case WireType::Array: {
    if (!in.readAssigned()) {
      node.append_attribute("xsi:nil") = "true";
      return;
    }
    const uint32_t n = in.readCount(1);
    // The count is written only as information; reading ignores it and counts the item children.
    node.append_attribute("SOAP-ENC:arrayType") = numberText(n).c_str();
    // Array elements take their wire type from shape.element and keep the field's enumType, so
    // enumeration arrays also use value names.
    const FieldShape element{WireType::Integer, shape.enumType};
    for (uint32_t i = 0; i < n; ++i) valueToXml(in, shape.element, element, node.append_child(ItemName));
    return;
  }
  }
}

void fieldsToXml(BinaryReader& in, const StructType& type, pugi::xml_node node) {
  // Follows wireFields order, the order in which the codec wrote the members.
  for (const Field* f : type.wireFields()) valueToXml(in, f->wire(), f->shape(), node.append_child(f->name().c_str()));
}

// ------------------------------------------------------------ XML to bytes

void fieldsFromXml(const pugi::xml_node& node, const StructType& type, BinaryWriter& out);

// A member missing from the text takes the value of a new object.
void writeDefault(WireType wire, BinaryWriter& out) {
  switch (wire) {
  case WireType::Integer: out.writeInt32(0); return;
  case WireType::Int64: out.writeInt64(0); return;
  case WireType::Double:
  case WireType::DateTime: out.writeDouble(0); return;
  case WireType::Currency: out.writeCurrency({}); return;
  case WireType::Boolean: out.writeBoolean(false); return;
  case WireType::AnsiString:
  case WireType::Utf8String:
  case WireType::WideString: out.writeText({}, wire); return;
  case WireType::Guid: out.writeGuid(Guid{}); return;
  case WireType::Binary: out.writeBinary({}); return;
  case WireType::Variant: out.writeVariant(RemoteVariant{}); return;
  case WireType::Enumeration: out.writeEnum(0); return;
  case WireType::Struct:
  case WireType::Array: out.writeAssigned(false); return;
  }
}

// Appends the bytes for one value read from an XML node, mirroring valueToXml.
void valueFromXml(const pugi::xml_node& node, WireType wire, const FieldShape& shape, BinaryWriter& out) {
  const std::string_view text = node.text().get();
  switch (wire) {
  case WireType::Integer: out.writeInt32(parseNumber<int32_t>(text, "integer")); return;
  case WireType::Int64: out.writeInt64(parseNumber<int64_t>(text, "integer")); return;
  case WireType::Double: out.writeDouble(parseNumber<double>(text, "number")); return;
  case WireType::DateTime: {
    const double days = parseNumber<double>(text, "number");
    // A parsed number that isValidDays rejects does not reach the codec as a date.
    if (!DateTime::isValidDays(days)) throw SessionXmlError("not a valid date: \"" + std::string(text) + "\"");
    out.writeDouble(days);
    return;
  }
  case WireType::Currency:
    try {
      out.writeCurrency(Currency::parse(text));
    } catch (const std::invalid_argument&) {
      throw SessionXmlError("not a valid amount: \"" + std::string(text) + "\"");
    }
    return;
  case WireType::Boolean:
    // Only the exact lowercase words are accepted; "1" or "True" are rejected.
    if (text != "true" && text != "false") throw SessionXmlError("not a valid boolean: \"" + std::string(text) + "\"");
    out.writeBoolean(text == "true");
    return;
  case WireType::AnsiString:
  case WireType::Utf8String:
  case WireType::WideString: out.writeText(text, wire); return;
  case WireType::Guid:
    try {
      out.writeGuid(Guid::parse(text));
    } catch (const std::exception&) {
      throw SessionXmlError("not a valid GUID: \"" + std::string(text) + "\"");
    }
    return;
  case WireType::Binary: {
    const Bytes bytes = fromBase64(text);
    out.writeBinary(bytes);
    return;
  }
  case WireType::Variant: {
    // Checked by reading it: a damaged variant must not reach the codec's
    // structure reader unnoticed.
    const Bytes bytes = fromBase64(text);
    try {
      BinaryReader check(bytes);
      const RemoteVariant v = check.readVariant();
      check.expectEnd();
      out.writeVariant(v);
    } catch (const std::exception& e) {
      throw SessionXmlError(std::string("not a valid variant: ") + e.what());
    }
    return;
  }
  case WireType::Enumeration: {
    if (!shape.enumType) throw SessionXmlError("enumeration field without its type");
    const int ordinal = shape.enumType->ordinalOf(text);
    if (ordinal < 0)
      throw SessionXmlError("\"" + std::string(text) + "\" is not a value of " + shape.enumType->name());
    out.writeEnum(ordinal);
    return;
  }
  case WireType::Struct: {
    if (isNil(node)) {
      out.writeAssigned(false);
      return;
    }
    const std::string name = node.attribute("xsi:type").as_string();
    const StructType* type = StructRegistry::find(name);
    if (!type) throw SessionXmlError("unknown structure type \"" + name + "\"");
    out.writeAssigned(true);
    out.writeRawString(type->name());
    fieldsFromXml(node, *type, out);
    return;
  }
  case WireType::Array: {
    if (isNil(node)) {
      out.writeAssigned(false);
      return;
    }
    out.writeAssigned(true);
    size_t n = 0;
    // Items are counted first because the count comes before the elements in the byte stream.
    for (pugi::xml_node item = node.child(ItemName); item; item = item.next_sibling(ItemName)) ++n;
    out.writeCount(n);
    const FieldShape element{WireType::Integer, shape.enumType};
    for (pugi::xml_node item = node.child(ItemName); item; item = item.next_sibling(ItemName))
      valueFromXml(item, shape.element, element, out);
    return;
  }
  }
}

void fieldsFromXml(const pugi::xml_node& node, const StructType& type, BinaryWriter& out) {
  for (const Field* f : type.wireFields()) {
    // node.child returns the first matching element, so a duplicate is ignored, as are elements no
    // field names.
    const pugi::xml_node child = node.child(f->name().c_str());
    if (child) valueFromXml(child, f->wire(), f->shape(), out);
    else writeDefault(f->wire(), out);
  }
}

// Collects pugixml's output into a string instead of a file.
struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

} // namespace

std::string StructToXml(const RemoteStruct& value) {
  Bytes bytes;
  BinaryWriter(bytes).writeFields(value);
  BinaryReader in(bytes);

  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node root = doc.append_child(value.type().name().c_str());
  root.append_attribute("xmlns:xsi") = XsiNamespace;
  root.append_attribute("xmlns:SOAP-ENC") = SoapEncNamespace;
  fieldsToXml(in, value.type(), root);

  StringWriter w;
  // format_raw adds no indentation or line breaks, so the text holds only the data.
  doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
  return w.text;
}

void StructFromXml(std::string_view xml, RemoteStruct& target) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) throw SessionXmlError(std::string("profile is not valid XML: ") + parsed.description());
  const pugi::xml_node root = doc.document_element();
  const StructType& type = target.type();
  // The root element must carry the target type's exact name; any other root is refused before
  // conversion.
  if (!root || type.name() != root.name())
    throw SessionXmlError("profile root is not " + type.name());

  Bytes bytes;
  BinaryWriter out(bytes);
  fieldsFromXml(root, type, out);

  // The bytes go into a new object first, so a failure leaves the target unchanged. expectEnd
  // rejects bytes the type did not consume.
  std::unique_ptr<RemoteStruct> fresh = type.create();
  try {
    BinaryReader in(bytes);
    in.readFields(*fresh);
    in.expectEnd();
  } catch (const std::exception& e) {
    throw SessionXmlError(std::string("profile does not match its type: ") + e.what());
  }
  // Whole or nothing: copy the finished object over the target.
  Bytes copy;
  // The finished object is written out again and read into the target; that last read is the only
  // step that changes the target.
  BinaryWriter(copy).writeFields(*fresh);
  BinaryReader in(copy);
  in.readFields(target);
}

} // namespace tonvel
