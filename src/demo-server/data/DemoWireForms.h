#pragma once
// The demo data as the ordering service's wire structures: the customer and
// the whole session data of a login answer.
//
// Throws: nothing of its own; EMemTableError from building the table streams
// only on a programming error.

#include "demo-server/data/DemoDataset.h"
#include "remote/contracts/B2BSession.h"

namespace tonvel {

tvRTCustomer MakeWireCustomer(const DemoCustomer& customer);

// The session data of a login of `account` acting for customer `cdo` (for a
// customer's own login its CDo): user, customer, head office customer,
// discount rows (DiscountsFor) and open invoices as table streams, the
// warehouse list (DemoDataset::StockFieldName), memberships.
tvRTSessionData MakeSessionData(const DemoDataset& data, const DemoAccount& account, int32_t cdo);

} // namespace tonvel
