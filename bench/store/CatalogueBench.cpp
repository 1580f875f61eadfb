// The table store against SQLite in memory on a generated catalogue of
// 50,000 products and 200,000 sale items: saving and loading the encrypted
// product file, opening the whole catalogue, the offer and cart filters,
// re-sorting, key lookups, memory per product row. Each comparison ends as
// a line "ratio <name> <SQLite's time / ours>": above 1 means ours is faster;
// "ratio open_vs_decrypt" sets the opening against decrypting its files alone.

#include "CatalogueData.h"

#include "client/core/DataTables.h"
#include "common/AppPaths.h"
#include "crypto/DecryptedFile.h"
#include "crypto/EncryptedStream.h"
#include "crypto/TableKeys.h"
#include "store/TMemTable.h"
#include "store/catalogue/TTableSchema.h"
#include "store/catalogue/TableFile.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

namespace tonvel::bench {
namespace {

// Also the divisor for the per-row memory figures and the range of the random keys.
constexpr int Products = 50000;
// One expression text goes both to the table's SetFilter and into an SQLite WHERE clause, so it
// has to parse in both.
constexpr const char* OfferFilter =
    "((SKL_SBB > 0) AND NOT (Znacka IN (10)) OR (Znacka IN (1,2,3,4,5,9,11,12,15)))";

// Deleter that lets unique_ptr close the connection when the handle goes out of scope.
struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;

// Throws if the in-memory database cannot be opened; otherwise the returned handle owns the
// connection.
SqliteDb openMemoryDb() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) throw std::runtime_error("cannot open SQLite");
  return SqliteDb(db);
}

// Owns one prepared statement: it is prepared in the constructor and finalized in the destructor.
// Copying is deleted so that one statement is never finalized twice.
class Statement {
public:
  Statement(sqlite3* db, const std::string& sql) {
    // The error text names both SQLite's message and the SQL, so a bad filter or sort expression
    // shows which text failed.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in " + sql);
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return st_; }

private:
  sqlite3_stmt* st_ = nullptr;
};

Bytes serialize(sqlite3* db) {
  sqlite3_int64 size = 0;
  // With flags 0, SQLite returns a fresh copy allocated by SQLite, so it is copied into Bytes and
  // then freed with sqlite3_free.
  unsigned char* data = sqlite3_serialize(db, "main", &size, 0);
  Bytes out(data, data + size);
  sqlite3_free(data);
  return out;
}

SqliteDb deserialize(const Bytes& bytes) {
  SqliteDb db = openMemoryDb();
  // The buffer comes from sqlite3_malloc64 because FREEONCLOSE hands it to SQLite, which frees it
  // when the connection closes; RESIZEABLE lets the database grow past it.
  auto* buf = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), buf);
  // The database size and the buffer size are both the byte count, since the buffer holds exactly
  // the serialized image.
  if (sqlite3_deserialize(db.get(), "main", buf, static_cast<sqlite3_int64>(bytes.size()),
                          static_cast<sqlite3_int64>(bytes.size()),
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK)
    throw std::runtime_error("sqlite3_deserialize failed");
  return db;
}

// A file of the same rows in the order they were generated, which opening
// has to sort.
std::string unsortedFile(std::string_view fileName) {
  // Same path with a suffix, so the sorted file and the unsorted one sit side by side.
  return TDataTables::TableFileName(fileName) + ".unsorted";
}

// Everything the benchmarks share, built once.
struct Catalogue {
  std::filesystem::path home;
  TMemTable product, saleItem;
  SqliteDb productDb, saleItemDb;                    // one table each
  // Keyed by table file name; OpenCatalogueSqlite opens each entry, and LoadProductSqlite reads
  // the Product entry.
  std::map<std::string, std::string> sqliteFiles;    // file name -> encrypted serialized database
  // 4096 product keys; the lookups index them with i & 4095 so they cycle without a bounds check.
  std::vector<int> cisKeys;
  // Five-part keys in the column order of the sale item index: Cis, TypAkce, DatumDo, RID, Qty.
  std::vector<std::array<Variant, 5>> saleKeys;

  Catalogue() {
    BuildTableKeys(TONVEL_KEYS_FILE);
    // The process id in the folder name keeps runs started side by side from sharing files.
    home = std::filesystem::temp_directory_path() / ("tonvel-bench-" + std::to_string(getpid()));
    // Paths() is set before any table file name is derived, and both database folders are created
    // under it.
    Paths() = AppPaths::under(home.string());
    std::filesystem::create_directories(Paths().DBDir);
    std::filesystem::create_directories(Paths().LocalDBDir);
    // Only tables sent by the server are generated; each one is written both as our encrypted file
    // and as an encrypted serialized SQLite database, with the same password.
    for (const TTableSchema& s : TTableSchema::All()) {
      if (s.Origin != TTableOrigin::toServer) continue;
      TMemTable t;
      s.Build(t);
      GenerateTable(t, s.FileName, RowCountOf(s.FileName, Products), Products);
      // Files as the server writes them: rows in the default index's order.
      {
        TMemTable view;
        view.CloneCursor(t);
        view.SetIndexFieldNames(s.DefaultIndex);
        WriteFileAtomically(TDataTables::TableFileName(s.FileName), EncryptStream(view.SaveToBytesInIndexOrder(), s.Password()));
      }
      // The extra unsorted copy is made only for ProdSaleItem, the one table open_table_unsorted
      // reads.
      if (s.FileName == "ProdSaleItem") SaveTableFile(t, unsortedFile(s.FileName), s.Password());
      SqliteDb db = openMemoryDb();
      CopyToSqlite(t, db.get(), std::string(s.FileName), s.FileName == "Product" ? "Cis" : "");
      // Gives SQLite an index in the same five-column order the table store sorts sale items by,
      // which is also the column order of LookupSaleItemSqlite's comparison.
      if (s.FileName == "ProdSaleItem") Exec(db.get(), "CREATE INDEX ix ON ProdSaleItem (Cis, TypAkce, DatumDo, RID, Qty)");
      const std::string file = (home / ("sqlite-" + std::string(s.FileName))).string();
      WriteFileAtomically(file, EncryptStream(serialize(db.get()), s.Password()));
      sqliteFiles[std::string(s.FileName)] = file;
      // Only Product and ProdSaleItem keep a live connection for queries; every other database is
      // closed at the end of its iteration, once its file is written.
      if (s.FileName == "Product") productDb = std::move(db);
      if (s.FileName == "ProdSaleItem") saleItemDb = std::move(db);
    }
    // The shared tables are loaded back from the files just written, so lookups and filters run on
    // the rows as opening reads them.
    LoadTableFile(product, TDataTables::TableFileName("Product"), tableKey("ProductKey"));
    LoadTableFile(saleItem, TDataTables::TableFileName("ProdSaleItem"), tableKey("ProdSaleKey"));
    product.SetIndexFieldNames("Cis");
    saleItem.SetIndexFieldNames("Cis;TypAkce;DatumDo;RID;Qty");

    std::mt19937 rng(7);
    // The fixed seed gives the same keys on every run. Each key is 100000 plus three times a
    // number below Products; for example, a draw of 2 gives 100006.
    for (int i = 0; i < 4096; ++i) cisKeys.push_back(100000 + static_cast<int>(rng() % Products) * 3);
    static constexpr int Types[] = {1, 2, 3, 4, 5, 30, 60};
    // RID and Qty are zero and the date is fixed, so a nearest search lands on the first row of
    // that Cis and type at or after that date.
    for (int i = 0; i < 4096; ++i)
      saleKeys.push_back({Variant(100000 + static_cast<int>(rng() % Products) * 3), Variant(Types[rng() % 7]),
                          Variant(DateTime::encode(2025, 3, 1)), Variant(0), Variant(0)});
  }
  ~Catalogue() {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
};

// Built on first use and destroyed at exit, which removes the home folder; main calls it before
// timing anything.
Catalogue& data() {
  static Catalogue c;
  return c;
}

// ------------------------------------------------------------ save and load

void SaveProductOurs(benchmark::State& state) {
  Catalogue& c = data();
  // Saves into a file of its own, so the Product file that the load and open benchmarks read stays
  // unchanged.
  const std::string file = (c.home / "save-ours").string();
  for (auto _ : state) SaveTableFile(c.product, file, tableKey("ProductKey"));
}

void SaveProductSqlite(benchmark::State& state) {
  Catalogue& c = data();
  const std::string file = (c.home / "save-sqlite").string();
  // SQLite's save is measured as serialize, encrypt and write, the same steps its files were made
  // with.
  for (auto _ : state) WriteFileAtomically(file, EncryptStream(serialize(c.productDb.get()), tableKey("ProductKey")));
}

void LoadProductOurs(benchmark::State& state) {
  const std::string file = TDataTables::TableFileName("Product");
  for (auto _ : state) {
    TMemTable t;
    LoadTableFile(t, file, tableKey("ProductKey"));
    benchmark::DoNotOptimize(t.RecordCount());
  }
}

void LoadProductSqlite(benchmark::State& state) {
  const std::string file = data().sqliteFiles.at("Product");
  for (auto _ : state) {
    // Decrypt, then deserialize into a new connection that closes when db leaves scope.
    SqliteDb db = deserialize(DecryptStream(ReadFileBytes(file), tableKey("ProductKey")));
    benchmark::DoNotOptimize(db.get());
  }
}

// ------------------------------------------------------------ whole catalogue

void OpenCatalogueOurs(benchmark::State& state) {
  // Called only to make sure the files exist before TDataTables opens them.
  data();
  for (auto _ : state) {
    TDataTables tables;
    tables.OpenDataTables();
    benchmark::DoNotOptimize(tables.vtProduct.RecordCount());
  }
}

void OpenCatalogueSqlite(benchmark::State& state) {
  Catalogue& c = data();
  for (auto _ : state) {
    std::vector<SqliteDb> dbs;
    // Each file is decrypted with its own table's password, looked up by the map key.
    for (const auto& [name, file] : c.sqliteFiles)
      dbs.push_back(deserialize(DecryptStream(ReadFileBytes(file), TTableSchema::Get(name).Password())));
    benchmark::DoNotOptimize(dbs.data());
  }
}

// Only reading and decrypting the files the catalogue opens, as opening
// reads them: the floor any opening stands on.
void DecryptCatalogue(benchmark::State& state) {
  data();
  for (auto _ : state) {
    size_t bytes = 0;
    for (const TTableSchema& s : TTableSchema::All())
      if (s.Origin == TTableOrigin::toServer)
        bytes += DecryptFile(TDataTables::TableFileName(s.FileName), s.Password()).payload().size();
    benchmark::DoNotOptimize(bytes);
  }
}

// The same through a whole-file read into a cleared buffer and a decrypted
// copy of it: what the floor was before opening read files the way above.
void DecryptCatalogueByCopy(benchmark::State& state) {
  data();
  for (auto _ : state) {
    // Summing payload sizes gives each decrypt a result to keep, so it is not optimized away.
    size_t bytes = 0;
    for (const TTableSchema& s : TTableSchema::All())
      if (s.Origin == TTableOrigin::toServer)
        bytes += DecryptStream(ReadFileBytes(TDataTables::TableFileName(s.FileName)), s.Password()).size();
    benchmark::DoNotOptimize(bytes);
  }
}

// One table through the whole opening pattern (decrypt, load, default
// index, first record): where the catalogue's opening time goes.
void OpenTableOurs(benchmark::State& state, std::string fileName, bool sorted) {
  data();
  const TTableSchema& schema = TTableSchema::Get(fileName);
  // sorted picks the server-ordered file; otherwise the generated-order copy, whose opening has to
  // sort.
  const std::string file = sorted ? TDataTables::TableFileName(fileName) : unsortedFile(fileName);
  for (auto _ : state) {
    TMemTable t;
    OpenTableFile(t, schema, file, schema.Password(), TGridLayout::glNone);
    benchmark::DoNotOptimize(t.RecordCount());
  }
}

// One table decrypted and loaded, nothing more: the table engine's share
// of open_table.
void LoadTableOurs(benchmark::State& state, std::string fileName) {
  data();
  const TTableSchema& schema = TTableSchema::Get(fileName);
  const std::string file = TDataTables::TableFileName(fileName);
  for (auto _ : state) {
    TMemTable t;
    LoadTableFile(t, file, schema.Password());
    benchmark::DoNotOptimize(t.RecordCount());
  }
}

// ------------------------------------------------------------ filters

void FilterOurs(benchmark::State& state, const char* expression) {
  Catalogue& c = data();
  // A cloned cursor, so setting a filter here leaves the shared product table's position and
  // filter as they were.
  TMemTable view;
  view.CloneCursor(c.product);
  TField& cis = view.FieldByName("Cis");
  for (auto _ : state) {
    // Turning filtering off before setting the expression makes each iteration apply the filter
    // anew.
    view.SetFiltered(false);
    view.SetFilter(expression);
    int64_t sum = 0;
    view.First();
    while (view.DoNext()) sum += cis.AsInteger();
    benchmark::DoNotOptimize(sum);
  }
}

void FilterSqlite(benchmark::State& state, const char* expression) {
  Catalogue& c = data();
  // Prepared once outside the loop; each iteration steps to the last row and resets, so only
  // execution is timed.
  Statement st(c.productDb.get(), std::string("SELECT Cis FROM Product WHERE ") + expression + " ORDER BY Cis");
  for (auto _ : state) {
    int64_t sum = 0;
    while (sqlite3_step(st.get()) == SQLITE_ROW) sum += sqlite3_column_int(st.get(), 0);
    sqlite3_reset(st.get());
    benchmark::DoNotOptimize(sum);
  }
}

// ------------------------------------------------------------ sorting

void SortOurs(benchmark::State& state, const char* field) {
  Catalogue& c = data();
  TMemTable view;
  view.CloneCursor(c.product);
  TField& cis = view.FieldByName("Cis");
  for (auto _ : state) {
    // The Cis order is restored untimed, so each timed sort starts from the same order rather than
    // from the previous result.
    state.PauseTiming();
    view.SetIndexFieldNames("Cis");
    view.First();
    state.ResumeTiming();
    view.SetIndexFieldNames(field);
    int64_t sum = 0;
    view.First();
    while (view.DoNext()) sum += cis.AsInteger();
    benchmark::DoNotOptimize(sum);
  }
}

void SortSqlite(benchmark::State& state, const char* field) {
  Catalogue& c = data();
  Statement st(c.productDb.get(), std::string("SELECT Cis FROM Product ORDER BY ") + field);
  for (auto _ : state) {
    int64_t sum = 0;
    while (sqlite3_step(st.get()) == SQLITE_ROW) sum += sqlite3_column_int(st.get(), 0);
    sqlite3_reset(st.get());
    benchmark::DoNotOptimize(sum);
  }
}

// ------------------------------------------------------------ key lookups

void LookupCisOurs(benchmark::State& state) {
  Catalogue& c = data();
  TField& naz = c.product.FieldByName("CenaV1");
  size_t i = 0;
  for (auto _ : state) {
    // i & 4095 cycles through the 4096 prepared keys.
    const bool found = c.product.FindKey({Variant(c.cisKeys[i++ & 4095])});
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(naz.AsCurrency());
  }
}

void LookupCisSqlite(benchmark::State& state) {
  Catalogue& c = data();
  Statement st(c.productDb.get(), "SELECT CenaV1 FROM Product WHERE Cis = ?");
  size_t i = 0;
  for (auto _ : state) {
    sqlite3_bind_int(st.get(), 1, c.cisKeys[i++ & 4095]);
    const bool found = sqlite3_step(st.get()) == SQLITE_ROW;
    // The column is read only when a row came back.
    benchmark::DoNotOptimize(found ? sqlite3_column_int64(st.get(), 0) : 0);
    sqlite3_reset(st.get());
  }
}

void LookupSaleItemOurs(benchmark::State& state) {
  Catalogue& c = data();
  TField& rid = c.saleItem.FieldByName("RID");
  size_t i = 0;
  for (auto _ : state) {
    const auto& k = c.saleKeys[i++ & 4095];
    // Positions on the first row at or after the key; Eof means no such row, and 0 is used.
    c.saleItem.FindNearest({k[0], k[1], k[2], k[3], k[4]});
    benchmark::DoNotOptimize(c.saleItem.Eof() ? 0 : rid.AsLargeInt());
  }
}

void LookupSaleItemSqlite(benchmark::State& state) {
  Catalogue& c = data();
  // The row-value comparison, the ORDER BY and LIMIT 1 return the first row at or after the key,
  // the same row FindNearest lands on.
  Statement st(c.saleItemDb.get(),
               "SELECT RID FROM ProdSaleItem WHERE (Cis, TypAkce, DatumDo, RID, Qty) >= (?, ?, ?, ?, ?) "
               "ORDER BY Cis, TypAkce, DatumDo, RID, Qty LIMIT 1");
  size_t i = 0;
  for (auto _ : state) {
    const auto& k = c.saleKeys[i++ & 4095];
    sqlite3_bind_int64(st.get(), 1, k[0].asInt());
    sqlite3_bind_int64(st.get(), 2, k[1].asInt());
    // The date goes in as its day count, a double.
    sqlite3_bind_double(st.get(), 3, k[2].asDateTime().days());
    // RID and Qty are zero in every key, so they are bound as constants.
    sqlite3_bind_int64(st.get(), 4, 0);
    sqlite3_bind_int64(st.get(), 5, 0);
    const bool found = sqlite3_step(st.get()) == SQLITE_ROW;
    benchmark::DoNotOptimize(found ? sqlite3_column_int64(st.get(), 0) : 0);
    sqlite3_reset(st.get());
  }
}

// ------------------------------------------------------------ memory

double oursBytesPerProduct() {
  Catalogue& c = data();
  // Decrypted before the first reading, so the plaintext buffer is not counted as table memory.
  const Bytes plain = DecryptStream(ReadFileBytes(TDataTables::TableFileName("Product")), tableKey("ProductKey"));
  malloc_trim(0);
  // uordblks is the heap in use, so the difference is what loading, indexing and the first view
  // allocated. For example, 20,000,000 bytes over 50,000 products gives 400 per row.
  const size_t before = mallinfo2().uordblks;
  auto t = std::make_unique<TMemTable>();
  t->LoadFromBytes(plain);
  t->SetIndexFieldNames("Cis");
  t->First();
  benchmark::DoNotOptimize(t->RecordCount());  // builds the view First leaves to its first use
  const size_t after = mallinfo2().uordblks;
  (void)c;
  return static_cast<double>(after - before) / Products;
}

double sqliteBytesPerProduct() {
  Catalogue& c = data();
  // SQLite's own allocation counter, read while db is still open, so the difference is the new
  // database with its rows and key.
  const sqlite3_int64 before = sqlite3_memory_used();
  SqliteDb db = openMemoryDb();
  // The shared product table is put in Cis order first, so the rows are copied in key order.
  c.product.SetIndexFieldNames("Cis");
  CopyToSqlite(c.product, db.get(), "Product", "Cis");
  const sqlite3_int64 after = sqlite3_memory_used();
  return static_cast<double>(after - before) / Products;
}

// Collects the measured time of every run for the ratio lines.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
  // Benchmark name to the time of one iteration, in nanoseconds.
  std::map<std::string, double> nanoseconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Only iteration runs are kept, so aggregate rows (mean, median) are skipped; with repetitions
    // the last run of a name wins.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration)
        nanoseconds[r.benchmark_name()] = r.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                          benchmark::GetTimeUnitMultiplier(r.time_unit);
  }
};

} // namespace
} // namespace tonvel::bench

int main(int argc, char** argv) {
  using namespace tonvel::bench;
  namespace bm = benchmark;
  // These names must match the ones given to pair; a name with either half missing prints no
  // ratio.
  const std::vector<std::string> comparisons = {
      "save_product",   "load_product",  "open_catalogue", "offer_filter", "cart_filter",
      "sort_naz",       "sort_zkr2",     "lookup_cis",     "lookup_sale_item"};
  // Registers name/ours and name/sqlite, the two entries the ratio loop looks up.
  auto pair = [](const std::string& name, auto ours, auto sqlite, bm::TimeUnit unit) {
    bm::RegisterBenchmark((name + "/ours").c_str(), ours)->Unit(unit);
    bm::RegisterBenchmark((name + "/sqlite").c_str(), sqlite)->Unit(unit);
  };
  pair("save_product", SaveProductOurs, SaveProductSqlite, bm::kMillisecond);
  pair("load_product", LoadProductOurs, LoadProductSqlite, bm::kMillisecond);
  pair("open_catalogue", OpenCatalogueOurs, OpenCatalogueSqlite, bm::kMillisecond);
  bm::RegisterBenchmark("decrypt_catalogue", DecryptCatalogue)->Unit(bm::kMillisecond);
  bm::RegisterBenchmark("decrypt_catalogue_by_copy", DecryptCatalogueByCopy)->Unit(bm::kMillisecond);
  // One open_table and one load_table entry for each server table, so the two can be set side by
  // side per table.
  for (const auto& schema : tonvel::TTableSchema::All())
    if (schema.Origin == tonvel::TTableOrigin::toServer) {
      const std::string name(schema.FileName);
      bm::RegisterBenchmark(("open_table/" + name).c_str(), [name](bm::State& s) { OpenTableOurs(s, name, true); })
          ->Unit(bm::kMillisecond);
      bm::RegisterBenchmark(("load_table/" + name).c_str(), [name](bm::State& s) { LoadTableOurs(s, name); })
          ->Unit(bm::kMillisecond);
    }
  bm::RegisterBenchmark("open_table_unsorted/ProdSaleItem", [](bm::State& s) { OpenTableOurs(s, "ProdSaleItem", false); })
      ->Unit(bm::kMillisecond);
  pair("offer_filter", [](bm::State& s) { FilterOurs(s, OfferFilter); },
       [](bm::State& s) { FilterSqlite(s, OfferFilter); }, bm::kMillisecond);
  pair("cart_filter", [](bm::State& s) { FilterOurs(s, "Mnoz > 0"); },
       [](bm::State& s) { FilterSqlite(s, "Mnoz > 0"); }, bm::kMillisecond);
  pair("sort_naz", [](bm::State& s) { SortOurs(s, "Naz"); }, [](bm::State& s) { SortSqlite(s, "Naz"); },
       bm::kMillisecond);
  pair("sort_zkr2", [](bm::State& s) { SortOurs(s, "Zkr2"); }, [](bm::State& s) { SortSqlite(s, "Zkr2"); },
       bm::kMillisecond);
  pair("lookup_cis", LookupCisOurs, LookupCisSqlite, bm::kNanosecond);
  pair("lookup_sale_item", LookupSaleItemOurs, LookupSaleItemSqlite, bm::kNanosecond);

  bm::Initialize(&argc, argv);
  // Any flag the library did not take ends the run with exit code 1.
  if (bm::ReportUnrecognizedArguments(argc, argv)) return 1;
  data();  // generate before timing anything
  CollectingReporter reporter;
  bm::RunSpecifiedBenchmarks(&reporter);

  std::printf("\n");
  for (const std::string& name : comparisons) {
    const auto ours = reporter.nanoseconds.find(name + "/ours");
    const auto sqlite = reporter.nanoseconds.find(name + "/sqlite");
    // Skipped when a filter left out either half, or when our time is zero, so there is no
    // division by zero.
    if (ours == reporter.nanoseconds.end() || sqlite == reporter.nanoseconds.end() || ours->second <= 0) continue;
    // The ratio is SQLite's time over ours; for example, 30 ms against 10 ms prints 3.000.
    std::printf("ratio %s %.3f\n", name.c_str(), sqlite->second / ours->second);
  }
  // Decrypting alone against the whole opening: 1 would be opening at the
  // cost of decryption, 0.33 opening in three times that.
  const auto open = reporter.nanoseconds.find("open_catalogue/ours");
  const auto decrypt = reporter.nanoseconds.find("decrypt_catalogue");
  if (open != reporter.nanoseconds.end() && decrypt != reporter.nanoseconds.end() && open->second > 0)
    std::printf("ratio open_vs_decrypt %.3f\n", decrypt->second / open->second);
  const auto byCopy = reporter.nanoseconds.find("decrypt_catalogue_by_copy");
  if (open != reporter.nanoseconds.end() && byCopy != reporter.nanoseconds.end() && open->second > 0)
    std::printf("ratio open_vs_decrypt_by_copy %.3f\n", byCopy->second / open->second);
  // Memory is measured after all timed runs, so its allocations do not disturb them.
  const double oursBytes = oursBytesPerProduct();
  const double sqliteBytes = sqliteBytesPerProduct();
  // The ratio is SQLite's bytes per row over ours, so above 1 means our rows take less memory.
  std::printf("ratio memory_per_product_row %.3f\n", sqliteBytes / oursBytes);
  std::printf("bytes_per_product_row ours %.0f sqlite %.0f\n", oursBytes, sqliteBytes);
  bm::Shutdown();
  return 0;
}
