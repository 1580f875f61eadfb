#pragma once
// Loading a draft or a sent order into the cart, as both saved-order pages
// do it: the questions about another customer and a non-empty cart, the
// offline login for the order's customer, the preview of the merge, the
// status text and the recalculation.

namespace tonvel {

class DataGrid;
class MainWindow;
class TMainDM;

enum class SavedOrderKind { Draft, Sent };

// Loads the row current in `grid` (vtBackup or vtHistory by `kind`).
void LoadSavedOrder(TMainDM& dm, MainWindow& main, DataGrid& grid, SavedOrderKind kind);

} // namespace tonvel
