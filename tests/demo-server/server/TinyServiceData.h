#pragma once
// A small, fixed data set for the demo server's tests: a few customers with
// known terms, staff accounts, three products in two warehouses, a handful
// of documents and two stand-in table files, plus filler customers so that
// the customer list needs several pages.

#include "demo-server/server/DemoServiceData.h"

namespace tonvel::testing {

inline constexpr std::int32_t DemoCdo = 1001;
inline constexpr std::int32_t BlockedCdo = 1002;
inline constexpr std::int32_t BranchCdo = 1003;
inline constexpr std::int64_t RepresentativeId = 501;
inline constexpr std::int64_t OpenInvoiceRid = 7002;
inline constexpr std::int64_t OrderRid = 7001;
inline constexpr std::int64_t OtherCustomersInvoiceRid = 7010;
inline constexpr int FillerCustomers = 120;

DemoServiceData TinyServiceData();

} // namespace tonvel::testing
