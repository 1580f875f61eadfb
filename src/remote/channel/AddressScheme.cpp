/*
 * Gives the scheme from checkUrl's parse, and its errors too.
 */
#include "remote/channel/AddressScheme.h"

#include "remote/channel/Internal/CurlTransfer.h"

namespace tonvel {

std::string AddressScheme(const std::string& url) { return Internal::checkUrl(url).scheme; }

} // namespace tonvel
