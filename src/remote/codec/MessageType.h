#pragma once
// The kinds of Binary message this codec reads and writes (header byte 6).

#include <cstdint>

namespace tonvel {

enum class MessageType : std::uint8_t {
  Message = 0,    // a request or its normal response
  Exception = 1,  // a server fault
};

} // namespace tonvel
