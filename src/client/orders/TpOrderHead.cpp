/*
 * Converts an order record to JSON text and back. Reading keeps the default for absent or null
 * members, but refuses a present member of the wrong kind or range. Every failure, from parsing or
 * from reading, ends as nothing returned with the reason in ErrorInfo. Items are written in the
 * current wrapped form, and both that form and the older one are read.
 */
#include "client/orders/TpOrderHead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace tonvel {

namespace {

using Json = nlohmann::ordered_json;

// Amounts travel as JSON numbers; four decimals survive a double exactly
// enough to read back the same ten-thousandth.
Json number(Currency c) { return c.toDouble(); }

Currency currency(const Json& v) {
  if (!v.is_number()) throw std::invalid_argument("an amount is not a number");
  // Whole JSON numbers become whole amounts, so 5 and 5.0 read alike, and other numbers go through
  // a double.
  return v.is_number_integer() ? Currency::fromInt(v.get<int64_t>()) : Currency::fromDouble(v.get<double>());
}

// A member of an object: absent members keep the default.
template <typename T, typename Read>
void read(const Json& obj, const char* key, T& target, Read reader) {
  const auto it = obj.find(key);
  // A null member is treated like a missing one, so the target keeps its default.
  if (it == obj.end() || it->is_null()) return;
  target = reader(*it);
}

std::string text(const Json& v) {
  if (!v.is_string()) throw std::invalid_argument("a text is not a string");
  return v.get<std::string>();
}

int64_t integer(const Json& v) {
  if (!v.is_number_integer()) throw std::invalid_argument("a number is not whole");
  return v.get<int64_t>();
}

int32_t integer32(const Json& v) {
  const int64_t n = integer(v);
  // Values beyond int32 are refused rather than truncated.
  if (n < INT32_MIN || n > INT32_MAX) throw std::invalid_argument("a number is out of range");
  return static_cast<int32_t>(n);
}

bool boolean(const Json& v) {
  if (!v.is_boolean()) throw std::invalid_argument("a flag is not true or false");
  return v.get<bool>();
}

TpOrderItem readItem(const Json& v) {
  // Each item member is optional on its own; an item with none of them becomes a default item.
  if (!v.is_object()) throw std::invalid_argument("an item is not an object");
  TpOrderItem item;
  read(v, "itemID", item.ItemID, integer32);
  read(v, "itemEAN", item.ItemEAN, text);
  read(v, "itemQty", item.ItemQty, currency);
  read(v, "itemName", item.ItemName, text);
  read(v, "itemPrice", item.ItemPrice, currency);
  read(v, "itemBudget", item.ItemBudget, boolean);
  return item;
}

std::vector<TpOrderItem> readItems(const Json& list) {
  // orderItems must be an object in both forms; a bare array is refused.
  if (!list.is_object()) throw std::invalid_argument("orderItems is not an object");
  // The older form keeps only a count under "listHelper" and the items
  // under "items" beside it.
  const Json* items = nullptr;
  // "items" is looked for first: in the older form "listHelper" holds only a count, and taking it
  // would fail the array check.
  if (const auto older = list.find("items"); older != list.end()) items = &*older;
  else if (const auto helper = list.find("listHelper"); helper != list.end()) items = &*helper;
  std::vector<TpOrderItem> out;
  // An object with neither member gives an empty order rather than an error.
  if (!items) return out;
  if (!items->is_array()) throw std::invalid_argument("the items are not a list");
  for (const Json& v : *items) out.push_back(readItem(v));
  return out;
}

} // namespace

std::string TpOrderHead::ToJson() const {
  Json items = Json::array();
  for (const TpOrderItem& i : OrderItems) {
    // Amounts are written as doubles, so ItemQty and ItemPrice read back through fromDouble unless
    // they are whole.
    items.push_back({{"itemID", i.ItemID},
                     {"itemEAN", i.ItemEAN},
                     {"itemQty", number(i.ItemQty)},
                     {"itemName", i.ItemName},
                     {"itemPrice", number(i.ItemPrice)},
                     {"itemBudget", i.ItemBudget}});
  }
  // The order type is written as its integer, and reading refuses any value outside otBackup to
  // otProcessed.
  const Json j = {{"userID", UserID},
                  {"orderID", OrderID},
                  {"orderType", static_cast<int32_t>(OrderType)},
                  {"orderDesc", OrderDesc},
                  {"orderTime", OrderTime.toIso8601Utc()},
                  {"orderPrice", number(OrderPrice)},
                  {"orderNumber", OrderNumber},
                  {"customerID", CustomerID},
                  {"customerName", CustomerName},
                  {"customerAddr", CustomerAddr},
                  {"orderItems", {{"ownsObjects", true}, {"listHelper", items}}}};
  // Texts that are not valid UTF-8 are replaced rather than refused: an
  // order is never lost over one odd character in a product name.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<TpOrderHead> TpOrderHead::CreateFromJson(std::string_view Json_, std::string& ErrorInfo) {
  // ErrorInfo is cleared first, so it is empty exactly when a record comes back.
  ErrorInfo.clear();
  Json j;
  try {
    // Parse errors are caught separately so a non-object document can get its own message.
    j = Json::parse(Json_);
  } catch (const std::exception& e) {
    ErrorInfo = e.what();
    return std::nullopt;
  }
  if (!j.is_object()) {
    ErrorInfo = "The input value is not a valid Object";
    return std::nullopt;
  }
  try {
    TpOrderHead h;
    read(j, "userID", h.UserID, integer);
    // A negative orderID reads as 0 instead of failing.
    read(j, "orderID", h.OrderID, [](const Json& v) { return std::max<int32_t>(integer32(v), 0); });
    read(j, "orderType", h.OrderType, [](const Json& v) {
      const int32_t t = integer32(v);
      if (t < otBackup || t > otProcessed) throw std::invalid_argument("unknown order type");
      return static_cast<TOrderType>(t);
    });
    read(j, "orderDesc", h.OrderDesc, text);
    // orderTime is read as ISO 8601 text; a parse failure throws and is reported below.
    read(j, "orderTime", h.OrderTime, [](const Json& v) { return DateTime::parseIso8601(text(v)); });
    read(j, "orderPrice", h.OrderPrice, currency);
    read(j, "orderNumber", h.OrderNumber, text);
    read(j, "customerID", h.CustomerID, integer32);
    read(j, "customerName", h.CustomerName, text);
    read(j, "customerAddr", h.CustomerAddr, text);
    // A malformed orderItems discards the whole record, not just the items.
    read(j, "orderItems", h.OrderItems, readItems);
    return h;
  } catch (const std::exception& e) {
    ErrorInfo = e.what();
    return std::nullopt;
  }
}

} // namespace tonvel
