/*
 * Fills catalogue memory tables with generated rows and copies a table into SQLite. GenerateTable
 * seeds one Gen from the hash of the file name, so each table draws its own sequence. It appends
 * every row inside one batch: Product and ProdSaleItem are filled field by field, and any other
 * table by field type. Products are numbered 100000 + 3 × index, and the "Cis" references in other
 * tables draw from the same numbers, so they land on real products when Product has `products`
 * rows. CopyToSqlite builds a table from the field list and inserts all rows in one transaction
 * through a single prepared statement.
 */
#include "CatalogueData.h"

#include "store/TCustomMemTable.h"
#include "store/catalogue/TTableSchema.h"

#include <array>
#include <random>
#include <stdexcept>

namespace tonvel::bench {

namespace {

// Gen::words picks indexes 0..15, which must stay within this table's 16 entries.
constexpr std::array<std::string_view, 16> Words = {
    "Farba", "Lak", "Lazúra", "Riedidlo", "Email", "fasádna", "vnútorná", "biela",
    "čierna", "žltá", "modrá", "červená", "lesklá", "matná", "základná", "vrchná"};
// fillGeneric picks indexes 0..7 here, matching the 8 entries.
constexpr std::array<std::string_view, 8> Units = {"ks", "kg", "l", "bal", "m", "sada", "krab", "pal"};

class Gen {
public:
  explicit Gen(uint32_t seed) : rng_(seed) {}
  // Both bounds are inclusive, so between(0, 99) has 100 outcomes.
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // chance(1) is true only when the draw is 0, one row in a hundred.
  bool chance(int percent) { return between(0, 99) < percent; }
  Currency money(int loUnits, int hiUnits) {
    // The draw is whole hundredths, and the factor of 100 turns it into the ten-thousandths of the
    // raw value. For example, money(1, 300) draws 100..30000 and gives raw 10000..3000000, which
    // is 1.00 to 300.00.
    return Currency::fromRaw(static_cast<int64_t>(between(loUnits * 100, hiUnits * 100)) * 100);
  }
  std::string words(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (i) s += ' ';
      s += Words[static_cast<size_t>(between(0, 15))];
    }
    return s;
  }
  std::string code() {
    std::string s;
    s += static_cast<char>('A' + between(0, 25));
    s += static_cast<char>('A' + between(0, 25));
    s += '-';
    // Gives codes such as two capitals, a dash and 4 or 5 digits.
    s += std::to_string(between(1000, 99999));
    return s;
  }

private:
  std::mt19937 rng_;
};

// Offsets count days from one fixed base day, so negative offsets give earlier days.
DateTime day(int offset) { return DateTime::encode(2025, 1, 1).addDays(offset); }

void fillProduct(TCustomMemTable& t, Gen& g, int i) {
  auto set = [&](std::string_view f, int v) { t.FieldByName(f).SetAsInteger(v); };
  auto money = [&](std::string_view f, Currency v) { t.FieldByName(f).SetAsCurrency(v); };
  auto flag = [&](std::string_view f, bool v) { t.FieldByName(f).SetAsBoolean(v); };
  set("Cis", 100000 + i * 3);
  set("CDo", g.between(1, 200));
  set("Kod", g.between(1, 99999));
  set("Druh", g.between(1, 20));
  set("Znacka", g.between(1, 15));
  set("Skupina", g.between(1, 300));
  set("Baleni", g.between(1, 12));
  set("Paleta", g.between(50, 500));
  set("Flagy", g.between(0, 1 << 23));
  t.FieldByName("Naz").SetAsString(g.words(g.between(3, 6)) + " " + std::to_string(g.between(1, 25)) + " l");
  t.FieldByName("Zkr1").SetAsString(g.code());
  t.FieldByName("Zkr2").SetAsString(g.code());
  money("Hmotnost", g.money(0, 30));
  money("DPH", Currency::fromInt(20));
  // "Mnoz" is given a value in only about 1% of rows and is otherwise left as Append leaves it.
  if (g.chance(1)) money("Mnoz", Currency::fromInt(g.between(1, 40)));
  money("CenaV1", g.money(1, 300));
  money("CenaV3", g.money(1, 250));
  money("CenaV12", g.money(1, 400));
  money("CenaV13", g.money(1, 350));
  money("CenaMin", g.money(1, 100));
  money("CenaSPD", g.money(1, 300));
  flag("FlagNewP", g.chance(5));
  flag("FlagVypr", g.chance(3));
  flag("FlagFZor", g.chance(10));
  flag("FlagFDen", g.chance(5));
  flag("FlagTelO", g.chance(2));
  flag("VyprSKL_SBB", g.chance(3));
  set("SKL_SBB", g.chance(40) ? 0 : g.between(1, 500));
}

void fillSaleItem(TCustomMemTable& t, Gen& g, int i, int products) {
  // Seven entries, matching the index range 0..6 drawn below.
  static constexpr int Types[] = {1, 2, 3, 4, 5, 30, 60};
  // Groups one hundred items per sale: indexes 0..99 get RID 1, and 250 gets 3.
  t.FieldByName("RID").SetAsLargeInt(1 + i / 100);
  // Needs products of at least 1, because the draw range is 0..products-1.
  t.FieldByName("Cis").SetAsInteger(100000 + g.between(0, products - 1) * 3);
  t.FieldByName("CDo").SetAsInteger(g.chance(90) ? 0 : g.between(1, 5000));
  t.FieldByName("CSkl").SetAsInteger(g.chance(80) ? 0 : 10);
  t.FieldByName("Qty").SetAsInteger(g.chance(70) ? 0 : g.between(1, 50));
  t.FieldByName("Price").SetAsCurrency(g.money(1, 300));
  t.FieldByName("TypAkce").SetAsInteger(Types[g.between(0, 6)]);
  t.FieldByName("SlevaCDS").SetAsInteger(g.chance(50) ? 0 : 201);
  // A default Currency in 80% of rows, otherwise 50.00 to 500.00.
  t.FieldByName("MinValue").SetAsCurrency(g.chance(80) ? Currency() : g.money(50, 500));
  t.FieldByName("IsSleva").SetAsBoolean(g.chance(20));
  t.FieldByName("IsFinal").SetAsBoolean(g.chance(10));
  const int from = g.between(-200, 100);
  t.FieldByName("DatumOd").SetAsDateTime(day(from));
  // DatumDo always lies 7 to 180 days after DatumOd.
  t.FieldByName("DatumDo").SetAsDateTime(day(from + g.between(7, 180)));
}

// Any other table: every field a value of its type.
void fillGeneric(TCustomMemTable& t, Gen& g, int i, int products) {
  for (int c = 0; c < t.FieldCount(); ++c) {
    TField& f = t.Fields(c);
    // Only stored data fields are filled.
    if (f.FieldKind() != fkData) continue;
    const std::string& n = f.FieldName();
    switch (f.DataType()) {
    // EAN is 13 digits and unique per row index.
    case ftString: f.SetAsString(n == "UnitZkr" ? std::string(Units[static_cast<size_t>(g.between(0, 7))])
                                 : n == "EAN"   ? std::to_string(8580000000000LL + i)
                                                : g.words(g.between(1, 4)));
      break;
    case ftBoolean: f.SetAsBoolean(g.chance(20)); break;
    case ftFloat: f.SetAsFloat(g.between(1, 1000) / 10.0); break;
    case ftCurrency: f.SetAsCurrency(g.money(1, 200)); break;
    case ftDate: case ftDateTime: f.SetAsDateTime(day(g.between(-100, 100))); break;
    // Auto-increment fields are left for the table to number.
    case ftAutoInc: break;
    // A generic RID groups ten rows per parent.
    case ftLargeint: f.SetAsLargeInt(n == "RID" ? 1 + i / 10 : g.between(1, 100000)); break;
    // All other types, integers among them, take an integer; "Cis" points at a product number as
    // in fillSaleItem.
    default: f.SetAsInteger(n == "Cis" ? 100000 + g.between(0, products - 1) * 3 : g.between(0, 30)); break;
    }
  }
}

} // namespace

// With 50000 products, ProdSaleItem gets 200000 rows, Barcode 60000, AltUnit 16666, ProdText 1000
// and ProdSale 2000.
int RowCountOf(std::string_view fileName, int products) {
  if (fileName == "Product") return products;
  if (fileName == "ProdSaleItem") return products * 4;
  if (fileName == "Barcode") return products + products / 5;
  if (fileName == "AltUnit") return products / 3;
  if (fileName == "ProdText") return products / 50;
  if (fileName == "ProdSale") return products / 25;
  if (fileName == "Supplier") return 200;
  if (fileName == "ActionSetItem" || fileName == "GoodsFreeItem") return 2000;
  if (fileName == "ActionSetSale" || fileName == "GoodsFreeGift") return 200;
  return 50;
}

void GenerateTable(TCustomMemTable& table, std::string_view fileName, int rows, int products) {
  Gen g(static_cast<uint32_t>(std::hash<std::string_view>()(fileName)));
  table.BeginBatch();
  for (int i = 0; i < rows; ++i) {
    // Each row is one Append, filled, then one Post.
    table.Append();
    if (fileName == "Product") fillProduct(table, g, i);
    else if (fileName == "ProdSaleItem") fillSaleItem(table, g, i, products);
    else fillGeneric(table, g, i, products);
    table.Post();
  }
  table.EndBatch();
}

void Exec(sqlite3* db, const std::string& sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    // sqlite3_exec may leave msg null.
    std::string text = msg ? msg : "unknown error";
    sqlite3_free(msg);
    throw std::runtime_error("SQLite: " + text + " in " + sql);
  }
}

void CopyToSqlite(TCustomMemTable& table, sqlite3* db, const std::string& name, std::string_view primaryKey) {
  // Names are double-quoted so that field and table names are taken as identifiers.
  std::string create = "CREATE TABLE \"" + name + "\" (", insert = "INSERT INTO \"" + name + "\" VALUES (";
  for (int c = 0; c < table.FieldCount(); ++c) {
    const TField& f = table.Fields(c);
    const char* type = "INTEGER";
    // Currency, boolean and all integer types stay INTEGER, matching the binds below.
    if (f.DataType() == ftString || f.DataType() == ftMemo) type = "TEXT";
    else if (f.DataType() == ftFloat || f.DataType() == ftDate || f.DataType() == ftDateTime) type = "REAL";
    if (c) create += ", ";
    create.append("\"").append(f.FieldName()).append("\" ").append(type);
    if (f.FieldName() == primaryKey) create += " PRIMARY KEY";
    insert += c ? ", ?" : "?";
  }
  Exec(db, create + ")");
  // One transaction around all inserts, committed after the last row.
  Exec(db, "BEGIN");
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  table.First();
  while (table.DoNext()) {
    for (int c = 0; c < table.FieldCount(); ++c) {
      const TField& f = table.Fields(c);
      // SQLite parameters are numbered from 1.
      const int p = c + 1;
      if (f.IsNull()) {
        sqlite3_bind_null(st, p);
        continue;
      }
      switch (f.DataType()) {
      case ftString: case ftMemo: {
        const std::string s = f.AsString();
        // SQLITE_TRANSIENT makes SQLite copy the text, since `s` is gone after this block.
        sqlite3_bind_text(st, p, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
      }
      case ftFloat: sqlite3_bind_double(st, p, f.AsFloat()); break;
      // Dates are stored as the day count, as REAL.
      case ftDate: case ftDateTime: sqlite3_bind_double(st, p, f.AsDateTime().days()); break;
      // Money is stored as its raw ten-thousandths.
      case ftCurrency: sqlite3_bind_int64(st, p, f.AsCurrency().raw()); break;
      case ftBoolean: sqlite3_bind_int(st, p, f.AsBoolean() ? 1 : 0); break;
      default: sqlite3_bind_int64(st, p, f.AsLargeInt()); break;
      }
    }
    if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    // Reset lets the same statement run for the next row. Every parameter is bound again on each
    // row.
    sqlite3_reset(st);
  }
  // The statement is finalized before COMMIT.
  sqlite3_finalize(st);
  Exec(db, "COMMIT");
}

} // namespace tonvel::bench
