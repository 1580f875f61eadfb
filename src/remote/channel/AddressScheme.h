#pragma once

#include <string>

namespace tonvel {

// The scheme of `url` as the transfer library reads it, in lower case:
// "http" or "https". A rule about plain http judges this, never how the
// text begins: libcurl reads "http:/host" and "HTTP:///host" as http too.
// Throws TransportError(InvalidUrl) for an address the transfer refuses.
std::string AddressScheme(const std::string& url);

} // namespace tonvel
