#pragma once
// The orders the demo server received, kept in an SQLite database in its
// data folder so that they survive a restart and can be inspected with the
// sqlite3 command. Every statement is prepared; values are bound, never
// pasted into SQL. Safe from any thread (one connection behind a mutex).
//
// Everything a SaveOrder request carries is kept: the head with every total
// and parameter (table "orders"), every line with its quantity, price and
// every field of its price make-up (table "order_lines"). Amounts,
// quantities and percentages are stored exactly, as whole ten-thousandths
// (the wire's Currency); times as the wire's day counts. The views
// "orders_view" and "order_lines_view" show them as decimals and dates.
// A database written by an older server gets the missing columns (zero or
// empty) when it is opened. The README's demo-server section lists the columns.
//
// Order numbers run per calendar year: "2026/0001", "2026/0002", ...
//
// The orders name customers and their prices: the database file is the
// server's user's alone (0600), also when it exists from before.
//
// Throws: OrderStoreError when the database cannot be opened, created,
// read or written.

#include "common/Currency.h"
#include "common/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

namespace tonvel {

class OrderStoreError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The price make-up of one line as the client sent it (tvRTPriceInfo).
struct StoredPriceInfo {
  Currency basePrice;
  Currency salePrice;
  Currency finalPrice;
  Currency budgetPrice;
  std::int32_t priceGroupId = 0;
  std::int32_t priceCalcType = 0;
  std::int32_t finalPriceType = 0;
  Currency origFinalPrice;
  bool isBudgetPrice = false;
  Currency packagingFee;
  std::int64_t actionRid = 0;
  std::int32_t actionType = 0;
  std::int32_t actionFlags = 0;
  std::int32_t commonFlags = 0;
  std::int64_t discountRid = 0;
  std::int32_t discountFlags = 0;
  Currency baseDiscountLevel;
  Currency addedDiscountLevel;

  bool operator==(const StoredPriceInfo&) const = default;
};

struct StoredOrderLine {
  std::int32_t productId = 0;
  Currency qty;
  Currency price;
  std::string itemNote;
  std::int32_t limitStatus = 0;
  // False when the line came without a price make-up (priceInfo is then all zero).
  bool hasPriceInfo = false;
  StoredPriceInfo priceInfo;
  // The server's own final price of the line on the order's terms, and how
  // far the price sent lies from it (price - serverPrice): zero for a line
  // the client took from the online recalculation, the client's own
  // deviation otherwise. False when the server could not price the order.
  bool priceChecked = false;
  Currency serverPrice;
  Currency priceDifference;
};

struct StoredOrder {
  // Given by save().
  std::int64_t id = 0;
  std::string number;
  DateTime created;

  // Who sent it: the session's customer, user id and user name.
  std::int32_t cdo = 0;
  std::int64_t userId = 0;
  std::string username;
  // The request's head, field by field.
  std::int32_t stockId = 0;
  std::string orderRef;
  std::int32_t salesNoteType = 0;
  std::string salesNote;
  std::int32_t shippingNoteType = 0;
  std::string shippingNote;
  bool shippingRequired = false;
  DateTime shippingDate;
  Currency basePrice;
  Currency finalPrice;
  Currency shippingFee;
  Currency packagingFee;
  Currency packagingRate;
  std::int32_t itemsQtySum = 0;
  std::int32_t itemsQtyWhole = 0;
  Currency wholenessFactor;
  Currency budgetAllowed;
  Currency budgetApplied;
  std::int32_t priceCalcMode = 0;
  bool setPreOrder = false;
  std::int64_t preOrderId = 0;
  std::vector<StoredOrderLine> lines;
  // Number of lines (ordersOf fills it without reading the lines).
  std::int32_t lineCount = 0;
};

class OrderStore {
public:
  // Opens or creates the database file.
  explicit OrderStore(const std::filesystem::path& file);
  ~OrderStore();
  OrderStore(const OrderStore&) = delete;
  OrderStore& operator=(const OrderStore&) = delete;

  // Stores the order with its lines in one transaction and returns it with
  // id, number and creation time filled in.
  StoredOrder save(StoredOrder order);

  // The orders of one customer without their lines, oldest first.
  std::vector<StoredOrder> ordersOf(std::int32_t cdo) const;
  // One order with its lines.
  std::optional<StoredOrder> find(std::int64_t id) const;

private:
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
};

} // namespace tonvel
