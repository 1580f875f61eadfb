// The goods window on a 100,000-product catalogue priced for the demo
// customer, on the offscreen platform: opening it (filter applied, totals,
// first screen painted), then typing searches of four letters into the
// search edit, half of them name starts under the sort by name and half
// code starts under the sort by code, each timed from the first key to the
// grid's first screen painted at the row found (goods_search_ms, its p90);
// goods_paint_ms is drawing that screen alone.
//
// The same searches, keystroke by keystroke, against SQLite's FTS5 with
// the trigram tokenizer over the same rows (the first row in name or code
// order whose name or code starts with what has been typed), and against
// the table engine's own search alone: "ratio goods_search_vs_fts5" is
// FTS5's time over the engine's, above 1 when ours is faster.

#include "../client/DemoCatalogue.h"
#include "../support/BenchRun.h"
#include "../support/Percentile.h"
#include "ui/goods/GoodsWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/widgets/DataGrid.h"

#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace tonvel::bench {
namespace {

constexpr int Products = 100000;
constexpr int SearchesPerKey = 30;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Paints the grid's visible rows now, as a frame of the screen would.
void Paint(DataGrid& grid) {
  QCoreApplication::processEvents();
  (void)grid.viewport()->grab();
}

struct Search {
  TSearchBy by;
  const char* field;  // the product field searched
  std::string typed;
};

// Four-character starts of `field` (letters and digits, as typed into the
// upper-case search edit) of rows spread over the catalogue.
void AddSearches(TMemTable& t, TSearchBy by, const char* field, std::vector<Search>& searches) {
  TField& f = t.FieldByName(field);
  const int rows = t.RecordCount();
  for (int i = 0; i < SearchesPerKey; ++i) {
    t.First();
    t.MoveBy(static_cast<int>((static_cast<int64_t>(i) * 7919) % rows));
    std::string typed;
    for (char c : f.AsString())
      if (static_cast<unsigned char>(c) < 0x80 && c != ' ' && typed.size() < 4)
        typed += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    searches.push_back({by, field, typed});
  }
}

// ---------------------------------------------------------------- FTS5

struct Fts5 {
  sqlite3* db = nullptr;
  sqlite3_stmt* byName = nullptr;
  sqlite3_stmt* byCode = nullptr;

  explicit Fts5(TMemTable& products) {
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) throw std::runtime_error("cannot open SQLite");
    exec("CREATE VIRTUAL TABLE goods USING fts5(Naz, Zkr2, tokenize='trigram')");
    exec("BEGIN");
    sqlite3_stmt* insert = prepare("INSERT INTO goods (rowid, Naz, Zkr2) VALUES (?, ?, ?)");
    TField& cis = products.FieldByName("Cis");
    TField& naz = products.FieldByName("Naz");
    TField& zkr2 = products.FieldByName("Zkr2");
    for (products.First(); !products.Eof(); products.Next()) {
      const std::string name = naz.AsString(), code = zkr2.AsString();
      sqlite3_bind_int(insert, 1, cis.AsInteger());
      sqlite3_bind_text(insert, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec("COMMIT");
    byName = prepare("SELECT rowid FROM goods WHERE Naz LIKE ?1 ORDER BY Naz LIMIT 1");
    byCode = prepare("SELECT rowid FROM goods WHERE Zkr2 LIKE ?1 ORDER BY Zkr2 LIMIT 1");
  }
  ~Fts5() {
    sqlite3_finalize(byName);
    sqlite3_finalize(byCode);
    sqlite3_close(db);
  }

  // The first row in order whose field starts with `typed`; 0 for none.
  int64_t find(const Search& s, const std::string& typed) {
    sqlite3_stmt* st = s.by == SearchByNaz ? byName : byCode;
    const std::string pattern = typed + "%";
    sqlite3_bind_text(st, 1, pattern.c_str(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
    const int64_t found = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    return found;
  }

private:
  void exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    return st;
  }
};

// Each search keystroke by keystroke, as the customer types it: the time of
// every whole search.
template <class Find>
std::vector<double> TimeKeystrokes(const std::vector<Search>& searches, Find find) {
  std::vector<double> times;
  int64_t sum = 0;
  for (const Search& s : searches) {
    const Clock::time_point start = Clock::now();
    for (size_t n = 1; n <= s.typed.size(); ++n) sum += find(s, s.typed.substr(0, n));
    times.push_back(Milliseconds(Clock::now() - start));
  }
  if (sum == 42) std::printf(" ");  // keeps the searches from being optimised away
  return times;
}

double Sum(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}

int Run() {
  DemoDatasetOptions options;
  options.ProductCount = Products;
  DemoCatalogue catalogue(options);
  TMainDM& dm = *catalogue.dm;

  std::vector<Search> searches;
  AddSearches(dm.vtProductLink, SearchByNaz, "Naz", searches);
  AddSearches(dm.vtProductLink, SearchByZkr2, "Zkr2", searches);

  MainWindow main(dm, CommandLine{});
  const Clock::time_point openStart = Clock::now();
  GoodsWindow goods(dm, main);
  goods.resize(1280, 760);
  goods.FormShow();
  goods.show();
  if (!QTest::qWaitForWindowExposed(&goods)) return 1;
  DataGrid& grid = *goods.productGrid();
  Paint(grid);
  const double open = Milliseconds(Clock::now() - openStart);

  auto* edit = goods.findChild<QLineEdit*>("eSearchZbo");
  auto* sort = goods.findChild<QComboBox*>("coSort");
  std::vector<double> screen, paint;
  for (const Search& s : searches) {
    if (sort->currentIndex() != s.by) {
      sort->setCurrentIndex(s.by);
      emit sort->activated(s.by);
    }
    edit->clear();
    grid.setFocus();
    Paint(grid);
    // Drawing the screen alone, the share of a search no search can save.
    const Clock::time_point painted = Clock::now();
    grid.viewport()->update();
    Paint(grid);
    paint.push_back(Milliseconds(Clock::now() - painted));
    const Clock::time_point start = Clock::now();
    // The first letter on the grid starts the search, the rest go on in the edit.
    QTest::keyClick(&grid, s.typed[0]);
    QTest::keyClicks(edit, QString::fromStdString(s.typed.substr(1)));
    Paint(grid);
    screen.push_back(Milliseconds(Clock::now() - start));
  }
  goods.reject();

  // The searches alone, ours on views sorted as the window sorts them.
  TMemTable byName, byCode;
  byName.CloneCursor(dm.vtProduct);
  byName.SetIndexFieldNames("Naz");
  byCode.CloneCursor(dm.vtProduct);
  byCode.SetIndexFieldNames("Zkr2");
  const std::vector<double> ours = TimeKeystrokes(searches, [&](const Search& s, const std::string& typed) {
    TMemTable& view = s.by == SearchByNaz ? byName : byCode;
    view.FindNearest({Variant(typed)});
    return static_cast<int64_t>(view.RecNo());
  });
  Fts5 fts(dm.vtProductLink);
  const std::vector<double> fts5 =
      TimeKeystrokes(searches, [&](const Search& s, const std::string& typed) { return fts.find(s, typed); });

  std::printf("products %d shown %d\n", dm.vtProductLink.RecordCount(), dm.vtProduct.RecordCount());
  std::printf("goods_open_ms %.2f\n", open);
  std::printf("goods_search_ms %.2f\n", Median(screen));
  std::printf("goods_search_p90_ms %.2f\n", Percentile(screen, 0.9));
  std::printf("goods_paint_ms %.2f\n", Median(paint));
  std::printf("goods_search_engine_ms %.3f\n", Median(ours));
  std::printf("goods_search_fts5_ms %.3f\n", Median(fts5));
  std::printf("ratio goods_search_vs_fts5 %.3f\n", Sum(fts5) / Sum(ours));
  return 0;
}

} // namespace
} // namespace tonvel::bench

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  return tonvel::bench::RunReportingFailure("goods_search_bench", tonvel::bench::Run);
}
