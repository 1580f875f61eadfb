// The goods window with the demo customer's catalogue: a name search done
// with the cart's rows coloured, then the filter panel with switches set.
#include "screenshots/ShotContext.h"

#include "client/core/TMainDM.h"
#include "ui/goods/GoodsWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/widgets/DataGrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace tonvel {

void ShootGoodsWindow(ShotContext& shot) {
  GoodsWindow goods(shot.dm, shot.window, &shot.window);
  goods.setWindowFlags(Qt::Window);
  goods.resize(1280, 800);
  goods.FormShow();
  goods.show();
  QCoreApplication::processEvents();

  // A search as the user types it: positions on the first matching name.
  auto* search = goods.findChild<QLineEdit*>("eSearchZbo");
  goods.productGrid()->setFocus();
  QTest::keyClicks(goods.productGrid(), "E");
  QTest::keyClicks(search, "MAIL");
  QTest::keyClick(search, Qt::Key_Return);
  QCoreApplication::processEvents();
  shot.save(goods, "goods-window");

  const char* switches[] = {"chSkladem", "chFarby", "chAkceAll"};
  for (const char* name : switches)
    if (auto* box = goods.findChild<QCheckBox*>(name)) QTest::mouseClick(box, Qt::LeftButton);
  QCoreApplication::processEvents();
  shot.save(goods, "goods-filter-panel");

  // Everything back as it was for the next group.
  for (const char* name : switches)
    if (auto* box = goods.findChild<QCheckBox*>(name)) QTest::mouseClick(box, Qt::LeftButton);
  goods.reject();
  shot.dm.Filter.Reset();
  shot.dm.ProcessFilters();
  shot.dm.SortChanged(SearchByNaz);
}

} // namespace tonvel
