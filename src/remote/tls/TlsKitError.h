#pragma once

#include <stdexcept>
#include <string>

namespace tonvel {

// The certificate folder cannot be read, written or trusted as it is.
class TlsKitError : public std::runtime_error {
public:
  explicit TlsKitError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace tonvel
