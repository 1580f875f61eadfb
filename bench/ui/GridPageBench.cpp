// The goods window's grid paging through the demo catalogue: 50,000
// products priced for the demo customer, the product view with its grid
// layout and picture columns in a DataGrid on the offscreen platform. Shows
// the first screen, then pages down one screen at a time, painting each
// page so every visible row is read (and priced) through the view's cursor.
// Prints the median time of one page; the goal is under 16 ms (a frame).
// --grab FILE saves a picture of the last page shown.

#include "../client/DemoCatalogue.h"
#include "ui/widgets/DataGrid.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tonvel::bench {
namespace {

constexpr int Products = 50000;
constexpr int Pages = 200;

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Paints the grid's visible rows now, as a frame of the screen would.
void Paint(DataGrid& grid) { (void)grid.viewport()->grab(); }

int Run(const char* grabFile) {
  DemoDatasetOptions options;
  options.ProductCount = Products;
  DemoCatalogue catalogue(options);
  TMainDM& dm = *catalogue.dm;
  dm.SortChanged(SearchByNaz);
  dm.vtProduct.First();

  DataGrid grid;
  grid.setupGrid(dm.vtProduct, DataGrid::Mode::ReadOnly);
  grid.buildGridColumns();
  grid.addImageColumn("BMP_Akce", "[A]", "Výskyt zboží v akcích", 4, 1);
  grid.addImageColumn("BMP_Stav", "[S]", "Stav zboží na skladě", 4, 6);
  grid.addImageColumn("BMP_Cena", "[C]", "Informace o ceně", 4, 15);
  grid.tableModel()->setImageHandler([&dm](TCustomMemTable& view, std::string_view field) {
    int index = -1;
    dm.OnCalcImageIndex(view, field, index);
    return index;
  });
  grid.resize(1280, 800);
  grid.show();
  if (!QTest::qWaitForWindowExposed(&grid)) return 1;
  grid.setFocus();

  const auto firstStart = std::chrono::steady_clock::now();
  Paint(grid);
  const double firstScreen = Milliseconds(std::chrono::steady_clock::now() - firstStart);

  std::vector<double> pages;
  for (int i = 0; i < Pages; ++i) {
    const auto start = std::chrono::steady_clock::now();
    QTest::keyClick(&grid, Qt::Key_PageDown);
    Paint(grid);
    pages.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
  }
  if (grabFile) grid.grab().save(grabFile);
  std::sort(pages.begin(), pages.end());
  const int rowsPerPage = grid.viewport()->height() / grid.rowHeight(0);
  std::printf("rows_per_page %d\n", rowsPerPage);
  std::printf("current_row %d of %d\n", grid.currentRow() + 1, dm.vtProduct.RecordCount());
  std::printf("grid_first_screen_ms %.2f\n", firstScreen);
  std::printf("grid_page_ms %.2f\n", pages[pages.size() / 2]);
  std::printf("grid_page_p90_ms %.2f\n", pages[pages.size() * 9 / 10]);
  return 0;
}

} // namespace
} // namespace tonvel::bench

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // --grab FILE keeps a picture of the last page, to see what was measured.
  const char* grabFile = argc > 2 && std::string_view(argv[1]) == "--grab" ? argv[2] : nullptr;
  return tonvel::bench::Run(grabFile);
}
