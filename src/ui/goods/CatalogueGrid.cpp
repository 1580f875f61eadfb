/*
 * Hooks grids of goods to the data module: the picture and hint handlers pass each cell's query on
 * to it. Also chooses the packaging background of a quantity cell.
 */
#include "ui/goods/CatalogueGrid.h"

#include "client/core/TMainDM.h"
#include "ui/widgets/DataGrid.h"

namespace tonvel {

void UseDataModuleImages(TMainDM& dm, DataGrid& grid) {
  grid.tableModel()->setImageHandler([&dm](TCustomMemTable& view, std::string_view field) {
    // Starts at -1, so a cell the data module leaves untouched gets -1.
    int index = -1;
    dm.OnCalcImageIndex(view, field, index);
    return index;
  });
}

void UseDataModuleHints(TMainDM& dm, DataGrid& grid) {
  grid.tableModel()->setHintHandler(
      [&dm](TCustomMemTable& view, std::string_view field, const std::string& columnHint) {
        return dm.GetGridCellHint(view, field, columnHint);
      });
}

int64_t PackagingBackground(const TZbo& z) {
  // Surcharge goods are checked first. With Baleni 6, a Mnoz of 7 takes the first colour and 12
  // takes the second.
  if (z.ZdrazitBaleni) return z.Mnoz > 0 && z.Baleni > 1 && z.Mnoz % z.Baleni != 0 ? 0xFFD700 : 0xFFF8DC;
  if (z.JenUcelenaBal) return 0xD3D3D3;
  return -1;
}

} // namespace tonvel
