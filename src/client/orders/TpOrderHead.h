#pragma once
// The persistent form of an order: drafts, templates, sent orders and the
// automatic backup are files holding one order record as a JSON object.
//
// Throws: ToJson nothing but std::bad_alloc; CreateFromJson never throws
// (it reports through ErrorInfo).

#include "common/Currency.h"
#include "common/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

enum TOrderType : int32_t { otBackup, otTemplate, otProcessed };

struct TpOrderItem {
  int32_t ItemID = 0;
  std::string ItemEAN;
  Currency ItemQty;
  std::string ItemName;
  Currency ItemPrice;
  bool ItemBudget = false;
};

struct TpOrderHead {
  int64_t UserID = 0;
  int32_t OrderID = 0;
  TOrderType OrderType = otBackup;
  std::string OrderDesc;
  DateTime OrderTime;
  Currency OrderPrice;
  std::string OrderNumber;
  int32_t CustomerID = 0;
  std::string CustomerName;
  std::string CustomerAddr;
  std::vector<TpOrderItem> OrderItems;

  // The JSON text (UTF-8): keys lower-camel, the items under
  // "orderItems" as {"ownsObjects": true, "listHelper": [...]}.
  std::string ToJson() const;
  // The record of a JSON text in that form or the older one (items under
  // "items" beside a "listHelper" count); nothing, with the reason in
  // ErrorInfo, for anything else.
  static std::optional<TpOrderHead> CreateFromJson(std::string_view Json, std::string& ErrorInfo);
};

} // namespace tonvel
