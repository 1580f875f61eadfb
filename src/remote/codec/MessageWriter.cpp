/*
 * Builds a message in one buffer. The constructors write the header and the leading strings,
 * callers append values through writer_, and finish() returns the bytes, compressing the body when
 * it is large enough. The flags byte stays zero unless finish() compresses.
 */
#include "remote/codec/MessageWriter.h"

#include "remote/codec/WireFormat.h"
#include "remote/codec/ZlibCompression.h"

#include <span>

namespace tonvel {

MessageWriter::MessageWriter(const Guid& clientId, MessageType type, std::size_t bodySize) : writer_(buffer_) {
  // Reserving room for the header plus the expected body lets the values be appended without
  // moving the buffer.
  buffer_.reserve(WireFormat::HeaderSize + bodySize);
  buffer_.assign(WireFormat::HeaderSize, 0);
  std::copy(WireFormat::Signature.begin(), WireFormat::Signature.end(), buffer_.begin());
  buffer_[WireFormat::TypeOffset] = static_cast<std::uint8_t>(type);
  const auto id = clientId.toWireBytes();
  std::copy(id.begin(), id.end(), buffer_.begin() + WireFormat::ClientIdOffset);
}

MessageWriter::MessageWriter(const Guid& clientId, std::string_view service, std::string_view method,
                             std::size_t valuesSize)
    : MessageWriter(clientId, MessageType::Message, 4 + service.size() + 4 + method.size() + valuesSize) {
  writer_.writeRawString(service);
  writer_.writeRawString(method);
}

Bytes MessageWriter::finish(const MessageOptions& options) {
  const std::size_t bodySize = buffer_.size() - WireFormat::HeaderSize;
  // Below the threshold, or with compression off, the header and body buffer is moved out
  // unchanged.
  if (!options.compress || WireFormat::measuredSizeForCompression(bodySize) < options.compressionThreshold)
    return std::move(buffer_);
  // Only the header is copied; the deflated body is appended after it.
  Bytes out(buffer_.begin(), buffer_.begin() + WireFormat::HeaderSize);
  out[WireFormat::FlagsOffset] |= WireFormat::FlagCompressed;
  Internal::deflateBody(std::span(buffer_).subspan(WireFormat::HeaderSize), out, options.compressionLevel);
  buffer_.clear();
  return out;
}

Bytes MessageWriter::exception(const Guid& clientId, std::string_view className, std::string_view message,
                               const MessageOptions& options) {
  // WireFormat::ExceptionTextIsUtf8 picks whether the message text goes as UTF-8 or as ANSI; the
  // class name is always raw bytes.
  const WireType textKind = WireFormat::ExceptionTextIsUtf8 ? WireType::Utf8String : WireType::AnsiString;
  MessageWriter m(clientId, MessageType::Exception, 4 + className.size() + BinaryWriter::textSize(message, textKind));
  m.writer_.writeRawString(className);
  m.writer_.writeText(message, textKind);
  return m.finish(options);
}

} // namespace tonvel
