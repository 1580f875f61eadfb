// Goods-free actions against the cart: hits, the one-hit limit, actions on
// the order value, stock, membership, the gifts and the texts.
#include "client/CatalogueTestSupport.h"

#include "client/catalogue/ActionRules.h"

#include <map>
#include <string>
#include <utility>

namespace tonvel {
namespace {

using test::ActionRow;
using test::C;

// Each test starts from three products: product 1 at 12 with stock 100, product 2 at 3 with no
// stock, and product 50 at 4 with stock 7, which the tests use as the gift.
class GoodsFreeTest : public test::CatalogueFixture {
protected:
  void SetUp() override {
    test::CatalogueFixture::SetUp();
    addProduct({.Cis = 1, .CenaV1 = "12", .Stock = 100, .Naz = "Farba"});
    addProduct({.Cis = 2, .CenaV1 = "3", .Stock = 0, .Naz = "Štetec"});
    addProduct({.Cis = 50, .CenaV1 = "4", .Stock = 7, .Naz = "Darček"});
  }
  // Reads the current row of vtGoodsFree, so call at() first to put the cursor on the action being
  // checked.
  int hits() { return dm->vtGoodsFree.FieldByName("HitCount").AsInteger(); }
  int status() { return dm->vtGoodsFree.FieldByName("Status").AsInteger(); }
  // Moves the vtGoodsFree cursor to the action with this RID; hits(), status() and the Total reads
  // then refer to that action.
  void at(int64_t rid) { ASSERT_TRUE(dm->vtGoodsFree.Locate("RID", {Variant(rid)})); }
};

// Action 1 needs 10 pieces of product 1 and gives 3 of product 50 per hit. Action 2 has the same
// condition but carries GoodsFreeOneHit. Ordering 25 pieces gives 25 / 10 = 2 whole hits, with the
// remainder dropped.
TEST_F(GoodsFreeTest, HitsCountWholeConditionsAndGiftsFollowThem) {
  addGoodsFree({.RID = 1, .Qty = "10"});
  addGoodsFreeItem(1, 1);
  addGift(1, 50, 3, "4.5");
  addGoodsFree({.RID = 2, .Flags = 1 | GoodsFreeOneHit, .Qty = "10", .To = 11});
  addGoodsFreeItem(2, 1);
  order(1, 25);
  // Every test that orders goods recalculates the order before GoodsFreeInit evaluates the
  // actions.
  dm->RecalcOrder(false, false, true);
  dm->GoodsFreeInit();

  at(1);
  EXPECT_EQ(hits(), 2);
  EXPECT_EQ(status(), asReached);
  EXPECT_EQ(dm->vtGoodsFree.FieldByName("Total").AsCurrency(), C("25"));
  TMemTable& gift = dm->vtGoodsFreeGift;
  gift.First();
  // The gift quantity follows the hits: 3 pieces per hit × 2 hits = 6.
  EXPECT_EQ(gift.FieldByName("Mnoz").AsCurrency(), C("6"));
  EXPECT_EQ(gift.FieldByName("Cena").AsCurrency(), C("4.5"));
  EXPECT_EQ(gift.FieldByName("Naz").AsString(), "Darček");
  // Disp shows the gift product's stock of 7, not the quantity given away.
  EXPECT_EQ(gift.FieldByName("Disp").AsCurrency(), C("7"));
  int image = -1;
  // The gift row is expected to get image index 0 for the BMP_Akce column.
  dm->OnCalcImageIndex(gift, "BMP_Akce", image);
  EXPECT_EQ(image, 0);

  at(2);
  EXPECT_EQ(hits(), 1) << "one hit at most";
}

// With no condition products, Qty 1000 is read as an order value. 1500 / 1000 gives one whole hit,
// and 792 gives none, leaving the action only started.
TEST_F(GoodsFreeTest, AnActionWithoutConditionProductsCountsTheOrderValue) {
  addGoodsFree({.RID = 1, .Qty = "1000"});
  struct Case {
    int32_t qty;
    int hits, status;
  };
  for (const Case c : {Case{125, 1, asReached}, Case{66, 0, asStarted}}) {
    SCOPED_TRACE(c.qty);
    // order() sets the line's quantity rather than adding to it: the second case expects 792, not
    // (125 + 66) × 12.
    order(1, c.qty);  // 125 x 12 = 1500, 66 x 12 = 792
    dm->RecalcOrder(false, false, true);
    dm->GoodsFreeInit();
    at(1);
    EXPECT_EQ(hits(), c.hits);
    EXPECT_EQ(status(), c.status);
  }
}

// Action 1 counts product 2, which is ordered but has no stock. Action 2 is a value action needing
// 100 on product 1.
TEST_F(GoodsFreeTest, OnlyStockCountsAndValueActionsUseTheLinePrice) {
  addGoodsFree({.RID = 1, .Qty = "1"});
  addGoodsFreeItem(1, 2);
  addGoodsFree({.RID = 2, .Flags = 1 | GoodsFreeByValue, .Qty = "100", .To = 11});
  addGoodsFreeItem(2, 1);
  order(2, 10);
  order(1, 9);
  dm->RecalcOrder(false, false, true);
  dm->GoodsFreeInit();
  at(1);
  EXPECT_EQ(hits(), 0) << "ordered but out of stock";
  EXPECT_EQ(status(), asNotStarted);
  dm->vtGoodsFreeItem.First();
  // UnitQty keeps the 10 ordered pieces while ValidQty drops to 0, because none of them is in
  // stock.
  EXPECT_EQ(dm->vtGoodsFreeItem.FieldByName("ValidQty").AsInteger(), 0);
  EXPECT_EQ(dm->vtGoodsFreeItem.FieldByName("UnitQty").AsInteger(), 10);
  at(2);
  // 9 pieces × line price 12 = 108, which is one whole hit of 100.
  EXPECT_EQ(dm->vtGoodsFree.FieldByName("Total").AsCurrency(), C("108"));
  EXPECT_EQ(hits(), 1);
}

// A network action is left out of vtGoodsFree entirely until the session's membership includes
// FarebnyZorel. No order is needed for it to be listed.
TEST_F(GoodsFreeTest, NetworkActionsOnlyForMembers) {
  addGoodsFree({.RID = 1, .Flags = ActionForRetailNetwork, .Qty = "1"});
  dm->GoodsFreeInit();
  EXPECT_EQ(dm->vtGoodsFree.RecordCount(), 0);
  dm->Session.Membership.include(FarebnyZorel);
  dm->GoodsFreeInit();
  EXPECT_EQ(dm->vtGoodsFree.RecordCount(), 1);
}

TEST_F(GoodsFreeTest, EveryProductAndTheDescription) {
  // SaleBy 2 and UnitID 1 appear in the description as the 2-piece multiple and the KUSŮ unit.
  // ActionEveryProduct requires both products 1 and 50 to be ordered.
  addGoodsFree({.RID = 1, .Flags = 1 | ActionEveryProduct, .SaleBy = 2, .UnitID = 1, .Qty = "4"});
  addGoodsFreeItem(1, 1);
  addGoodsFreeItem(1, 50);
  order(1, 8);
  dm->RecalcOrder(false, false, true);
  dm->GoodsFreeInit();
  // 8 pieces exceed Qty 4, yet the action is only started because product 50 has not been ordered
  // yet.
  EXPECT_EQ(hits(), 0);
  EXPECT_EQ(status(), asStarted);
  order(50, 2);
  dm->RecalcOrder(false, false, true);
  dm->GoodsFreeInit();
  EXPECT_EQ(hits(), 5) << "(8 + 2) units over the 2 of the product counted least";
  EXPECT_EQ(dm->GetGoodsFreeDesc(), "Akce platí pro odběr minimálně 4 KUSŮ. Odběr zboží možný pouze po ucelených "
                                    "násobcích 2 KUSŮ. Nutno zakoupit všechny položky ze seznamu.");
}

TEST_F(GoodsFreeTest, AnActionInAnUnknownSaleUnitSaysItCountsNothing) {
  // UnitID 0 makes the sale unit unknown. The 8 ordered pieces are then not counted toward the 4
  // required, and the description says so.
  addGoodsFree({.RID = 1, .UnitID = 0, .Qty = "4"});
  addGoodsFreeItem(1, 1);
  order(1, 8);
  dm->RecalcOrder(false, false, true);
  dm->GoodsFreeInit();
  EXPECT_EQ(hits(), 0);
  EXPECT_EQ(dm->GetGoodsFreeDesc(), "Akce platí pro odběr minimálně 4 jednotek. Akce je zadána v neznámé prodejní "
                                    "jednotce, zboží z košíku se do ní nezapočítává.");
}

// Downloaded condition products have no names until first read, and their
// views are ordered by name: every evaluation, the first included, counts
// each of them once, however their names reorder them meanwhile.
TEST_F(GoodsFreeTest, GoodsOrderedBeforeTheFirstEvaluationCountOnEveryEvaluation) {
  addProduct({.Cis = 3, .CenaV1 = "5", .Stock = 40, .Naz = "Akrylát"});
  addProduct({.Cis = 4, .CenaV1 = "4", .Stock = 60, .Naz = "Valček"});
  addProduct({.Cis = 5, .CenaV1 = "9", .Stock = 30, .Naz = "Lazúra"});
  // Lines listed against the order of their names, products in several
  // actions, as the demo data has them.
  addGoodsFree({.RID = 1, .Qty = "10", .Name1 = "Štetec zdarma"});
  // Lines are added as products 4, 5, 3, 1, which is against the alphabetical order of their
  // names.
  for (const int32_t cis : {4, 5, 3, 1}) addGoodsFreeItem(1, cis);
  addGift(1, 50, 1, "4");
  addGoodsFree({.RID = 2, .Flags = 1 | GoodsFreeByValue, .Qty = "100", .Name1 = "Páska k farbe"});
  for (const int32_t cis : {5, 4, 1}) addGoodsFreeItem(2, cis);
  addGoodsFree({.RID = 3, .Flags = 1 | ActionEveryProduct, .Qty = "2", .Name1 = "Sprej navyše"});
  for (const int32_t cis : {4, 5, 3}) addGoodsFreeItem(3, cis);
  addGoodsFree({.RID = 4, .Flags = 1 | GoodsFreeOneHit, .Qty = "3", .Name1 = "Valček k balíku"});
  for (const int32_t cis : {5, 3}) addGoodsFreeItem(4, cis);
  order(1, 10);
  order(3, 7);
  order(4, 5);
  dm->RecalcOrder(false, false, true);

  struct Case {
    int64_t rid;
    const char* total;
    int hits, status;
  };
  // Each case gives the expected Total, hit count and status for one action. They must hold
  // identically on every evaluation.
  const Case cases[] = {
      {1, "22", 2, asReached},     // 5 + 7 + 10 pieces
      {2, "140", 1, asReached},    // 5 x 4 + 10 x 12 EUR
      {3, "12", 0, asStarted},     // enough pieces, but no Lazúra
      {4, "7", 1, asReached},      // at most one hit
  };
  // Three evaluations are run: the first happens before the products' names have been read, and
  // the later ones after the name order has taken effect. All of them must give the same totals.
  for (int evaluation = 1; evaluation <= 3; ++evaluation) {
    SCOPED_TRACE("evaluation " + std::to_string(evaluation));
    dm->GoodsFreeInit();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.rid);
      at(c.rid);
      EXPECT_EQ(dm->vtGoodsFree.FieldByName("Total").AsCurrency(), C(c.total));
      EXPECT_EQ(hits(), c.hits);
      EXPECT_EQ(status(), c.status);
    }
  }
  // Every line shows its own product and what it counts.
  at(1);
  // The lines are keyed by Cis so the comparison does not depend on the order of the name-sorted
  // view.
  std::map<int32_t, std::pair<std::string, int>> lines;
  TMemTable& item = dm->vtGoodsFreeItem;
  for (item.First(); !item.Eof(); item.Next())
    lines[item.FieldByName("Cis").AsInteger()] = {item.FieldByName("Naz").AsString(), item.FieldByName("ValidQty").AsInteger()};
  const std::map<int32_t, std::pair<std::string, int>> expected{
      {1, {"Farba", 10}}, {3, {"Akrylát", 7}}, {4, {"Valček", 5}}, {5, {"Lazúra", 0}}};
  EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace tonvel
