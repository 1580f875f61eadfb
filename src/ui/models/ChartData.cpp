/*
 * Builds the bars behind the archive and balance charts. Each public function first lays out its
 * labelled bars at zero, then gives SumRows a lambda that maps one row to a bar index. SumRows
 * adds that row's value into the bar it names.
 */
#include "ui/models/ChartData.h"

#include "store/TMemTable.h"

#include <array>
#include <string_view>

namespace tonvel {

namespace {

// Sums `valueField` into the bar `bucketOf` gives each row (-1: none), over
// a cursor of its own, so the grid on the table keeps its row.
template <class BucketOf>
void SumRows(TCustomMemTable& table, std::string_view valueField, std::vector<ChartBar>& bars, BucketOf bucketOf) {
  // A missing table or value field leaves every bar at zero.
  if (!table.Active() || !table.FindField(std::string(valueField))) return;
  TMemTable rows;
  rows.CloneCursor(table);
  const TField* value = rows.FindField(std::string(valueField));
  for (rows.First(); !rows.Eof(); rows.Next()) {
    const int bucket = bucketOf(rows);
    if (bucket >= 0 && bucket < static_cast<int>(bars.size()))
      bars[static_cast<size_t>(bucket)].value += value->AsCurrency();
  }
}

} // namespace

std::vector<ChartBar> MonthlyOrderValues(TCustomMemTable& history, DateTime today, int months) {
  std::vector<ChartBar> bars;
  const DateParts now = today.decode();
  // Months are counted from year zero, so neighbouring months differ by one even across a year
  // end: March 2026 gives 2026*12+2 = 24314.
  const int last = now.year * 12 + (now.month - 1);
  // With months = 12 and `today` in March 2026, m runs from 24303 to 24314, labelled "4/2025"
  // through "3/2026", oldest first.
  for (int m = last - months + 1; m <= last; ++m)
    bars.push_back({std::to_string(m % 12 + 1) + "/" + std::to_string(m / 12), Currency()});
  // Without the date field the bars keep their labels and zero values.
  if (!history.Active() || !history.FindField("Created")) return bars;
  SumRows(history, "OrderPrice", bars, [&](TCustomMemTable& rows) {
    const DateTime created = rows.FieldByName("Created").AsDateTime();
    // A row with no date belongs to no bar.
    if (created.isZero()) return -1;
    const DateParts p = created.decode();
    // The index counts from the oldest bar. A month before it gives a negative index, and a month
    // after `today` gives one past the end; SumRows drops both.
    return p.year * 12 + (p.month - 1) - (last - months + 1);
  });
  return bars;
}

std::vector<ChartBar> OpenAmountByAge(TCustomMemTable& balance) {
  std::vector<ChartBar> bars = {{"ve splatnosti", Currency()}, {"1–30 dnů", Currency()}, {"31–60 dnů", Currency()},
                                {"61–90 dnů", Currency()},     {"nad 90 dnů", Currency()}};
  if (!balance.Active() || !balance.FindField("Prodleni")) return bars;
  SumRows(balance, "Doplatit", bars, [](TCustomMemTable& rows) {
    const int32_t late = rows.FieldByName("Prodleni").AsInteger();
    // Zero or negative days count as in due time. For example, 45 days lands in bar 2 and 91 in
    // bar 4.
    return late <= 0 ? 0 : late <= 30 ? 1 : late <= 60 ? 2 : late <= 90 ? 3 : 4;
  });
  return bars;
}

} // namespace tonvel
