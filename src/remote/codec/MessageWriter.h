#pragma once
// Builds one Binary message: the 28-byte header, the service and method names
// and then the values written through values(), by position. finish()
// compresses the body when the message is large enough.
//
//   MessageWriter m(clientId, "B2BService", "Login", BinaryWriter::structSize(&request));
//   m.values().writeStruct(&request);
//   Bytes wire = m.finish();
//
// valuesSize, the room the values will take, sizes the buffer once; without
// it (or when the values take more) the buffer grows as they are written.
//
// A response names the method MessageWriter::responseName("Login") =
// "LoginResponse" and carries the result first, then the out parameters.
//
// Throws: std::length_error for a value too long for the format,
// std::runtime_error when compression fails.

#include "remote/codec/BinaryWriter.h"
#include "remote/codec/Bytes.h"
#include "remote/codec/Guid.h"
#include "remote/codec/MessageOptions.h"
#include "remote/codec/MessageType.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tonvel {

class MessageWriter {
public:
  MessageWriter(const Guid& clientId, std::string_view service, std::string_view method,
                std::size_t valuesSize = 0);
  MessageWriter(const MessageWriter&) = delete;
  MessageWriter& operator=(const MessageWriter&) = delete;

  BinaryWriter& values() { return writer_; }
  // The finished message; the writer is spent afterwards.
  Bytes finish(const MessageOptions& options = {});

  // A whole exception message: class name, message text.
  static Bytes exception(const Guid& clientId, std::string_view className, std::string_view message,
                         const MessageOptions& options = {});
  static std::string responseName(std::string_view method) { return std::string(method) + "Response"; }

private:
  MessageWriter(const Guid& clientId, MessageType type, std::size_t bodySize);

  Bytes buffer_;
  BinaryWriter writer_;
};

} // namespace tonvel
