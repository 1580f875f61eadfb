// The goods window on a 50,000-product catalogue priced for the demo
// customer, on the offscreen platform: opening it (filter applied, totals,
// first screen painted), then typing a search of four letters into the
// search edit and painting the grid's first screen at the row found.
// Prints the median of the searches; the goal is under 50 ms.

#include "../client/DemoCatalogue.h"
#include "ui/goods/GoodsWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/widgets/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tonvel::bench {
namespace {

constexpr int Products = 50000;
constexpr int Searches = 60;

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Paints the grid's visible rows now, as a frame of the screen would.
void Paint(DataGrid& grid) {
  QCoreApplication::processEvents();
  (void)grid.viewport()->grab();
}

int Run() {
  DemoDatasetOptions options;
  options.ProductCount = Products;
  DemoCatalogue catalogue(options);
  TMainDM& dm = *catalogue.dm;

  // Four-letter starts of names spread over the catalogue.
  std::vector<std::string> prefixes;
  {
    TMemTable& t = dm.vtProductLink;
    TField& naz = t.FieldByName("Naz");
    for (int i = 0; i < Searches; ++i) {
      t.First();
      t.MoveBy(static_cast<int>((static_cast<int64_t>(i) * 7919) % Products));
      std::string p;
      for (char c : naz.AsString())
        if (static_cast<unsigned char>(c) < 0x80 && c != ' ' && p.size() < 4) p += static_cast<char>(std::toupper(c));
      prefixes.push_back(p);
    }
  }

  MainWindow main(dm, CommandLine{});
  const auto openStart = std::chrono::steady_clock::now();
  GoodsWindow goods(dm, main);
  goods.resize(1280, 760);
  goods.FormShow();
  goods.show();
  if (!QTest::qWaitForWindowExposed(&goods)) return 1;
  DataGrid& grid = *goods.productGrid();
  Paint(grid);
  const double open = Milliseconds(std::chrono::steady_clock::now() - openStart);

  auto* search = goods.findChild<QLineEdit*>("eSearchZbo");
  std::vector<double> times;
  for (const std::string& prefix : prefixes) {
    search->clear();
    grid.setFocus();
    Paint(grid);
    const auto start = std::chrono::steady_clock::now();
    // The first letter on the grid starts the search, the rest go on in the edit.
    QTest::keyClick(&grid, prefix[0]);
    QTest::keyClicks(search, QString::fromStdString(prefix.substr(1)));
    Paint(grid);
    times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  std::printf("products %d\n", dm.vtProduct.RecordCount());
  std::printf("goods_open_ms %.2f\n", open);
  std::printf("goods_search_ms %.2f\n", times[times.size() / 2]);
  std::printf("goods_search_p90_ms %.2f\n", times[times.size() * 9 / 10]);
  goods.reject();
  return 0;
}

} // namespace
} // namespace tonvel::bench

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  return tonvel::bench::Run();
}
