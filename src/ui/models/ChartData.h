#pragma once
// What the pictures of the archive and balance pages show, read from their
// memory tables: the value of the orders sent in each of the last months,
// and the open amount of the balance by how long it is overdue. No Qt:
// tested without a display.
//
// Throws: nothing but std::bad_alloc; a table without the fields gives zeros.

#include "common/Currency.h"
#include "common/DateTime.h"

#include <string>
#include <vector>

namespace tonvel {

class TCustomMemTable;

struct ChartBar {
  std::string label;
  Currency value;
};

// One bar a month, the oldest first, ending with the month of `today`
// ("1/2026"): the sum of "OrderPrice" of the rows "Created" in that month.
std::vector<ChartBar> MonthlyOrderValues(TCustomMemTable& history, DateTime today, int months = 12);

// "Doplatit" summed by "Prodleni" (days overdue): in due time, 1–30, 31–60,
// 61–90, over 90 days.
std::vector<ChartBar> OpenAmountByAge(TCustomMemTable& balance);

} // namespace tonvel
