#pragma once
// The orders the demo server received, kept in an SQLite database in its
// data folder so that they survive a restart. Every statement is prepared;
// values are bound, never pasted into SQL. Safe from any thread (one
// connection behind a mutex).
//
// Order numbers run per calendar year: "2026/0001", "2026/0002", ...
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

struct StoredOrderLine {
  std::int32_t productId = 0;
  Currency qty;
  Currency price;
};

struct StoredOrder {
  // Given by save().
  std::int64_t id = 0;
  std::string number;
  DateTime created;

  std::int32_t cdo = 0;
  std::int64_t userId = 0;
  std::string username;
  std::int32_t stockId = 0;
  std::string orderRef;
  std::string salesNote;
  std::string shippingNote;
  bool shippingRequired = false;
  DateTime shippingDate;
  Currency basePrice;
  Currency finalPrice;
  std::vector<StoredOrderLine> lines;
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
