/*
 * Checks the header and yields a body span, which the constructor hands to a BinaryReader before
 * reading the two leading names. An uncompressed body is a view into the caller's message. A
 * compressed one is inflated into inflated_, and the reader then views that.
 */
#include "remote/codec/MessageReader.h"

#include "common/AnsiText.h"
#include "remote/codec/MessageFormatError.h"
#include "remote/codec/RemoteException.h"
#include "remote/codec/TextConversion.h"
#include "remote/codec/WireFormat.h"
#include "remote/codec/ZlibCompression.h"

#include <algorithm>

namespace tonvel {

std::span<const std::uint8_t> MessageReader::body(std::span<const std::uint8_t> message, const MessageLimits& limits,
                                                  Bytes& inflated) {
  if (message.size() < WireFormat::HeaderSize)
    throw MessageFormatError("malformed message: " + std::to_string(message.size()) + " bytes, shorter than the header");
  if (!std::equal(WireFormat::Signature.begin(), WireFormat::Signature.end(), message.begin()))
    throw MessageFormatError("malformed message: no RO107 signature");
  const auto rest = message.subspan(WireFormat::HeaderSize);
  // Without the compressed flag the body is used in place, but it is still held to
  // maxInflatedSize.
  if ((message[WireFormat::FlagsOffset] & WireFormat::FlagCompressed) == 0) {
    if (rest.size() > limits.maxInflatedSize)
      throw MessageFormatError("message body of " + std::to_string(rest.size()) + " bytes is larger than the limit of " +
                               std::to_string(limits.maxInflatedSize) + " bytes");
    return rest;
  }
  inflated = Internal::inflateBody(rest, limits.maxInflatedSize);
  return inflated;
}

MessageReader::MessageReader(std::span<const std::uint8_t> message, const MessageLimits& limits)
    : reader_(body(message, limits, inflated_), limits) {
  // body() has already checked the header length, so these fixed offsets are in range.
  compressed_ = (message[WireFormat::FlagsOffset] & WireFormat::FlagCompressed) != 0;
  clientId_ = Guid::fromWireBytes(message.data() + WireFormat::ClientIdOffset);
  const std::uint8_t type = message[WireFormat::TypeOffset];
  if (type == static_cast<std::uint8_t>(MessageType::Message)) {
    type_ = MessageType::Message;
    first_ = reader_.readRawString();
    second_ = reader_.readRawString();
  } else if (type == static_cast<std::uint8_t>(MessageType::Exception)) {
    type_ = MessageType::Exception;
    first_ = reader_.readRawString();
    second_ = reader_.readRawString();
    // Exception text may arrive as UTF-8 or as ANSI; text that is not valid UTF-8 is converted
    // from ANSI.
    if (!Internal::isValidUtf8(second_)) second_ = FromAnsi(second_);
  } else {
    throw MessageFormatError("malformed message: unsupported message type " + std::to_string(type));
  }
}

void MessageReader::throwIfException() const {
  if (type_ == MessageType::Exception) throw RemoteException(first_, second_);
}

} // namespace tonvel
