#pragma once
// What every grid of goods takes from the data module: the pictures of its
// picture columns, the cell hints, and the packaging background of a
// quantity cell.

#include <cstdint>

namespace tonvel {

class DataGrid;
class TMainDM;
struct TZbo;

void UseDataModuleImages(TMainDM& dm, DataGrid& grid);
void UseDataModuleHints(TMainDM& dm, DataGrid& grid);
// Gold for a broken package of goods that cost a surcharge when broken,
// cornsilk for such goods in whole packages, light grey for goods sold in
// whole packages only; -1 for none.
int64_t PackagingBackground(const TZbo& z);

} // namespace tonvel
