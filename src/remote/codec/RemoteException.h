#pragma once
// A fault the server reported: an exception message of the Binary message
// carries the server's exception class name and its message text. what() is
// the message text, where the dispatcher looks for the markers below.

#include <stdexcept>
#include <string>
#include <string_view>

namespace tonvel {

// Markers a server puts into an error text to ask for a program update or to
// report an invalid login.
inline constexpr std::string_view UpdateRequiredMarker = "<![UPDATE REQUIRED]!>";
inline constexpr std::string_view LoginInvalidMarker = "<![LOGIN INVALID]!>";

class RemoteException : public std::runtime_error {
public:
  RemoteException(std::string className, const std::string& message)
      : std::runtime_error(message), className_(std::move(className)) {}

  const std::string& className() const { return className_; }
  bool hasMarker(std::string_view marker) const { return std::string_view(what()).find(marker) != std::string_view::npos; }

private:
  std::string className_;
};

} // namespace tonvel
