#include "demo-server/server/OrderStore.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tonvel {
namespace {

StoredOrder order(std::int32_t cdo, std::string ref) {
  StoredOrder o;
  o.cdo = cdo;
  o.username = "demo";
  o.orderRef = std::move(ref);
  o.finalPrice = Currency::parse("10.5");
  o.lines = {{10, Currency::fromInt(2), Currency::parse("5.25")}, {20, Currency::parse("0.5"), Currency()}};
  return o;
}

TEST(OrderStoreTest, NumbersOrdersPerYearAndKeepsThemInTheFile) {
  testing::TempFolder folder;
  const auto file = folder.path() / "orders.sqlite";
  const std::string year = std::to_string(DateTime::today().decode().year);
  std::int64_t firstId = 0;
  {
    OrderStore store(file);
    const StoredOrder a = store.save(order(1, "a"));
    EXPECT_EQ(a.number, year + "/0001");
    firstId = a.id;
    EXPECT_EQ(store.save(order(2, "b")).number, year + "/0002");
  }
  OrderStore reopened(file);
  EXPECT_EQ(reopened.save(order(1, "c")).number, year + "/0003");
  const auto mine = reopened.ordersOf(1);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].orderRef, "a");
  EXPECT_EQ(mine[1].orderRef, "c");
  const auto found = reopened.find(firstId);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->lines.size(), 2u);
  EXPECT_EQ(found->lines[0].price, Currency::parse("5.25"));
  EXPECT_EQ(found->lines[1].qty, Currency::parse("0.5"));
  EXPECT_EQ(found->finalPrice, Currency::parse("10.5"));
  EXPECT_FALSE(reopened.find(424242));
}

TEST(OrderStoreTest, TextIsStoredAsGivenNeverRunAsSql) {
  testing::TempFolder folder;
  OrderStore store(folder.path() / "orders.sqlite");
  const std::string evil = "x'); DELETE FROM orders; --";
  store.save(order(1, "first"));
  const StoredOrder saved = store.save(order(1, evil));
  const auto back = store.find(saved.id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->orderRef, evil);
  EXPECT_EQ(store.ordersOf(1).size(), 2u);
}

TEST(OrderStoreTest, ADamagedFileIsAClearError) {
  testing::TempFolder folder;
  const auto file = folder.path() / "orders.sqlite";
  std::ofstream(file) << "this is not a database, just some text long enough to look like a header......";
  EXPECT_THROW(OrderStore store(file), OrderStoreError);
  EXPECT_THROW(OrderStore store(folder.path() / "missing" / "orders.sqlite"), OrderStoreError);
}

} // namespace
} // namespace tonvel
