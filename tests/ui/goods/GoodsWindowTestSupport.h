#pragma once
// Window tests that work in the goods window open it as a user does.

#include "ui/goods/GoodsWindow.h"
#include "ui/main/CartPage.h"
#include "ui/main/MainWindow.h"
#include "ui/UiTestSupport.h"
#include "ui/widgets/DataGrid.h"

#include <QTest>

#include <functional>

namespace tonvel::test {

// Opens the goods window with Insert on the cart grid and runs `steps` in
// it; the window is closed afterwards if the steps left it open.
inline void InGoodsWindow(MainWindow& window, const std::function<void(GoodsWindow&)>& steps) {
  bool ran = false;
  WhenModal([&](QWidget* modal) {
    auto* goods = qobject_cast<GoodsWindow*>(modal);
    ASSERT_NE(goods, nullptr) << "the goods window did not open";
    ran = true;
    steps(*goods);
    if (goods->isVisible()) goods->reject();
  });
  QWidget* cartGrid = window.cartPage().grid();
  cartGrid->setFocus();
  QTest::keyClick(cartGrid, Qt::Key_Insert);
  EXPECT_TRUE(ran);
}

} // namespace tonvel::test
