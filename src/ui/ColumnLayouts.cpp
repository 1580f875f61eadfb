/*
 * Saves and restores each grid's column arrangement in the fGridLayouts map of GlobalConfig, keyed
 * by Session.CDo and the grid's layout name. Both functions do nothing while GlobalConfig is
 * absent.
 */
#include "client/core/TMainDM.h"

#include "ui/ColumnLayouts.h"
#include "ui/widgets/DataGrid.h"

namespace tonvel {

namespace {

// The ColumnLayoutName property wins over the object name. For CDo 1024 and a grid named
// "xgAsBody" without the property, the key is "1024/xgAsBody".
std::string LayoutKey(const TMainDM& dm, const DataGrid& grid) {
  const QVariant name = grid.property(ColumnLayoutName);
  return std::to_string(dm.Session.CDo) + "/" + (name.isValid() ? name.toString() : grid.objectName()).toStdString();
}

} // namespace

void KeepColumnLayout(TMainDM& dm, DataGrid& grid) {
  grid.allowCustomColumns();
  // The key is computed when the change happens, so the arrangement goes to whoever is logged in
  // then. An empty layout erases the entry, so the default applies again.
  QObject::connect(&grid, &DataGrid::columnLayoutChanged, &grid, [&dm, &grid] {
    if (!dm.GlobalConfig) return;
    const std::string layout = grid.columnLayout().toStdString();
    auto& layouts = dm.GlobalConfig->fGridLayouts;
    if (layout.empty()) layouts.erase(LayoutKey(dm, grid));
    else layouts[LayoutKey(dm, grid)] = layout;
  });
}

void RestoreColumnLayout(TMainDM& dm, DataGrid& grid) {
  if (!dm.GlobalConfig) return;
  const auto& layouts = dm.GlobalConfig->fGridLayouts;
  const auto it = layouts.find(LayoutKey(dm, grid));
  if (it != layouts.end()) grid.restoreColumnLayout(QString::fromStdString(it->second));
  // Another customer's arrangement is not this one's.
  else if (!grid.columnLayout().isEmpty()) grid.resetColumns();
}

} // namespace tonvel
