// What the archive and balance charts show, from small tables: months
// without orders stay at zero, orders older than the year and rows without
// a date count nowhere, overdue amounts fall into their age.
#include "ui/models/ChartData.h"

#include "store/TMemTable.h"

#include <gtest/gtest.h>

namespace tonvel {
namespace {

TEST(ChartDataTest, OrdersAreSummedByTheMonthTheyWereSent) {
  TMemTable history;
  history.CreateField(ftDateTime, "Created");
  history.CreateField(ftCurrency, "OrderPrice");
  history.Open();
  // Today is 15.3.2026, so the twelve bars run from 4/2025 to 3/2026.
  const DateTime today = DateTime::encode(2026, 3, 15);
  // 31.3.2025 falls one month before the first bar and counts nowhere. 2.4.2025 lands in bar 0.
  const std::pair<DateTime, int> orders[] = {
      {DateTime::encode(2026, 3, 1, 9), 100},  {DateTime::encode(2026, 3, 14, 17), 50},
      {DateTime::encode(2026, 1, 31, 23), 70}, {DateTime::encode(2025, 4, 2), 30},
      {DateTime::encode(2025, 3, 31), 999},    // thirteen months back: not shown
      {DateTime(), 555},                       // no date: not shown
  };
  for (const auto& [created, price] : orders) {
    history.Append();
    // A zero DateTime leaves Created unset, standing for a row without a date.
    if (!created.isZero()) history.FieldByName("Created").SetAsDateTime(created);
    history.FieldByName("OrderPrice").SetAsCurrency(Currency::fromInt(price));
    history.Post();
  }
  // The cursor is put on the first row so the last check can prove that the chart walk puts it
  // back.
  history.First();
  const auto bars = MonthlyOrderValues(history, today);
  ASSERT_EQ(bars.size(), 12u);
  EXPECT_EQ(bars.front().label, "4/2025");
  EXPECT_EQ(bars.back().label, "3/2026");
  EXPECT_EQ(bars[0].value, Currency::fromInt(30));
  EXPECT_EQ(bars[9].value, Currency::fromInt(70));   // 1/2026
  EXPECT_EQ(bars[10].value, Currency());             // 2/2026: nothing sent
  // March holds 100 plus 50, which is 150. The times of day do not move an order out of its month.
  EXPECT_EQ(bars[11].value, Currency::fromInt(150));
  EXPECT_EQ(history.RecNo(), 1) << "the grid's row stays where it was";
}

TEST(ChartDataTest, OpenAmountsFallIntoTheirAge) {
  TMemTable balance;
  balance.CreateField(ftInteger, "Prodleni");
  balance.CreateField(ftCurrency, "Doplatit");
  balance.Open();
  // Age buckets: 0 and -5 are in time (15); 1 and 30 go to 1–30 (21); 31 and 60 to 31–60 (42); 61
  // and 90 to 61–90 (83); 91 and 400 to over 90 (164).
  const std::pair<int, int> invoices[] = {{0, 10}, {-5, 5}, {1, 20}, {30, 1}, {31, 40}, {60, 2}, {61, 80}, {90, 3}, {91, 160}, {400, 4}};
  for (const auto& [late, amount] : invoices) {
    balance.Append();
    balance.FieldByName("Prodleni").SetAsInteger(late);
    balance.FieldByName("Doplatit").SetAsCurrency(Currency::fromInt(amount));
    balance.Post();
  }
  const auto bars = OpenAmountByAge(balance);
  const std::pair<const char*, int> expected[] = {
      {"ve splatnosti", 15}, {"1–30 dnů", 21}, {"31–60 dnů", 42}, {"61–90 dnů", 83}, {"nad 90 dnů", 164}};
  ASSERT_EQ(bars.size(), 5u);
  for (size_t i = 0; i < bars.size(); ++i) {
    EXPECT_EQ(bars[i].label, expected[i].first);
    EXPECT_EQ(bars[i].value, Currency::fromInt(expected[i].second)) << bars[i].label;
  }
}

TEST(ChartDataTest, TablesWithoutTheirFieldsGiveZeros) {
  // A table with no fields at all yields bars that are all zero. Their count is not checked here.
  TMemTable empty;
  for (const ChartBar& bar : MonthlyOrderValues(empty, DateTime::encode(2026, 3, 15))) EXPECT_EQ(bar.value, Currency());
  for (const ChartBar& bar : OpenAmountByAge(empty)) EXPECT_EQ(bar.value, Currency());
}

} // namespace
} // namespace tonvel
