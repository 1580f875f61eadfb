#pragma once
// Opens one Binary message: checks the header, inflates a compressed body
// (within the limit) and reads the names. A normal message then gives its
// values through values(), by position; an exception message gives the
// server's class name and text (throwIfException() raises it).
//
// The reader refers to `message` when it is not compressed: keep the bytes
// alive while reading.
//
// Throws: MessageFormatError for a message that is not well formed (also
// from every read of values()); RemoteException from throwIfException().

#include "remote/codec/BinaryReader.h"
#include "remote/codec/Bytes.h"
#include "remote/codec/Guid.h"
#include "remote/codec/MessageLimits.h"
#include "remote/codec/MessageType.h"

#include <cstdint>
#include <span>
#include <string>

namespace tonvel {

class MessageReader {
public:
  explicit MessageReader(std::span<const std::uint8_t> message, const MessageLimits& limits = {});
  explicit MessageReader(Bytes&&, const MessageLimits& = {}) = delete;
  MessageReader(const MessageReader&) = delete;
  MessageReader& operator=(const MessageReader&) = delete;

  MessageType type() const { return type_; }
  bool isException() const { return type_ == MessageType::Exception; }
  bool wasCompressed() const { return compressed_; }
  const Guid& clientId() const { return clientId_; }

  // Normal messages.
  const std::string& serviceName() const { return first_; }
  const std::string& methodName() const { return second_; }
  BinaryReader& values() { return reader_; }

  // Exception messages (custom exception fields, if any, follow in values()).
  const std::string& exceptionClass() const { return first_; }
  const std::string& exceptionText() const { return second_; }
  void throwIfException() const;

private:
  static std::span<const std::uint8_t> body(std::span<const std::uint8_t> message, const MessageLimits& limits,
                                            Bytes& inflated);

  MessageType type_ = MessageType::Message;
  bool compressed_ = false;
  Guid clientId_;
  Bytes inflated_;
  BinaryReader reader_;
  std::string first_, second_;
};

} // namespace tonvel
