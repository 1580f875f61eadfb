/*
 * Looks up accounts, customers, products and documents by key with a linear scan of the matching
 * vector, returning a pointer to the first match or null when none matches.
 */
#include "demo-server/server/DemoServiceData.h"

#include <algorithm>

namespace tonvel {

namespace {

// The pointer points into the vector itself, so it stays valid only while that vector is not
// changed; with duplicate keys the first element wins.
template <typename T, typename Pred>
const T* findIn(const std::vector<T>& items, Pred pred) {
  const auto it = std::find_if(items.begin(), items.end(), pred);
  return it == items.end() ? nullptr : &*it;
}

} // namespace

const ServiceAccount* DemoServiceData::findAccount(const std::string& username) const {
  // User names are exact: the client trims them, the server compares as given.
  return findIn(accounts, [&](const ServiceAccount& a) { return a.username == username; });
}

const ServiceCustomer* DemoServiceData::findCustomer(std::int32_t cdo) const {
  return findIn(customers, [&](const ServiceCustomer& c) { return c.cdo == cdo; });
}

const ServiceProduct* DemoServiceData::findProduct(std::int32_t cis) const {
  return findIn(products, [&](const ServiceProduct& p) { return p.cis == cis; });
}

const ServiceDocument* DemoServiceData::findDocument(std::int64_t rid) const {
  return findIn(documents, [&](const ServiceDocument& d) { return d.rid == rid; });
}

} // namespace tonvel
