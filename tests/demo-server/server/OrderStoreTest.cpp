/*
 * Exercises OrderStore against a real SQLite file in a temporary folder. Orders built by two
 * helpers are saved, then read back by id or by customer and checked field by field. Several tests
 * close the store and open the same file again, so what comes back proves it was written to the
 * file rather than kept in memory. One test writes an older schema by hand with the raw SQLite API
 * before the store opens it, and another hands the store a file that is not a database.
 */
#include "demo-server/server/OrderStore.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

namespace tonvel {
namespace {

// Builds a minimal order for customer cdo with two lines. Only the first line has a price, so the
// second checks that an unset price survives the round trip; finalPrice 10.5 equals 2 × 5.25.
StoredOrder order(std::int32_t cdo, std::string ref) {
  StoredOrder o;
  o.cdo = cdo;
  o.username = "demo";
  o.orderRef = std::move(ref);
  o.finalPrice = Currency::parse("10.5");
  StoredOrderLine a;
  a.productId = 10;
  a.qty = Currency::fromInt(2);
  a.price = Currency::parse("5.25");
  StoredOrderLine b;
  b.productId = 20;
  b.qty = Currency::parse("0.5");
  o.lines = {a, b};
  return o;
}

// Every field set, each to a value of its own.
StoredOrder fullOrder() {
  // Starts from the two-line order, then gives each field a distinct value so that two columns
  // swapped on write or read would show.
  StoredOrder o = order(7, "úplná");
  o.userId = 501;
  o.stockId = 10;
  o.salesNoteType = 1;
  o.salesNote = "obchod";
  o.shippingNoteType = 2;
  o.shippingNote = "doprava";
  o.shippingRequired = true;
  o.shippingDate = DateTime::fromDays(46100);
  o.basePrice = Currency::parse("12.3456");
  // A negative amount with four decimals, and 0.0002 below, check that both the sign and the
  // smallest fraction are kept.
  o.finalPrice = Currency::parse("-1.0001");
  o.shippingFee = Currency::parse("3");
  o.packagingFee = Currency::parse("0.0002");
  o.packagingRate = Currency::parse("5");
  o.itemsQtySum = 9;
  o.itemsQtyWhole = 6;
  o.wholenessFactor = Currency::parse("66.6667");
  // 922337203685477.5807 is the largest signed 64-bit integer read with four decimal places, so
  // any conversion through a narrower or floating type would change it.
  o.budgetAllowed = Currency::parse("922337203685477.5807");
  o.budgetApplied = Currency::parse("0.5");
  o.priceCalcMode = 1;
  o.setPreOrder = true;
  // This value is above the 32-bit range, as actionRid and discountRid are, so these columns must
  // hold 64-bit values.
  o.preOrderId = 4000000000LL;
  // Only the first line gets price info; the second keeps hasPriceInfo false.
  StoredOrderLine& l = o.lines[0];
  l.itemNote = "pozn.";
  l.limitStatus = 3;
  l.hasPriceInfo = true;
  StoredPriceInfo& p = l.priceInfo;
  p.basePrice = Currency::parse("6");
  p.salePrice = Currency::parse("5.5");
  p.finalPrice = Currency::parse("5.25");
  p.budgetPrice = Currency::parse("5.1");
  p.priceGroupId = 201;
  p.priceCalcType = 1;
  p.finalPriceType = 4;
  p.origFinalPrice = Currency::parse("5.3");
  p.isBudgetPrice = true;
  p.packagingFee = Currency::parse("0.01");
  p.actionRid = 9000000001LL;
  p.actionType = 30;
  p.actionFlags = 3;
  p.commonFlags = 4;
  p.discountRid = 9000000002LL;
  p.discountFlags = 0x140;
  p.baseDiscountLevel = Currency::parse("10");
  p.addedDiscountLevel = Currency::parse("2.5");
  return o;
}

TEST(OrderStoreTest, NumbersOrdersPerYearAndKeepsThemInTheFile) {
  testing::TempFolder folder;
  const auto file = folder.path() / "orders.sqlite";
  // Numbers carry the current year, so the expected text is built at run time.
  const std::string year = std::to_string(DateTime::today().decode().year);
  std::int64_t firstId = 0;
  {
    // The inner scope closes this store before the same file is reopened below.
    OrderStore store(file);
    const StoredOrder a = store.save(order(1, "a"));
    // The first order of the year gets sequence 1, written zero-padded to four digits.
    EXPECT_EQ(a.number, year + "/0001");
    firstId = a.id;
    EXPECT_EQ(store.save(order(2, "b")).number, year + "/0002");
  }
  OrderStore reopened(file);
  // The count goes on at 0003 after reopening, so the sequence is read from the file. It is also
  // shared by all customers, since order 0002 belonged to cdo 2.
  EXPECT_EQ(reopened.save(order(1, "c")).number, year + "/0003");
  // ordersOf filters by cdo, so order "b" of customer 2 is left out, and the two orders of
  // customer 1 come back in the order they were saved.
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
  // An id never issued gives an empty result, not an exception.
  EXPECT_FALSE(reopened.find(424242));
}

TEST(OrderStoreTest, TextIsStoredAsGivenNeverRunAsSql) {
  testing::TempFolder folder;
  OrderStore store(folder.path() / "orders.sqlite");
  // Spliced into SQL, this text would close a string literal and delete every order; stored as a
  // bound value, it is just an order reference.
  const std::string evil = "x'); DELETE FROM orders; --";
  store.save(order(1, "first"));
  const StoredOrder saved = store.save(order(1, evil));
  const auto back = store.find(saved.id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->orderRef, evil);
  // Two orders remain, so saving the reference deleted nothing.
  EXPECT_EQ(store.ordersOf(1).size(), 2u);
}

TEST(OrderStoreTest, EveryFieldComesBackAsStored) {
  testing::TempFolder folder;
  const auto file = folder.path() / "orders.sqlite";
  const StoredOrder sent = fullOrder();
  std::int64_t id = 0;
  {
    OrderStore store(file);
    // The order is saved and the store closed before the read, so every field checked below comes
    // from the file.
    id = store.save(sent).id;
  }
  const auto back = OrderStore(file).find(id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->cdo, 7);
  EXPECT_EQ(back->userId, 501);
  EXPECT_EQ(back->username, "demo");
  EXPECT_EQ(back->stockId, 10);
  EXPECT_EQ(back->orderRef, "úplná");
  EXPECT_EQ(back->salesNoteType, 1);
  EXPECT_EQ(back->salesNote, "obchod");
  EXPECT_EQ(back->shippingNoteType, 2);
  EXPECT_EQ(back->shippingNote, "doprava");
  EXPECT_TRUE(back->shippingRequired);
  EXPECT_EQ(back->shippingDate.days(), 46100);
  EXPECT_EQ(back->basePrice, sent.basePrice);
  EXPECT_EQ(back->finalPrice, sent.finalPrice);
  EXPECT_EQ(back->shippingFee, sent.shippingFee);
  EXPECT_EQ(back->packagingFee, sent.packagingFee);
  EXPECT_EQ(back->packagingRate, sent.packagingRate);
  EXPECT_EQ(back->itemsQtySum, 9);
  EXPECT_EQ(back->itemsQtyWhole, 6);
  EXPECT_EQ(back->wholenessFactor, sent.wholenessFactor);
  EXPECT_EQ(back->budgetAllowed, sent.budgetAllowed) << "the largest Currency, exactly";
  EXPECT_EQ(back->budgetApplied, sent.budgetApplied);
  EXPECT_EQ(back->priceCalcMode, 1);
  EXPECT_TRUE(back->setPreOrder);
  EXPECT_EQ(back->preOrderId, 4000000000LL);
  ASSERT_EQ(back->lines.size(), 2u);
  EXPECT_EQ(back->lines[0].itemNote, "pozn.");
  EXPECT_EQ(back->lines[0].limitStatus, 3);
  EXPECT_TRUE(back->lines[0].hasPriceInfo);
  // StoredPriceInfo is compared as a whole, so every price field of the first line must survive.
  EXPECT_EQ(back->lines[0].priceInfo, sent.lines[0].priceInfo);
  EXPECT_FALSE(back->lines[1].hasPriceInfo);
  // A line saved without price info reads back as a default StoredPriceInfo.
  EXPECT_EQ(back->lines[1].priceInfo, StoredPriceInfo{});
}

// The database of a server from before the order store kept the whole
// request: orders and lines without the later columns.
constexpr const char* OldSchema = R"(
CREATE TABLE orders(id INTEGER PRIMARY KEY AUTOINCREMENT, year INTEGER NOT NULL, seq INTEGER NOT NULL,
  number TEXT NOT NULL UNIQUE, created REAL NOT NULL, cdo INTEGER NOT NULL, user_id INTEGER NOT NULL,
  username TEXT NOT NULL, stock_id INTEGER NOT NULL, order_ref TEXT NOT NULL, sales_note TEXT NOT NULL,
  shipping_note TEXT NOT NULL, shipping_required INTEGER NOT NULL, shipping_date REAL NOT NULL,
  base_price INTEGER NOT NULL, final_price INTEGER NOT NULL);
CREATE TABLE order_lines(order_id INTEGER NOT NULL REFERENCES orders(id), line INTEGER NOT NULL,
  product_id INTEGER NOT NULL, qty INTEGER NOT NULL, price INTEGER NOT NULL, PRIMARY KEY(order_id, line));
INSERT INTO orders VALUES(1, 2025, 7, '2025/0007', 45700.5, 1, 0, 'demo', 10, 'stará', '', '', 0, 0, 1000000, 900000);
INSERT INTO order_lines VALUES(1, 1, 10, 20000, 450000);
)";

// The file gets the older tables before OrderStore ever opens it, so the store itself must add the
// missing columns.
TEST(OrderStoreTest, ADatabaseOfAnOlderServerGetsTheNewColumns) {
  testing::TempFolder folder;
  const auto file = folder.path() / "orders.sqlite";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // OldSchema holds several statements, and sqlite3_exec runs them all in order.
    ASSERT_EQ(sqlite3_exec(db, OldSchema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  OrderStore store(file);
  const auto old = store.find(1);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->number, "2025/0007");
  EXPECT_EQ(old->orderRef, "stará");
  // The old columns keep amounts as integers scaled by 10000: base_price 1000000 reads as 100, and
  // price 450000 as 45.
  EXPECT_EQ(old->basePrice, Currency::fromInt(100));
  EXPECT_EQ(old->shippingFee, Currency()) << "a column added later reads as zero";
  ASSERT_EQ(old->lines.size(), 1u);
  EXPECT_EQ(old->lines[0].price, Currency::fromInt(45));
  // The old lines have no price-info columns, so hasPriceInfo reads false.
  EXPECT_FALSE(old->lines[0].hasPriceInfo);

  // Saving after the upgrade writes every new column, including the largest Currency.
  const StoredOrder saved = store.save(fullOrder());
  const auto back = store.find(saved.id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->budgetAllowed, fullOrder().budgetAllowed);
  EXPECT_EQ(back->lines[0].priceInfo, fullOrder().lines[0].priceInfo);
  // The old row belongs to cdo 1 and fullOrder to cdo 7, so customer 1 still has exactly one
  // order.
  EXPECT_EQ(store.ordersOf(1).size(), 1u);
}

TEST(OrderStoreTest, ADamagedFileIsAClearError) {
  testing::TempFolder folder;
  const auto file = folder.path() / "orders.sqlite";
  // The text is long enough to pass for a file header, so opening must fail on the content, not on
  // the size.
  std::ofstream(file) << "this is not a database, just some text long enough to look like a header......";
  EXPECT_THROW(OrderStore store(file), OrderStoreError);
  // A path whose parent folder does not exist throws the same error type.
  EXPECT_THROW(OrderStore store(folder.path() / "missing" / "orders.sqlite"), OrderStoreError);
}

} // namespace
} // namespace tonvel
