#pragma once
// The small pictures of the grids' picture columns and of the cart legend,
// drawn for this program and compiled in (images/images.qrc).
//
// Picture indexes are the data module's (OnCalcImageIndex):
//   0 in stock / everything counts      1 not in stock / nothing counts
//   3 not the whole quantity / partly    4 waits for the central warehouse
//   5 waits, not the whole quantity      6 warehouse sale-out
//   8 action set                         11 action price from a quantity
//   12 new in the assortment             13 goods free
//   14 price differs from the server's   18 budget price
// Any other index has no picture.
//
// Throws: nothing.

#include <QPixmap>

namespace tonvel {

// The picture for `index`, a null pixmap when there is none.
QPixmap StatusImage(int index);
// The picture of cart legend item n (1..5): in stock, not the whole
// quantity, not in stock, waits for the central warehouse, waits but not
// the whole quantity; a null pixmap for any other n.
QPixmap LegendImage(int n);
// Whether `index` has a picture.
bool HasStatusImage(int index);

} // namespace tonvel
