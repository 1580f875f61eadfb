/*
 * Keeps received orders in two SQLite tables whose schema, insert statements and readable views
 * are all generated from the column arrays OrderColumns and LineColumns. Opening the store first
 * narrows the file to 0600, then opens one serialized connection and, in one transaction, creates
 * the tables, adds columns missing from older databases and rebuilds the views. save() numbers
 * each order within its year and writes the head and its lines in one transaction; ordersOf() and
 * find() read them back by column name through the Statement wrapper. Every public call holds the
 * store's mutex for its whole run.
 */
#include "demo-server/server/OrderStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>

namespace tonvel {

namespace {

// How a column is stored and how the views show it.
enum class Kind {
  Key,       // the row id
  Integer,   // a whole number or a flag (0/1)
  Currency,  // a wire Currency as whole ten-thousandths; the views divide by 10000
  Time,      // a wire DateTime (days since 1899-12-30); the views show date and time
  Date,      // the same, shown as a date ("" for none)
  Text,
};

// One column: its name serves as the SQL column name, the bind parameter name (":name") and the
// result column read back; kind picks both its declaration and its view expression.
struct Column {
  const char* name;
  Kind kind;
  // Further constraint of a new table ("UNIQUE", a reference).
  const char* constraint = "";
};

// The columns of both tables, in their order in the table. A column added
// here reaches databases of older servers through ALTER TABLE when they are
// opened; the README's demo-server section lists them.
constexpr Column OrderColumns[] = {
    {"id", Kind::Key},
    {"year", Kind::Integer},
    {"seq", Kind::Integer},
    {"number", Kind::Text, "UNIQUE"},
    {"created", Kind::Time},
    {"cdo", Kind::Integer},
    {"user_id", Kind::Integer},
    {"username", Kind::Text},
    {"stock_id", Kind::Integer},
    {"order_ref", Kind::Text},
    {"sales_note", Kind::Text},
    {"shipping_note", Kind::Text},
    {"shipping_required", Kind::Integer},
    {"shipping_date", Kind::Date},
    {"base_price", Kind::Currency},
    {"final_price", Kind::Currency},
    // Since the order store keeps the whole request.
    {"sales_note_type", Kind::Integer},
    {"shipping_note_type", Kind::Integer},
    {"shipping_fee", Kind::Currency},
    {"packaging_fee", Kind::Currency},
    {"packaging_rate", Kind::Currency},
    {"items_qty_sum", Kind::Integer},
    {"items_qty_whole", Kind::Integer},
    {"wholeness_factor", Kind::Currency},
    {"budget_allowed", Kind::Currency},
    {"budget_applied", Kind::Currency},
    {"price_calc_mode", Kind::Integer},
    {"set_pre_order", Kind::Integer},
    {"pre_order_id", Kind::Integer},
};

// No Key column here: the lines are keyed by the pair (order_id, line), given as a table
// constraint in createSchema.
constexpr Column LineColumns[] = {
    {"order_id", Kind::Integer, "REFERENCES orders(id)"},
    {"line", Kind::Integer},
    {"product_id", Kind::Integer},
    {"qty", Kind::Currency},
    {"price", Kind::Currency},
    // Since the order store keeps the whole request.
    {"item_note", Kind::Text},
    {"limit_status", Kind::Integer},
    {"price_info", Kind::Integer},
    {"base_price", Kind::Currency},
    {"sale_price", Kind::Currency},
    {"final_price", Kind::Currency},
    {"budget_price", Kind::Currency},
    {"price_group_id", Kind::Integer},
    {"price_calc_type", Kind::Integer},
    {"final_price_type", Kind::Integer},
    {"orig_final_price", Kind::Currency},
    {"is_budget_price", Kind::Integer},
    {"packaging_fee", Kind::Currency},
    {"action_rid", Kind::Integer},
    {"action_type", Kind::Integer},
    {"action_flags", Kind::Integer},
    {"common_flags", Kind::Integer},
    {"discount_rid", Kind::Integer},
    {"discount_flags", Kind::Integer},
    {"base_discount_level", Kind::Currency},
    {"added_discount_level", Kind::Currency},
    // Since the server compares each line with its own pricing.
    {"price_checked", Kind::Integer},
    {"server_price", Kind::Currency},
    {"price_difference", Kind::Currency},
};

// Day 0 of the wire's DateTime (1899-12-30) as a Julian day number.
constexpr const char* JulianDayZero = "2415018.5";

// Currency is kept as INTEGER raw ten-thousandths so amounts stay exact, times as REAL day counts.
// The non-null default is what lets ALTER TABLE ADD COLUMN add a NOT NULL column to a table that
// already has rows.
std::string declaration(const Column& c) {
  switch (c.kind) {
  case Kind::Key: return "INTEGER PRIMARY KEY AUTOINCREMENT";
  case Kind::Integer:
  case Kind::Currency: return "INTEGER NOT NULL DEFAULT 0";
  case Kind::Time:
  case Kind::Date: return "REAL NOT NULL DEFAULT 0";
  case Kind::Text: return "TEXT NOT NULL DEFAULT ''";
  }
  // Reached only for a value outside the enumerators.
  return {};
}

// Each column is followed by ", "; that separator is kept when a table constraint follows and cut
// off otherwise, so columns a and b give "t(a ..., b ...)" or "t(a ..., b ..., PRIMARY KEY(...))".
std::string createTable(const char* table, std::span<const Column> columns, const char* tableConstraint) {
  std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + table + "(";
  for (const Column& c : columns) {
    sql += std::string(c.name) + " " + declaration(c);
    if (*c.constraint) sql += std::string(" ") + c.constraint;
    sql += ", ";
  }
  if (*tableConstraint) sql += tableConstraint;
  else sql.resize(sql.size() - 2);
  return sql + ")";
}

// The column as the views show it.
std::string readable(const Column& c, const std::string& qualified) {
  // A Currency raw 12500 shows as 1.25; a day count d becomes Julian day d + 2415018.5, so day 0
  // reads as 1899-12-30 00:00:00. A Date of 0 means none and shows as ''.
  switch (c.kind) {
  case Kind::Currency: return qualified + " / 10000.0";
  case Kind::Time: return std::string("datetime(") + qualified + " + " + JulianDayZero + ")";
  case Kind::Date:
    return "CASE WHEN " + qualified + " = 0 THEN '' ELSE date(" + qualified + " + " + JulianDayZero + ") END";
  default: return qualified;
  }
}

// withKey=false leaves out the id column, which SQLite assigns on insert; the prefix ":" turns the
// names into bind parameter names.
std::string columnList(std::span<const Column> columns, bool withKey, const char* prefix = "") {
  std::string out;
  for (const Column& c : columns) {
    if (c.kind == Kind::Key && !withKey) continue;
    if (!out.empty()) out += ", ";
    out += std::string(prefix) + c.name;
  }
  return out;
}

// Gives "INSERT INTO t(year, seq, ...) VALUES(:year, :seq, ...)". Every non-key column must be set
// before step(): an unbound parameter is NULL, which the NOT NULL columns reject, so a column
// added to the arrays also needs its set() in bindHead, bindLine or save().
std::string insertInto(const char* table, std::span<const Column> columns) {
  return std::string("INSERT INTO ") + table + "(" + columnList(columns, false) + ") VALUES(" +
         columnList(columns, false, ":") + ")";
}

// One prepared statement, finalized on every path. Parameters are bound by
// name (":column"), result columns read by name.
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
  void bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the binding.
    check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  void set(const char* name, std::int64_t v) { bind(parameter(name), v); }
  void set(const char* name, bool v) { bind(parameter(name), std::int64_t{v ? 1 : 0}); }
  // Bound as the raw whole ten-thousandths, matching the INTEGER column.
  void set(const char* name, Currency v) { bind(parameter(name), v.raw()); }
  void set(const char* name, DateTime v) { check(sqlite3_bind_double(stmt_, parameter(name), v.days())); }
  void set(const char* name, const std::string& v) { bind(parameter(name), v); }
  // Clears every binding as well, so no value of the previous row can carry over into a column the
  // next row leaves unset.
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  // True while a row is there.
  bool step() {
    // An INSERT returns SQLITE_DONE on its first step, so step() gives false; any other code
    // throws with the connection's message.
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw OrderStoreError(std::string("order database: ") + sqlite3_errmsg(db_));
  }
  std::int64_t integerAt(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string textAt(int col) const {
    const auto* p = sqlite3_column_text(stmt_, col);
    // A NULL value yields an empty string. sqlite3_column_bytes is asked after
    // sqlite3_column_text, so the length counts the text as converted.
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string();
  }

  std::int64_t integer(const char* name) { return sqlite3_column_int64(stmt_, column(name)); }
  std::int32_t int32(const char* name) { return static_cast<std::int32_t>(integer(name)); }
  bool flag(const char* name) { return integer(name) != 0; }
  Currency currency(const char* name) { return Currency::fromRaw(integer(name)); }
  DateTime time(const char* name) { return DateTime::fromDays(sqlite3_column_double(stmt_, column(name))); }
  std::string text(const char* name) { return textAt(column(name)); }

private:
  void check(int rc) {
    if (rc != SQLITE_OK) throw OrderStoreError(std::string("order database: ") + sqlite3_errmsg(db_));
  }
  // Index 0 means the statement has no such parameter; throwing keeps a misspelt name from
  // silently leaving the column unbound.
  int parameter(const char* name) {
    const int i = sqlite3_bind_parameter_index(stmt_, (std::string(":") + name).c_str());
    if (i == 0) throw OrderStoreError(std::string("order database: no parameter ") + name);
    return i;
  }
  // The name-to-index map is built on first use from the prepared statement's result columns and
  // kept for later rows.
  int column(const char* name) {
    if (columns_.empty())
      for (int i = 0; i < sqlite3_column_count(stmt_); ++i) columns_.emplace(sqlite3_column_name(stmt_, i), i);
    const auto it = columns_.find(name);
    if (it == columns_.end()) throw OrderStoreError(std::string("order database: no column ") + name);
    return it->second;
  }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::unordered_map<std::string, int> columns_;
};

// For statements without parameters; SQLite's error text is freed before the exception carries a
// copy of it.
void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string text = error ? error : "unknown error";
    sqlite3_free(error);
    throw OrderStoreError("order database: " + text);
  }
}

// Adds the columns a table of an older server lacks.
void addMissingColumns(sqlite3* db, const char* table, std::span<const Column> columns) {
  std::set<std::string> present;
  {
    Statement s(db, std::string("PRAGMA table_info(") + table + ")");
    while (s.step()) present.insert(s.textAt(1));
  }
  for (const Column& c : columns) {
    if (present.count(c.name)) continue;
    // Key and constrained columns (UNIQUE, REFERENCES) are not added by ALTER TABLE here; a table
    // lacking one is refused instead.
    if (c.kind == Kind::Key || *c.constraint)
      throw OrderStoreError(std::string("order database: the table ") + table + " lacks its column " + c.name);
    // An older database without pre_order_id gets "ALTER TABLE orders ADD COLUMN pre_order_id
    // INTEGER NOT NULL DEFAULT 0", so its existing rows read 0.
    exec(db, std::string("ALTER TABLE ") + table + " ADD COLUMN " + c.name + " " + declaration(c));
  }
}

// leading comes before the table's columns, so order_lines_view begins "o.number AS number,
// l.order_id AS order_id, ..."; first decides whether the first column needs a comma.
std::string createView(const char* view, const char* table, std::span<const Column> columns, const char* alias,
                       const std::string& leading, const std::string& join) {
  std::string sql = std::string("CREATE VIEW ") + view + " AS SELECT " + leading;
  bool first = leading.empty();
  for (const Column& c : columns) {
    if (!first) sql += ", ";
    first = false;
    sql += readable(c, std::string(alias) + "." + c.name) + " AS " + c.name;
  }
  return sql + " FROM " + table + " " + alias + join;
}

void createSchema(sqlite3* db) {
  // IMMEDIATE takes the write lock at once, so two processes opening the same file cannot
  // interleave their schema changes; any failure rolls all of them back.
  exec(db, "BEGIN IMMEDIATE");
  try {
    exec(db, createTable("orders", OrderColumns, ""));
    exec(db, createTable("order_lines", LineColumns, "PRIMARY KEY(order_id, line)"));
    addMissingColumns(db, "orders", OrderColumns);
    addMissingColumns(db, "order_lines", LineColumns);
    // Serves ordersOf(), which filters by cdo and sorts by id.
    exec(db, "CREATE INDEX IF NOT EXISTS orders_by_customer ON orders(cdo, id)");
    // The views follow the columns: made anew at every start.
    exec(db, "DROP VIEW IF EXISTS orders_view");
    exec(db, "DROP VIEW IF EXISTS order_lines_view");
    exec(db, createView("orders_view", "orders", OrderColumns, "o", "", ""));
    exec(db, createView("order_lines_view", "order_lines", LineColumns, "l", "o.number AS number",
                        " JOIN orders o ON o.id = l.order_id"));
    exec(db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Sets every orders column except id, year and seq, which save() assigns itself.
void bindHead(Statement& s, const StoredOrder& o) {
  s.set("number", o.number);
  s.set("created", o.created);
  s.set("cdo", std::int64_t{o.cdo});
  s.set("user_id", o.userId);
  s.set("username", o.username);
  s.set("stock_id", std::int64_t{o.stockId});
  s.set("order_ref", o.orderRef);
  s.set("sales_note_type", std::int64_t{o.salesNoteType});
  s.set("sales_note", o.salesNote);
  s.set("shipping_note_type", std::int64_t{o.shippingNoteType});
  s.set("shipping_note", o.shippingNote);
  s.set("shipping_required", o.shippingRequired);
  s.set("shipping_date", o.shippingDate);
  s.set("base_price", o.basePrice);
  s.set("final_price", o.finalPrice);
  s.set("shipping_fee", o.shippingFee);
  s.set("packaging_fee", o.packagingFee);
  s.set("packaging_rate", o.packagingRate);
  s.set("items_qty_sum", std::int64_t{o.itemsQtySum});
  s.set("items_qty_whole", std::int64_t{o.itemsQtyWhole});
  s.set("wholeness_factor", o.wholenessFactor);
  s.set("budget_allowed", o.budgetAllowed);
  s.set("budget_applied", o.budgetApplied);
  s.set("price_calc_mode", std::int64_t{o.priceCalcMode});
  s.set("set_pre_order", o.setPreOrder);
  s.set("pre_order_id", o.preOrderId);
}

// Needs a query that selects every orders column, id included, by its plain name; the lines are
// left empty.
StoredOrder readHead(Statement& s) {
  StoredOrder o;
  o.id = s.integer("id");
  o.number = s.text("number");
  o.created = s.time("created");
  o.cdo = s.int32("cdo");
  o.userId = s.integer("user_id");
  o.username = s.text("username");
  o.stockId = s.int32("stock_id");
  o.orderRef = s.text("order_ref");
  o.salesNoteType = s.int32("sales_note_type");
  o.salesNote = s.text("sales_note");
  o.shippingNoteType = s.int32("shipping_note_type");
  o.shippingNote = s.text("shipping_note");
  o.shippingRequired = s.flag("shipping_required");
  o.shippingDate = s.time("shipping_date");
  o.basePrice = s.currency("base_price");
  o.finalPrice = s.currency("final_price");
  o.shippingFee = s.currency("shipping_fee");
  o.packagingFee = s.currency("packaging_fee");
  o.packagingRate = s.currency("packaging_rate");
  o.itemsQtySum = s.int32("items_qty_sum");
  o.itemsQtyWhole = s.int32("items_qty_whole");
  o.wholenessFactor = s.currency("wholeness_factor");
  o.budgetAllowed = s.currency("budget_allowed");
  o.budgetApplied = s.currency("budget_applied");
  o.priceCalcMode = s.int32("price_calc_mode");
  o.setPreOrder = s.flag("set_pre_order");
  o.preOrderId = s.integer("pre_order_id");
  return o;
}

// Sets every line column except order_id and line, which save() sets per line.
void bindLine(Statement& s, const StoredOrderLine& l) {
  const StoredPriceInfo& p = l.priceInfo;
  s.set("product_id", std::int64_t{l.productId});
  s.set("qty", l.qty);
  s.set("price", l.price);
  s.set("item_note", l.itemNote);
  s.set("limit_status", std::int64_t{l.limitStatus});
  s.set("price_info", l.hasPriceInfo);
  s.set("base_price", p.basePrice);
  s.set("sale_price", p.salePrice);
  s.set("final_price", p.finalPrice);
  s.set("budget_price", p.budgetPrice);
  s.set("price_group_id", std::int64_t{p.priceGroupId});
  s.set("price_calc_type", std::int64_t{p.priceCalcType});
  s.set("final_price_type", std::int64_t{p.finalPriceType});
  s.set("orig_final_price", p.origFinalPrice);
  s.set("is_budget_price", p.isBudgetPrice);
  s.set("packaging_fee", p.packagingFee);
  s.set("action_rid", p.actionRid);
  s.set("action_type", std::int64_t{p.actionType});
  s.set("action_flags", std::int64_t{p.actionFlags});
  s.set("common_flags", std::int64_t{p.commonFlags});
  s.set("discount_rid", p.discountRid);
  s.set("discount_flags", std::int64_t{p.discountFlags});
  s.set("base_discount_level", p.baseDiscountLevel);
  s.set("added_discount_level", p.addedDiscountLevel);
  s.set("price_checked", l.priceChecked);
  s.set("server_price", l.serverPrice);
  s.set("price_difference", l.priceDifference);
}

// order_id and line are selected but not read; the lines' order comes from the query's ORDER BY.
StoredOrderLine readLine(Statement& s) {
  StoredOrderLine l;
  l.productId = s.int32("product_id");
  l.qty = s.currency("qty");
  l.price = s.currency("price");
  l.itemNote = s.text("item_note");
  l.limitStatus = s.int32("limit_status");
  l.hasPriceInfo = s.flag("price_info");
  StoredPriceInfo& p = l.priceInfo;
  p.basePrice = s.currency("base_price");
  p.salePrice = s.currency("sale_price");
  p.finalPrice = s.currency("final_price");
  p.budgetPrice = s.currency("budget_price");
  p.priceGroupId = s.int32("price_group_id");
  p.priceCalcType = s.int32("price_calc_type");
  p.finalPriceType = s.int32("final_price_type");
  p.origFinalPrice = s.currency("orig_final_price");
  p.isBudgetPrice = s.flag("is_budget_price");
  p.packagingFee = s.currency("packaging_fee");
  p.actionRid = s.integer("action_rid");
  p.actionType = s.int32("action_type");
  p.actionFlags = s.int32("action_flags");
  p.commonFlags = s.int32("common_flags");
  p.discountRid = s.integer("discount_rid");
  p.discountFlags = s.int32("discount_flags");
  p.baseDiscountLevel = s.currency("base_discount_level");
  p.addedDiscountLevel = s.currency("added_discount_level");
  l.priceChecked = s.flag("price_checked");
  l.serverPrice = s.currency("server_price");
  l.priceDifference = s.currency("price_difference");
  return l;
}

// Creates the file 0600 when missing and narrows an existing one, before
// SQLite opens it (its journals take the database file's permissions).
void makePrivate(const std::filesystem::path& file) {
  // O_NOFOLLOW refuses a symbolic link at the path; fchmod then sets exactly 0600 also for a file
  // that existed with wider rights.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw OrderStoreError("order database " + file.string() + ": " + std::strerror(errno));
  const int rc = ::fchmod(fd, 0600);
  // errno is saved before close() can change it.
  const int error = errno;
  ::close(fd);
  if (rc != 0) throw OrderStoreError("order database " + file.string() + ": " + std::strerror(error));
}

} // namespace

OrderStore::OrderStore(const std::filesystem::path& file) {
  // Before sqlite3_open_v2, so SQLite never creates the file with its default permissions.
  makePrivate(file);
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open can still hand back a handle carrying the error message; a null handle means
    // no memory could be had.
    const std::string text = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw OrderStoreError("order database " + file.string() + ": " + text);
  }
  try {
    // Waits up to 5000 ms for a lock another connection holds (a sqlite3 session, say) instead of
    // failing at once.
    sqlite3_busy_timeout(db_, 5000);
    createSchema(db_);
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

OrderStore::~OrderStore() { sqlite3_close(db_); }

StoredOrder OrderStore::save(StoredOrder order) {
  std::lock_guard lock(mutex_);
  // The creation time is always set here, and the order's year comes from it, whatever the caller
  // passed in.
  order.created = DateTime::now();
  const int year = order.created.decode().year;
  // IMMEDIATE makes reading MAX(seq) and inserting one step for every connection to the file, not
  // only for threads behind this mutex.
  exec(db_, "BEGIN IMMEDIATE");
  try {
    std::int64_t seq = 1;
    {
      // With 41 orders in 2026 this gives 42 and the number "2026/0042"; the first order of a year
      // gets 1, "2026/0001".
      Statement s(db_, "SELECT COALESCE(MAX(seq), 0) + 1 FROM orders WHERE year = ?1");
      s.bind(1, std::int64_t{year});
      if (s.step()) seq = s.integerAt(0);
    }
    char number[32];
    // %04 pads to at least four digits; a sequence past 9999 simply grows wider, as in
    // "2026/12345".
    std::snprintf(number, sizeof number, "%04d/%04lld", year, static_cast<long long>(seq));
    order.number = number;
    {
      Statement s(db_, insertInto("orders", OrderColumns));
      s.set("year", std::int64_t{year});
      s.set("seq", seq);
      bindHead(s, order);
      s.step();
    }
    // The row id of the insert just made, used as order_id by every line below.
    order.id = sqlite3_last_insert_rowid(db_);
    Statement line(db_, insertInto("order_lines", LineColumns));
    // Lines are numbered from 1 in the order of the vector.
    std::int64_t n = 0;
    for (const StoredOrderLine& l : order.lines) {
      line.reset();
      line.set("order_id", order.id);
      line.set("line", ++n);
      bindLine(line, l);
      line.step();
    }
    exec(db_, "COMMIT");
  } catch (...) {
    // Undoes the head and any lines already written, so a failed save leaves no partial order; the
    // caller gets the exception and no number.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return order;
}

std::vector<StoredOrder> OrderStore::ordersOf(std::int32_t cdo) const {
  std::lock_guard lock(mutex_);
  // The subquery counts each order's lines without loading them; its alias is read back below.
  Statement s(db_, "SELECT " + columnList(OrderColumns, true) +
                      ", (SELECT COUNT(*) FROM order_lines WHERE order_id = orders.id) AS line_count"
                      " FROM orders WHERE cdo = :cdo ORDER BY id");
  s.set("cdo", std::int64_t{cdo});
  std::vector<StoredOrder> out;
  while (s.step()) {
    out.push_back(readHead(s));
    out.back().lineCount = s.int32("line_count");
  }
  return out;
}

std::optional<StoredOrder> OrderStore::find(std::int64_t id) const {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT " + columnList(OrderColumns, true) + " FROM orders WHERE id = :id");
  s.set("id", id);
  // No such id gives nullopt; otherwise the lines are read with a second query, in line order.
  if (!s.step()) return std::nullopt;
  StoredOrder o = readHead(s);
  Statement lines(db_, "SELECT " + columnList(LineColumns, true) + " FROM order_lines WHERE order_id = :id ORDER BY line");
  lines.set("id", id);
  while (lines.step()) o.lines.push_back(readLine(lines));
  return o;
}

} // namespace tonvel
