#pragma once
// How the client judges an address of the distributor's services: by the
// scheme the transfer library reads, never by how the text begins, so
// "http:/host" or "HTTP:///host" cannot slip past the rule on plain http.
//
// Throws: nothing but std::bad_alloc.

#include <string>

namespace tonvel {

// True when the transfer would read `url` as plain http.
bool IsPlainHttpAddress(const std::string& url);

// Why `url` cannot be the address of a service (a Czech sentence for the
// customer); empty when it can. Only "https://host..." (or "http://host..."
// where plain http is allowed) in full is usable.
std::string ServerAddressProblem(const std::string& url, bool plainHttpAllowed);

} // namespace tonvel
