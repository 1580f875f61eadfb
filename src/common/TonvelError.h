#pragma once
// The program's own error: a message meant for the user (shown as a dialog
// detail or written to the log). Thrown wherever a helper or an operation
// fails for a reason the caller should report rather than handle.

#include <stdexcept>
#include <string>

namespace tonvel {

class TonvelError : public std::runtime_error {
public:
  explicit TonvelError(const std::string& message) : std::runtime_error(message) {}
  explicit TonvelError(const char* message) : std::runtime_error(message) {}
};

} // namespace tonvel
