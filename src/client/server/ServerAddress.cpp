#include "client/server/ServerAddress.h"

#include "remote/channel/AddressScheme.h"
#include "remote/channel/TransportError.h"

#include <optional>

namespace tonvel {

namespace {

std::optional<std::string> schemeOf(const std::string& url) {
  try {
    return AddressScheme(url);
  } catch (const TransportError&) {
    return std::nullopt;
  }
}

// "scheme://host...": libcurl also takes one or three slashes, but an
// address the user or a server writes that way is a mistake, not a choice.
bool writtenInFull(const std::string& url, const std::string& scheme) {
  const std::string::size_type host = scheme.size() + 3;
  return url.size() > host && url.compare(scheme.size(), 3, "://") == 0 && url[host] != '/';
}

} // namespace

bool IsPlainHttpAddress(const std::string& url) { return schemeOf(url) == "http"; }

std::string ServerAddressProblem(const std::string& url, bool plainHttpAllowed) {
  const std::optional<std::string> scheme = schemeOf(url);
  if (!scheme || !writtenInFull(url, *scheme))
    return "Adresa není platná internetová adresa (například https://server.firma.cz:1225/TonvelTARVO/bin).";
  if (*scheme == "http" && !plainHttpAllowed)
    return "Spojení přes http není šifrované a heslo by putovalo sítí čitelně; použijte https.";
  return {};
}

} // namespace tonvel
