#include "demo-server/server/OrderStore.h"

#include <sqlite3.h>

#include <cstdio>

namespace tonvel {

namespace {

constexpr const char* Schema = R"(
CREATE TABLE IF NOT EXISTS orders(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  year INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  number TEXT NOT NULL UNIQUE,
  created REAL NOT NULL,
  cdo INTEGER NOT NULL,
  user_id INTEGER NOT NULL,
  username TEXT NOT NULL,
  stock_id INTEGER NOT NULL,
  order_ref TEXT NOT NULL,
  sales_note TEXT NOT NULL,
  shipping_note TEXT NOT NULL,
  shipping_required INTEGER NOT NULL,
  shipping_date REAL NOT NULL,
  base_price INTEGER NOT NULL,
  final_price INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS order_lines(
  order_id INTEGER NOT NULL REFERENCES orders(id),
  line INTEGER NOT NULL,
  product_id INTEGER NOT NULL,
  qty INTEGER NOT NULL,
  price INTEGER NOT NULL,
  PRIMARY KEY(order_id, line));
CREATE INDEX IF NOT EXISTS orders_by_customer ON orders(cdo, id);
)";

constexpr const char* OrderColumns =
    "id, number, created, cdo, user_id, username, stock_id, order_ref, sales_note, shipping_note, "
    "shipping_required, shipping_date, base_price, final_price";

// One prepared statement, finalized on every path.
class Statement {
public:
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
      throw OrderStoreError(std::string("order database: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int i, std::int64_t v) { check(sqlite3_bind_int64(stmt_, i, v)); }
  void bind(int i, double v) { check(sqlite3_bind_double(stmt_, i, v)); }
  void bind(int i, const std::string& v) {
    check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  // True while a row is there.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw OrderStoreError(std::string("order database: ") + sqlite3_errmsg(db_));
  }
  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  double real(int col) const { return sqlite3_column_double(stmt_, col); }
  std::string text(int col) const {
    const auto* p = sqlite3_column_text(stmt_, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }

private:
  void check(int rc) {
    if (rc != SQLITE_OK) throw OrderStoreError(std::string("order database: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string text = error ? error : "unknown error";
    sqlite3_free(error);
    throw OrderStoreError("order database: " + text);
  }
}

StoredOrder readOrder(const Statement& s) {
  StoredOrder o;
  o.id = s.integer(0);
  o.number = s.text(1);
  o.created = DateTime::fromDays(s.real(2));
  o.cdo = static_cast<std::int32_t>(s.integer(3));
  o.userId = s.integer(4);
  o.username = s.text(5);
  o.stockId = static_cast<std::int32_t>(s.integer(6));
  o.orderRef = s.text(7);
  o.salesNote = s.text(8);
  o.shippingNote = s.text(9);
  o.shippingRequired = s.integer(10) != 0;
  o.shippingDate = DateTime::fromDays(s.real(11));
  o.basePrice = Currency::fromRaw(s.integer(12));
  o.finalPrice = Currency::fromRaw(s.integer(13));
  return o;
}

} // namespace

OrderStore::OrderStore(const std::filesystem::path& file) {
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string text = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw OrderStoreError("order database " + file.string() + ": " + text);
  }
  try {
    sqlite3_busy_timeout(db_, 5000);
    exec(db_, Schema);
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

OrderStore::~OrderStore() { sqlite3_close(db_); }

StoredOrder OrderStore::save(StoredOrder order) {
  std::lock_guard lock(mutex_);
  order.created = DateTime::now();
  const int year = order.created.decode().year;
  exec(db_, "BEGIN IMMEDIATE");
  try {
    std::int64_t seq = 1;
    {
      Statement s(db_, "SELECT COALESCE(MAX(seq), 0) + 1 FROM orders WHERE year = ?1");
      s.bind(1, std::int64_t{year});
      if (s.step()) seq = s.integer(0);
    }
    char number[32];
    std::snprintf(number, sizeof number, "%04d/%04lld", year, static_cast<long long>(seq));
    order.number = number;
    {
      Statement s(db_,
                  "INSERT INTO orders(year, seq, number, created, cdo, user_id, username, stock_id, order_ref, "
                  "sales_note, shipping_note, shipping_required, shipping_date, base_price, final_price) "
                  "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
      s.bind(1, std::int64_t{year});
      s.bind(2, seq);
      s.bind(3, order.number);
      s.bind(4, order.created.days());
      s.bind(5, std::int64_t{order.cdo});
      s.bind(6, order.userId);
      s.bind(7, order.username);
      s.bind(8, std::int64_t{order.stockId});
      s.bind(9, order.orderRef);
      s.bind(10, order.salesNote);
      s.bind(11, order.shippingNote);
      s.bind(12, std::int64_t{order.shippingRequired ? 1 : 0});
      s.bind(13, order.shippingDate.days());
      s.bind(14, order.basePrice.raw());
      s.bind(15, order.finalPrice.raw());
      s.step();
    }
    order.id = sqlite3_last_insert_rowid(db_);
    Statement line(db_, "INSERT INTO order_lines(order_id, line, product_id, qty, price) VALUES(?1, ?2, ?3, ?4, ?5)");
    std::int64_t n = 0;
    for (const StoredOrderLine& l : order.lines) {
      line.reset();
      line.bind(1, order.id);
      line.bind(2, ++n);
      line.bind(3, std::int64_t{l.productId});
      line.bind(4, l.qty.raw());
      line.bind(5, l.price.raw());
      line.step();
    }
    exec(db_, "COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return order;
}

std::vector<StoredOrder> OrderStore::ordersOf(std::int32_t cdo) const {
  std::lock_guard lock(mutex_);
  Statement s(db_, std::string("SELECT ") + OrderColumns + " FROM orders WHERE cdo = ?1 ORDER BY id");
  s.bind(1, std::int64_t{cdo});
  std::vector<StoredOrder> out;
  while (s.step()) out.push_back(readOrder(s));
  return out;
}

std::optional<StoredOrder> OrderStore::find(std::int64_t id) const {
  std::lock_guard lock(mutex_);
  Statement s(db_, std::string("SELECT ") + OrderColumns + " FROM orders WHERE id = ?1");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  StoredOrder o = readOrder(s);
  Statement lines(db_, "SELECT product_id, qty, price FROM order_lines WHERE order_id = ?1 ORDER BY line");
  lines.bind(1, id);
  while (lines.step())
    o.lines.push_back({static_cast<std::int32_t>(lines.integer(0)), Currency::fromRaw(lines.integer(1)),
                       Currency::fromRaw(lines.integer(2))});
  return o;
}

} // namespace tonvel
