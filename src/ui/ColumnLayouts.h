#pragma once
// How each customer arranged the columns of the grids (widths, order,
// hidden ones), kept in the program's settings under "<customer>/<grid>".
//
// Throws: nothing but std::bad_alloc.

namespace tonvel {

class DataGrid;
class TMainDM;

// Lets the customer arrange `grid`'s columns and keeps each change for the
// customer logged in at the time; "Obnovit výchozí sloupce" forgets it.
void KeepColumnLayout(TMainDM& dm, DataGrid& grid);
// Shows the arrangement the current customer left, if any.
void RestoreColumnLayout(TMainDM& dm, DataGrid& grid);

} // namespace tonvel
