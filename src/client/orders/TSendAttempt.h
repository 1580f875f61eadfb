#pragma once
// An order on its way to the server. It is written before the request
// leaves and removed once the outcome is known, so an order whose answer
// was lost (connection dropped after the request went out, time-out,
// unreadable answer) is never taken for unsent: before the cart is sent
// again, the server's order list says whether this order arrived.
//
// Throws: ToJson nothing but std::bad_alloc; FromJson never throws (it
// reports through its error text); FindSentOrder nothing.

#include "client/orders/TpOrderHead.h"
#include "common/Currency.h"
#include "common/DateTime.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tonvel {

struct TSendAttempt {
  DateTime AttemptTime;      // local time when the request went out
  DateTime ServerTime;       // the server's clock at that moment (zero when unknown)
  std::string OrderRef;      // the customer's reference, as sent
  Currency FinalPrice;       // the order's value as sent (what the order list shows)
  Currency BasePrice;        // its value before discounts, as sent
  int32_t ItemCount = 0;     // lines sent
  int32_t CustomerID = 0;
  int64_t UserID = 0;
  bool KeepAsTemplate = false;  // the customer asked to keep the cart as a template
  int32_t DraftID = 0;          // the draft the cart was loaded from
  TpOrderHead Order;            // the cart as sent, archived as it is once the order is found

  std::string ToJson() const;
  static std::optional<TSendAttempt> FromJson(std::string_view Json, std::string& ErrorInfo);
};

// One row of the server's order list, as far as the list tells.
struct TOrderListEntry {
  int64_t RID = 0;
  std::string Number;
  DateTime Created;
  bool HasTime = false;                  // Created carries the time, not only the day
  Currency Value;
  std::optional<std::string> Reference;  // absent when the list has no such column
  std::optional<int32_t> ItemCount;      // likewise
};

// An order of the local archive: its number and when it was archived.
struct TArchivedOrder {
  std::string Number;
  DateTime Archived;
};

struct TSentOrderMatch {
  TOrderListEntry Entry;
  bool AlreadyArchived = false;  // the archive holds it already (archived after the attempt)
};

// How far an order's time at the server may lie before the attempt: with
// the server's clock known (from its last answer) only the transfer, else
// the clocks of client and server may differ this much.
inline constexpr double ServerClockSlackDays = 3.0 / (24 * 60 * 60);
inline constexpr double AttemptClockSkewDays = 2.0 / (24 * 60);

// The order of `list` that is the attempt's: same reference, value and line
// count (where the list shows them), received no earlier than the attempt
// (by the server's clock when known; on the attempt's day or later where the
// list shows only days), and not an order archived before the attempt.
std::optional<TSentOrderMatch> FindSentOrder(const TSendAttempt& attempt, std::span<const TOrderListEntry> list,
                                             std::span<const TArchivedOrder> archive);

} // namespace tonvel
