// The cart of the data module: lines entered through the product views,
// the totals refresh with the surcharge table, deleting, whole packages,
// the budget check and the running total kept during edits.
#include "client/CatalogueTestSupport.h"

#include "client/catalogue/PriceFlags.h"
#include "common/TonvelError.h"

namespace tonvel {
namespace {

using test::C;
using test::ProductRow;

class CartTest : public test::CatalogueFixture {};

TEST_F(CartTest, RefreshTotalSumsTheCartAndPicksTheSurchargeStep) {
  addProduct({.Cis = 1, .Baleni = 6, .CenaV1 = "10", .Stock = 100});
  addProduct({.Cis = 2, .Baleni = 6, .CenaV1 = "2.5", .Stock = 4});
  addProduct({.Cis = 3, .CenaV1 = "99"});
  // Three steps for customer 0 at 0, 50 and 90 with rates 5, 3 and 0. The step taken follows
  // WholenessFactor: 85.7143 lies between 50 and 90, giving rate 3.
  addRabat(0, 102, 0, "5");
  addRabat(0, 102, 50, "3");
  addRabat(0, 102, 90, "0");
  addRabat(500, 102, 0, "7");  // another customer's row is no surcharge step
  int refreshed = 0;
  dm->OnRefreshTotal = [&] { ++refreshed; };
  order(1, 6);
  order(2, 8);

  dm->RefreshTotal(false);
  const TOrderTotals& t = dm->Totals;
  // There are 6 + 8 = 14 pieces. The pieces in whole packages of 6 are all 6 of product 1 and 6 of
  // the 8 of product 2, so 12. That gives 12 / 14 = 85.7143 percent.
  EXPECT_EQ(t.ItemsQtySum, 14);
  EXPECT_EQ(t.ItemsQtyWhole, 12);
  EXPECT_EQ(t.WholenessFactor, C("85.7143"));
  EXPECT_EQ(t.PackagingRate, C("3"));
  // BaseTotal is 6 × 10 + 8 × 2.5 = 80. Counting only pieces in stock gives 6 × 10 + 4 × 2.5 = 70.
  EXPECT_EQ(t.BaseTotal, C("80"));
  EXPECT_EQ(t.BaseTotalAvail, C("70")) << "4 of the 8 pieces of product 2 are in stock";
  EXPECT_EQ(refreshed, 1);
  // TotalChangeID records the cart's change number; the next unforced call compares it to skip
  // recomputing.
  EXPECT_EQ(dm->TotalChangeID, dm->vtProductTotal.ChangeNumber());

  // Nothing changed: the totals are not recomputed, the event still comes.
  dm->Totals.BaseTotal = C("1");
  // With no change since, the planted 1 stays; forcing with true recomputes 80. OnRefreshTotal
  // fires on all three calls.
  dm->RefreshTotal(false);
  EXPECT_EQ(dm->Totals.BaseTotal, C("1"));
  dm->RefreshTotal(true);
  EXPECT_EQ(dm->Totals.BaseTotal, C("80"));
  EXPECT_EQ(refreshed, 3);
}

TEST_F(CartTest, AnEmptyCartHasNoTotalsAndNoRate) {
  addProduct({.Cis = 1, .CenaV1 = "10"});
  addRabat(0, 102, 0, "5");
  dm->Totals.BaseTotal = C("3");
  // A forced refresh of an empty cart clears the totals and the rate even though a step from 0
  // exists.
  dm->RefreshTotal(true);
  EXPECT_EQ(dm->Totals.BaseTotal, Currency());
  EXPECT_EQ(dm->Totals.PackagingRate, Currency());
  EXPECT_EQ(dm->GetItemCountText(), "0 položek");
}

TEST_F(CartTest, DeletingALineTakesItOutAndForgetsTheServerPrice) {
  addProduct({.Cis = 1, .CenaV1 = "10"});
  addProduct({.Cis = 2, .CenaV1 = "20"});
  order(1, 2);
  order(2, 3);
  ASSERT_TRUE(dm->vtProductOrder.Locate("Cis", {Variant(1)}));
  dm->vtProductOrder.Edit();
  // After DeleteItem, the product row shows this CID back at 0 and an empty Mnoz.
  dm->vtProductOrder.FieldByName("CID").SetAsInteger(77);
  dm->vtProductOrder.Post();
  EXPECT_EQ(dm->GetItemCountText(), "2 položek");

  ASSERT_TRUE(dm->vtProductOrder.Locate("Cis", {Variant(1)}));
  dm->DeleteItem(true);
  EXPECT_EQ(dm->GetItemCountText(), "1 položek");
  EXPECT_EQ(num(1, "CID"), 0);
  EXPECT_EQ(cur(1, "Mnoz"), Currency());
}

TEST_F(CartTest, SaleUnitsAndTheirErrors) {
  addProduct({.Cis = 1, .Baleni = 6, .Paleta = 480});
  addProduct({.Cis = 2, .Baleni = 0, .Paleta = 0});
  TMemTable& link = dm->vtProductLink;
  ASSERT_TRUE(link.FindKey({Variant(1)}));
  // Unit 1 is a single piece, unit 2 gives Baleni and unit 3 gives Paleta; any other id throws
  // TonvelError.
  EXPECT_EQ(dm->GetSaleUnitQty(1, link), 1);
  EXPECT_EQ(dm->GetSaleUnitQty(2, link), 6);
  EXPECT_EQ(dm->GetSaleUnitQty(3, link), 480);
  ASSERT_TRUE(link.FindKey({Variant(2)}));
  // A size of 0 falls back to 1 for both the Baleni and the Paleta unit.
  EXPECT_EQ(dm->GetSaleUnitQty(2, link), 1) << "a unit size of 0 counts as 1";
  EXPECT_EQ(dm->GetSaleUnitQty(3, link), 1);
  try {
    dm->GetSaleUnitQty(4, link);
    ADD_FAILURE() << "no exception";
  } catch (const TonvelError& e) {
    EXPECT_STREQ(e.what(), "[GetSaleUnitQty] Invalid SaleUnitID!");
  }
}

TEST_F(CartTest, WholePackagesRoundUpWhenTheProductOrTheCustomerAsks) {
  struct Case {
    const char* name;
    int32_t flagy;
    bool customerWholeOnly;
    int32_t baleni, mnoz, expected;
  };
  const Case cases[] = {
      {"product sold in whole packages", PriceFlags::ProductWholePackagesOnly, false, 6, 13, 18},
      {"customer buys whole packages", 0, true, 6, 13, 18},
      {"already whole", 0, true, 6, 12, 12},
      {"no rule", 0, false, 6, 13, 13},
      {"no package size", PriceFlags::ProductWholePackagesOnly, true, 0, 13, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TearDown and SetUp give each case a fresh fixture, so one case's flags and cart don't carry
    // into the next.
    TearDown();
    SetUp();
    dm->Session.JenUcelenaBaleni = c.customerWholeOnly;
    addProduct({.Cis = 1, .Flagy = c.flagy, .Baleni = c.baleni});
    order(1, c.mnoz);
    ASSERT_TRUE(dm->vtProductOrder.Locate("Cis", {Variant(1)}));
    // The call returns true only when it changed the quantity: 13 in packages of 6 becomes 18,
    // while 12 stays. A package size of 0 disables rounding whatever the flags say.
    EXPECT_EQ(dm->RoundToWholePackages(dm->vtProductOrder), c.expected != c.mnoz);
    EXPECT_EQ(cur(1, "Mnoz"), Currency::fromInt(c.expected));
  }
}

TEST_F(CartTest, TheBudgetCheckBlocksAnOverdrawnOrTooSmallOrder) {
  dm->Operation = "Odeslání objednávky";
  dm->Totals.BudgetAllowed = C("10");
  dm->Totals.BudgetApplied = C("11.5");
  // Applied 11.5 against an allowed 10 blocks sending, and the message names the overdraft of
  // 1.50.
  EXPECT_FALSE(dm->CheckSaleBudget());
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().instruction, "Překročen slevový budget!");
  EXPECT_EQ(dialogs->last().content, "Objednávka nebude odeslána, protože budget by byl překročen o 1,50 EUR!");
  EXPECT_EQ(dialogs->last().detail, "Nejprve musíte opravit cenu/množství položek, aby nebyl limit pro budget vzhledem "
                                    "k aktuální skladové zásobě překročen.");

  dm->Totals.BudgetAllowed = C("20");
  dm->Session.SaleBudgetMinValue = C("1000");
  dm->Totals.BaseTotalAvail = C("999.99");
  // The budget holds, but BaseTotalAvail of 999.99 is below the minimum of 1000, so sending is
  // blocked.
  EXPECT_FALSE(dm->CheckSaleBudget());
  ASSERT_EQ(dialogs->count(), 2u);
  EXPECT_EQ(dialogs->last().instruction, "Nedostatečná výše objednávky!");
  EXPECT_EQ(dialogs->last().content,
            "Pro možnost uplatnění slevy z budgetu je nutná minimální výše objednávky 1\xC2\xA0"
            "000,00 EUR v základních cenách!");

  dm->Totals.BaseTotalAvail = C("1000");
  EXPECT_TRUE(dm->CheckSaleBudget());
  dm->Totals.BaseTotalAvail = C("1");
  dm->Totals.BudgetApplied = Currency();
  // With nothing applied from the budget, the minimum is not checked, so an order of 1 passes.
  EXPECT_TRUE(dm->CheckSaleBudget()) << "no budget used: no minimum";
  EXPECT_EQ(dialogs->count(), 2u);
}

TEST_F(CartTest, TheRunningTotalFollowsTheRowBeingEdited) {
  addProduct({.Cis = 1, .CenaV1 = "10", .Stock = 100});
  addProduct({.Cis = 2, .CenaV1 = "50", .Stock = 100});
  dm->RecalcOrder(false, false, true);
  cur(1, "Cena1");
  cur(2, "Cena1");
  // The running total is cleared so that the values below come only from the order() edits.
  dm->Totals.BaseTotalAvail = Currency();
  // Something else loads product 2 into the working record.
  ASSERT_TRUE(dm->vtProductLink.FindKey({Variant(2)}));
  // The working record now holds product 2 at 50. The total must still use the edited row's price
  // of 10 and replace rather than add: 3 × 10 = 30, then 1 × 10 = 10.
  dm->InitZbo(dm->vtProductLink);

  order(1, 3);
  EXPECT_EQ(dm->Totals.BaseTotalAvail, C("30"));
  order(1, 1);
  EXPECT_EQ(dm->Totals.BaseTotalAvail, C("10"));
}

TEST_F(CartTest, TheRunningTotalTakesTheStockOfARowNotPricedYet) {
  addProduct({.Cis = 1, .CenaV1 = "10", .Stock = 2});
  // With link pricing off, Disp stays empty, so the stock of 2 limits the total: 2 of 5 pieces ×
  // 10 = 20.
  dm->UseProductLinkCalc(false);  // no pricing: Disp stays empty
  TMemTable& t = dm->vtProduct;
  ASSERT_TRUE(t.Locate("Cis", {Variant(1)}));
  t.Edit();
  t.FieldByName("Cena1").SetAsCurrency(C("10"));
  t.FieldByName("Mnoz").SetAsInteger(5);
  t.Post();
  dm->UseProductCalc();
  EXPECT_EQ(dm->Totals.BaseTotalAvail, C("20")) << "2 of the 5 pieces are in stock";
}

TEST_F(CartTest, RecalcOrderPricesTheLinesAgainstTheTotals) {
  // An action from an order value of 100 at base prices.
  addProduct({.Cis = 1, .CenaV1 = "10", .Stock = 100});
  addProduct({.Cis = 2, .CenaV1 = "40", .Stock = 100});
  addSaleItem({.RID = 5, .Cis = 1, .TypAkce = 2, .Price = "8", .MinValue = "100"});
  order(1, 2);
  dm->RecalcOrder(true, false, true);
  // 2 × 10 = 20 is below the action's order value of 100, so the base price of 10 stays.
  EXPECT_EQ(cur(1, "Cena"), C("10")) << "20 EUR is below the order value";
  order(2, 2);
  // 2 × 10 + 2 × 40 = 100 reaches the value, so product 1 drops to 8 and the final total becomes 2
  // × 8 + 2 × 40 = 96.
  dm->RecalcOrder(true, false, true);
  EXPECT_EQ(dm->Totals.BaseTotalAvail, C("100"));
  EXPECT_EQ(cur(1, "Cena"), C("8"));
  EXPECT_EQ(dm->Totals.FinalTotalAvail, C("96"));
}

} // namespace
} // namespace tonvel
