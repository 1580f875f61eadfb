// Action sets against the cart: which sets are valid, what counts, when a
// variant is reached, which lines take the set price, and the texts.
#include "client/CatalogueTestSupport.h"

#include "client/catalogue/ActionRules.h"
#include "client/catalogue/PriceFlags.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tonvel {
namespace {

using test::ActionRow;
using test::C;
using test::ProductRow;

// The helpers read the rows the action-set tables' cursors are on, so a test relies on where the
// last calculation or Locate left them.
class ActionSetsTest : public test::CatalogueFixture {
protected:
  // Both statuses come from the current row, so the test first positions vtActionSet or
  // vtActionSetSale, or relies on the position the recalculation left.
  int setStatus() { return dm->vtActionSet.FieldByName("Status").AsInteger(); }
  int variantStatus() { return dm->vtActionSetSale.FieldByName("Status").AsInteger(); }

  // The item row of product `cis` in the current set, calculated.
  TMemTable& item(int32_t cis) {
    // A failed Locate fails the test but still returns the table, positioned wherever Locate left
    // it.
    EXPECT_TRUE(dm->vtActionSetItem.Locate("Cis", {Variant(cis)}));
    return dm->vtActionSetItem;
  }

  // Reruns ActionSetInit with both flags false, which rebuilds the set list from the current
  // session and pre-order state. The RIDs are collected in the table's own order.
  std::vector<int64_t> listedSets() {
    std::vector<int64_t> rids;
    dm->ActionSetInit(false, false);
    for (dm->vtActionSet.First(); !dm->vtActionSet.Eof(); dm->vtActionSet.Next())
      rids.push_back(dm->vtActionSet.FieldByName("RID").AsLargeInt());
    return rids;
  }
};

// Stock is counted only in whole sale units. With Baleni 6, ordering 25 pieces makes UnitQty 4
// packages. Stock 25 gives 4 valid packages. Stock 23 gives 3 packages, rounded down to the SaleBy
// multiple of 2, so 2. Stock 11 gives 1 package, rounded down to 0.
TEST_F(ActionSetsTest, OnlyWholeMultiplesOfTheSaleUnitCount) {
  struct Case {
    int32_t stock, expectedValid;
  };
  for (const Case c : {Case{25, 4}, Case{23, 2}, Case{11, 0}}) {
    SCOPED_TRACE(c.stock);
    // TearDown followed by SetUp gives each case a fresh fixture within one test.
    TearDown();
    SetUp();
    addProduct({.Cis = 1, .Baleni = 6, .CenaV1 = "10", .Stock = c.stock});
    addActionSet({.RID = 7, .SaleBy = 2, .UnitID = 2});
    addVariant(7, "4");
    addSetItem(7, 1, "8");
    order(1, 25);
    dm->RecalcOrder(false, false, true);
    TMemTable& row = item(1);
    EXPECT_EQ(row.FieldByName("UnitCoef").AsInteger(), 6);
    EXPECT_EQ(row.FieldByName("UnitQty").AsInteger(), 4);
    EXPECT_EQ(row.FieldByName("ValidQty").AsInteger(), c.expectedValid);
    EXPECT_EQ(row.FieldByName("Unit").AsString(), "BALENÍ");
    // The variant needs 4 units: 4 valid reaches it, any count from 1 to 3 has started it, and 0
    // has not started it.
    EXPECT_EQ(variantStatus(), c.expectedValid >= 4 ? asReached : c.expectedValid > 0 ? asStarted : asNotStarted);
  }
}

// Only product 1 is ordered. Product 2's negative stock gives it 0 valid units rather than a
// negative count that would reduce the total, so product 1's 10 pieces alone reach the variant of
// 10.
TEST_F(ActionSetsTest, AnItemWithNegativeStockCountsNothingRatherThanLess) {
  addProduct({.Cis = 1, .Baleni = 1, .CenaV1 = "10", .Stock = 100});
  addProduct({.Cis = 2, .Baleni = 1, .CenaV1 = "10", .Stock = -3});
  addActionSet({.RID = 7, .SaleBy = 1, .UnitID = 1});
  addVariant(7, "10");
  addSetItem(7, 1, "8");
  addSetItem(7, 2, "8");
  order(1, 10);
  dm->RecalcOrder(false, false, true);
  EXPECT_EQ(item(2).FieldByName("ValidQty").AsInteger(), 0);
  EXPECT_EQ(variantStatus(), asReached);
}

TEST_F(ActionSetsTest, AValueSetIsReachedByTheItemsSetPrices) {
  struct Case {
    int32_t qty;
    int status;
    const char* cena;
  };
  // 48 x 10 = 480 and 51 x 10 = 510 at set prices, against 500.
  for (const Case c : {Case{48, asStarted, "12"}, Case{51, asReached, "10"}}) {
    SCOPED_TRACE(c.qty);
    TearDown();
    SetUp();
    addProduct({.Cis = 1, .CenaV1 = "12"});
    addActionSet({.RID = 7, .Flags = 1 | SetByValue});
    addVariant(7, "500");
    addSetItem(7, 1, "10");
    order(1, c.qty);
    dm->RecalcOrder(false, false, true);
    EXPECT_EQ(variantStatus(), c.status);
    EXPECT_EQ(dm->vtActionSetSale.FieldByName("Total").AsCurrency(), Currency::fromInt(c.qty * 10));
    // The line price shows whether the set price applied: below the 500 target the product keeps
    // its own 12, and at the target it takes the set price 10.
    EXPECT_EQ(cur(1, "Cena"), C(c.cena));
  }
}

// The set price wins over the packaging surcharge. Ten pieces reach both variants, 5 and 10, and
// take the higher variant's 10 minus 10 %, which is 9, so the total is 10 × 9 = 90 with no
// packaging fee.
TEST_F(ActionSetsTest, ASetPriceReplacesTheLinePriceAndIsKeptByTheNextRecalculation) {
  addProduct({.Cis = 1, .Flagy = PriceFlags::ProductPackagingSurcharge, .Baleni = 6, .CenaV1 = "12"});
  addRabat(0, 102, 0, "10");
  dm->Session.ZdrazitBaleni = true;
  addActionSet({.RID = 7});
  addVariant(7, "5");
  addVariant(7, "10", "10");  // a higher variant, 10 % off the set price
  addSetItem(7, 1, "10");
  order(1, 10);
  dm->RecalcOrder(false, false, true);
  // A second recalculation, with the third flag false, must keep the set price on the line.
  dm->RecalcOrder(false, false, false);
  TMemTable& p = priced(1);
  EXPECT_EQ(p.FieldByName("Cena").AsCurrency(), C("9")) << "the higher variant's lower price";
  EXPECT_EQ(p.FieldByName("FinalPriceType").AsInteger(), fptActionSet);
  EXPECT_EQ(p.FieldByName("ActionRID").AsLargeInt(), 7);
  EXPECT_EQ(p.FieldByName("PackagingFee").AsCurrency(), Currency()) << "no surcharge on a set price";
  EXPECT_TRUE(p.FieldByName("DiscountFlags").AsInteger() & PriceFlags::DiscountSuppressSurcharge);
  EXPECT_FALSE(p.FieldByName("DiscountFlags").AsInteger() & PriceFlags::DiscountPackagingSurcharge);
  EXPECT_EQ(dm->Totals.FinalTotal, C("90"));
  EXPECT_EQ(dm->Totals.PackagingFee, Currency());
  EXPECT_EQ(setStatus(), asReached);
}

// With ActionEveryProduct, every listed product must be in the cart. Twenty pieces of product 1
// exceed the variant of 5 but only start it, until one piece of product 2 reaches it and both
// lines drop to 10.
TEST_F(ActionSetsTest, EveryProductMustBeThereWithBit20) {
  addProduct({.Cis = 1, .CenaV1 = "12"});
  addProduct({.Cis = 2, .CenaV1 = "12"});
  addActionSet({.RID = 7, .Flags = 1 | ActionEveryProduct});
  addVariant(7, "5");
  addSetItem(7, 1, "10");
  addSetItem(7, 2, "10");
  order(1, 20);
  dm->RecalcOrder(false, false, true);
  EXPECT_EQ(variantStatus(), asStarted) << "enough units, but product 2 is missing";
  EXPECT_EQ(cur(1, "Cena"), C("12"));
  int image = -1;
  item(2);
  dm->OnCalcImageIndex(dm->vtActionSetItem, "BMP_Akce", image);
  EXPECT_EQ(image, 3) << "the missing product is marked";

  order(2, 1);
  dm->RecalcOrder(false, false, true);
  EXPECT_EQ(variantStatus(), asReached);
  EXPECT_EQ(cur(1, "Cena"), C("10"));
  EXPECT_EQ(cur(2, "Cena"), C("10"));
}

// All three ordered pieces reach the variant of 3, but the set price 10 replaces only a higher
// catalogue price. Product 1 keeps its 9, product 2 keeps its individual 15 and is flagged for it,
// and product 3 drops from 20 to 10.
TEST_F(ActionSetsTest, ASetNeverRaisesAPriceNorReplacesAnIndividualOne) {
  addProduct({.Cis = 1, .CenaV1 = "9"});   // already cheaper than the set
  addProduct({.Cis = 2, .CenaV1 = "20"});  // individual price 15 from the discount table
  addProduct({.Cis = 3, .CenaV1 = "20"});
  addRabat(500, 10, 2, "15");
  addActionSet({.RID = 7});
  addVariant(7, "3");
  addSetItem(7, 1, "10");
  addSetItem(7, 2, "10");
  addSetItem(7, 3, "10");
  order(1, 1);
  order(2, 1);
  order(3, 1);
  dm->RecalcOrder(false, false, true);
  EXPECT_EQ(variantStatus(), asReached);
  EXPECT_EQ(cur(1, "Cena"), C("9"));
  EXPECT_EQ(cur(2, "Cena"), C("15"));
  EXPECT_TRUE(num(2, "ActionFlags") & PriceFlags::ActionIndividualPrice);
  EXPECT_EQ(cur(3, "Cena"), C("10"));
}

// For a plain customer only sets 1 and 5 are listed. Set 2 is a super sale, 3 has From 1, 4 has To
// -1, 6 is for a retail network, 8 is for a pre-order and 9 has flags 0, and all of these are left
// out. Set 5 sorts first by DateTo.
TEST_F(ActionSetsTest, TheValidSetsForThisCustomerToday) {
  addActionSet({.RID = 1});
  addActionSet({.RID = 2, .IsSuperSale = true});
  addActionSet({.RID = 3, .From = 1});
  addActionSet({.RID = 4, .To = -1});
  addActionSet({.RID = 5, .From = 0, .To = 0});
  addActionSet({.RID = 6, .Flags = ActionForRetailNetwork});
  addActionSet({.RID = 8, .ForPreOrder = true, .ActionRID = 60});
  addActionSet({.RID = 9, .Flags = 0});
  EXPECT_EQ(listedSets(), (std::vector<int64_t>{5, 1})) << "sorted by DateTo";

  // Network membership adds set 6. The order is not part of this check, so the list is sorted
  // before comparing.
  dm->Session.Membership.include(FarebnyZorel);
  auto withNetwork = listedSets();
  std::sort(withNetwork.begin(), withNetwork.end());
  EXPECT_EQ(withNetwork, (std::vector<int64_t>{1, 5, 6}));

  // In pre-order mode only the set tied to the chosen pre-order ID 60 is listed, and none is
  // listed for ID 61.
  dm->PreOrderMode = true;
  dm->PreOrderID = 60;
  EXPECT_EQ(listedSets(), (std::vector<int64_t>{8}));
  dm->PreOrderID = 61;
  EXPECT_TRUE(listedSets().empty());
}

// Outside pre-order mode the pre-order set is not listed at all. Inside it, all 5 ordered pieces
// count even though the stock is 0.
TEST_F(ActionSetsTest, InPreOrderModeStockDoesNotLimitWhatCounts) {
  addProduct({.Cis = 1, .CenaV1 = "12", .Stock = 0});
  addActionSet({.RID = 8, .ForPreOrder = true, .ActionRID = 60});
  addVariant(8, "5");
  addSetItem(8, 1, "10");
  order(1, 5);
  dm->RecalcOrder(false, false, true);
  EXPECT_TRUE(listedSets().empty());

  dm->PreOrderMode = true;
  dm->PreOrderID = 60;
  dm->ActionSetInit(false, false);
  EXPECT_EQ(item(1).FieldByName("ValidQty").AsInteger(), 5);
  EXPECT_EQ(variantStatus(), asReached);
}

// With the second flag true, ActionSetInit starts from the current product. With product 2
// current, set 8 and its item for product 2 are selected. Twelve pieces reach both variants, 5 and
// 10, and the variant cursor rests on 10.
TEST_F(ActionSetsTest, BookmarksLeadFromTheProductToItsSet) {
  addProduct({.Cis = 1, .CenaV1 = "12"});
  addProduct({.Cis = 2, .CenaV1 = "12"});
  addActionSet({.RID = 7, .To = 5, .Name1 = "A"});
  addActionSet({.RID = 8, .To = 9, .Name1 = "B"});
  addVariant(7, "5");
  addVariant(8, "5");
  addVariant(8, "10");
  addSetItem(7, 1, "10");
  addSetItem(8, 2, "10");
  order(2, 12);
  ASSERT_TRUE(dm->vtProduct.Locate("Cis", {Variant(2)}));
  dm->ActionSetInit(false, true);
  ASSERT_FALSE(dm->ActionSetBM.empty());
  EXPECT_EQ(dm->vtActionSet.FieldByName("RID").AsLargeInt(), 8);
  EXPECT_EQ(dm->vtActionSetItem.FieldByName("Cis").AsInteger(), 2);
  EXPECT_EQ(dm->vtActionSetSale.FieldByName("Qty").AsCurrency(), C("10")) << "the last reached variant";
  EXPECT_EQ(dm->TotalChangeID, 0);
}

// Three broken cases. An item for unknown product 99 gets a placeholder name. SaleBy 0 makes
// nothing count, so set 7 is not started. Set 8's variant of 0 leaves it only started, even with
// 10 pieces. No set price reaches the line.
TEST_F(ActionSetsTest, AnUnknownProductAndBrokenSetsCountNothing) {
  addProduct({.Cis = 1, .CenaV1 = "12"});
  addActionSet({.RID = 7, .SaleBy = 0});
  addVariant(7, "1");
  addSetItem(7, 1, "10");
  addSetItem(7, 99, "10");
  addActionSet({.RID = 8, .To = 11});
  addVariant(8, "0");
  addSetItem(8, 1, "10");
  order(1, 10);
  dm->RecalcOrder(false, false, true);
  ASSERT_TRUE(dm->vtActionSet.Locate("RID", {Variant(int64_t(7))}));
  EXPECT_EQ(item(99).FieldByName("Naz").AsString(), "Neznámá položka - číslo karty 99");
  EXPECT_EQ(item(1).FieldByName("ValidQty").AsInteger(), 0) << "SaleBy 0";
  EXPECT_EQ(setStatus(), asNotStarted);
  ASSERT_TRUE(dm->vtActionSet.Locate("RID", {Variant(int64_t(8))}));
  EXPECT_EQ(setStatus(), asStarted) << "a variant of 0 is never reached";
  EXPECT_EQ(cur(1, "Cena"), C("12"));
}

// Downloaded set items have no names until first read, and their view is
// ordered by name: every evaluation, the first after the download included,
// counts each item once and prices every ordered item of a reached variant.
TEST_F(ActionSetsTest, GoodsOrderedBeforeTheFirstEvaluationCountOnEveryEvaluation) {
  addProduct({.Cis = 1, .CenaV1 = "12", .Naz = "Farba"});
  addProduct({.Cis = 3, .CenaV1 = "5", .Naz = "Akrylát"});
  addProduct({.Cis = 4, .CenaV1 = "4", .Naz = "Valček"});
  addProduct({.Cis = 5, .CenaV1 = "9", .Naz = "Lazúra"});
  // Items listed against the order of their names, products in both sets.
  addActionSet({.RID = 7, .Name1 = "Akčná sada farby"});
  addVariant(7, "10");
  addVariant(7, "20", "10");
  addSetItem(7, 4, "3.5");
  addSetItem(7, 5, "8");
  addSetItem(7, 3, "4.5");
  addSetItem(7, 1, "11");
  addActionSet({.RID = 8, .Flags = 1 | ActionEveryProduct, .Name1 = "Akčná sada lazúry"});
  addVariant(8, "2");
  // Set 8 also lists product 5, which is never ordered, so that set can only be started.
  for (const int32_t cis : {4, 5, 3}) addSetItem(8, cis, "1");
  order(1, 10);
  order(3, 7);
  order(4, 5);

  struct Case {
    int64_t rid;
    const char* need;
    const char* total;
    int status;
  };
  const Case variants[] = {
      {7, "10", "22", asReached},  // 5 + 7 + 10 pieces
      {7, "20", "22", asReached},
      {8, "2", "12", asStarted},  // enough pieces, but no Lazúra
  };
  // The higher variant's 10 % off the set prices.
  const std::pair<int32_t, const char*> prices[] = {{1, "9.9"}, {3, "4.05"}, {4, "3.15"}};
  // Three passes check that the first evaluation after the download and each later one give the
  // same totals and prices, with no item counted twice.
  for (int evaluation = 1; evaluation <= 3; ++evaluation) {
    SCOPED_TRACE("evaluation " + std::to_string(evaluation));
    dm->RecalcOrder(false, false, true);
    for (const Case& c : variants) {
      SCOPED_TRACE(std::to_string(c.rid) + "/" + c.need);
      ASSERT_TRUE(dm->vtActionSet.Locate("RID", {Variant(c.rid)}));
      // A variant is found by its required quantity among the variants of the set just located.
      ASSERT_TRUE(dm->vtActionSetSale.Locate("Qty", {Variant(C(c.need))}));
      EXPECT_EQ(dm->vtActionSetSale.FieldByName("Total").AsCurrency(), C(c.total));
      EXPECT_EQ(variantStatus(), c.status);
    }
    for (const auto& [cis, price] : prices) {
      SCOPED_TRACE(cis);
      EXPECT_EQ(cur(cis, "Cena"), C(price));
      EXPECT_EQ(priced(cis).FieldByName("FinalPriceType").AsInteger(), fptActionSet);
    }
  }
}

// The text shows the required quantity: in the count case 12.7 becomes 12, and in the value case
// 1500.6 becomes 1 501 EUR. The multiple clause is added when saleBy is above 1, and the
// every-product clause when every is set.
TEST_F(ActionSetsTest, ConditionTexts) {
  struct Case {
    bool byValue;
    const char* need;
    const char* unit;
    int32_t saleBy;
    bool every;
    const char* text;
  };
  const Case cases[] = {
      {false, "4", "BALENÍ", 1, false, "Akce platí pro odběr minimálně 4 BALENÍ."},
      {false, "12.7", "KUSŮ", 3, false,
       "Akce platí pro odběr minimálně 12 KUSŮ. Odběr zboží možný pouze po ucelených násobcích 3 KUSŮ."},
      {true, "1500.6", "KUSŮ", 1, true,
       "Akce platí pro odběr zboží za minimálně 1\xC2\xA0" "501 EUR. Nutno zakoupit všechny položky ze seznamu."},
      {false, "2", "PALET", 2, true,
       "Akce platí pro odběr minimálně 2 PALET. Odběr zboží možný pouze po ucelených násobcích 2 PALET. Nutno "
       "zakoupit všechny položky ze seznamu."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ActionConditionText(c.byValue, C(c.need), c.unit, c.saleBy, c.every), c.text);

  // Through the data module the unit comes from UnitID 3. It appears in the plural in the
  // description, and GetActionSetSaleUnit(false) gives the singular.
  addActionSet({.RID = 7, .SaleBy = 2, .UnitID = 3});
  addVariant(7, "3");
  dm->ActionSetInit(false, false);
  EXPECT_EQ(dm->GetActionSetDesc(),
            "Akce platí pro odběr minimálně 3 PALET. Odběr zboží možný pouze po ucelených násobcích 2 PALET.");
  EXPECT_EQ(dm->GetActionSetSaleUnit(false), "PALETA");
}

// UnitID 9 matches no sale unit, so nothing counts and the description falls back to a generic
// unit word with the unknown-unit sentence. ActionConditionText does the same when it is given an
// empty unit.
TEST_F(ActionSetsTest, ASetInAnUnknownSaleUnitSaysItCountsNothing) {
  addProduct({.Cis = 1, .CenaV1 = "12"});
  addActionSet({.RID = 7, .SaleBy = 2, .UnitID = 9});
  addVariant(7, "3");
  addSetItem(7, 1, "10");
  order(1, 10);
  dm->RecalcOrder(false, false, true);
  ASSERT_TRUE(dm->vtActionSet.Locate("RID", {Variant(int64_t(7))}));
  EXPECT_EQ(item(1).FieldByName("ValidQty").AsInteger(), 0);
  EXPECT_EQ(setStatus(), asNotStarted);
  EXPECT_EQ(dm->GetActionSetDesc(), "Akce platí pro odběr minimálně 3 jednotek. Akce je zadána v neznámé prodejní "
                                    "jednotce, zboží z košíku se do ní nezapočítává.");
  EXPECT_EQ(ActionConditionText(true, C("100"), "", 1, false),
            "Akce platí pro odběr zboží za minimálně 100 EUR. Akce je zadána v neznámé prodejní jednotce, zboží z "
            "košíku se do ní nezapočítává.");
}

} // namespace
} // namespace tonvel
