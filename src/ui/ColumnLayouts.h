#pragma once
// How each customer arranged the columns of the grids (widths, order,
// hidden ones), kept in the program's settings under "<customer>/<grid>".
// A grid whose columns change with what it lists names each arrangement
// with its property ColumnLayoutName instead of the grid's object name.
//
// Throws: nothing but std::bad_alloc.

namespace tonvel {

class DataGrid;
class TMainDM;

inline constexpr const char* ColumnLayoutName = "columnLayoutName";

// Lets the customer arrange `grid`'s columns and keeps each change for the
// customer logged in at the time; "Obnovit výchozí sloupce" forgets it.
void KeepColumnLayout(TMainDM& dm, DataGrid& grid);
// Shows the arrangement the current customer left, or the default one when
// this customer left none.
void RestoreColumnLayout(TMainDM& dm, DataGrid& grid);

} // namespace tonvel
