// The customer's prices of a product row, checked against values computed
// by hand: every step of the calculation, its flag words and its texts.
#include "client/CatalogueTestSupport.h"

#include "client/catalogue/PriceFlags.h"
#include "common/LocaleText.h"

#include <functional>
#include <optional>

namespace tonvel {
namespace {

using namespace PriceFlags;
using test::C;
using test::ProductRow;
using test::SaleItemRow;

// No members are added. Each table case below resets the fixture itself through TearDown and
// SetUp.
class PriceCalculationTest : public test::CatalogueFixture {};

// The expected values of one priced product row. A null CenaX1, CenaX2 or ErrorText means that
// field is not checked.
struct Expected {
  const char* Cena1;
  const char* Cena2;
  const char* Cena;
  int FinalPriceType;
  uint32_t ActionFlags;
  uint32_t DiscountFlags;
  const char* CenaX1 = nullptr;
  const char* CenaX2 = nullptr;
  const char* ErrorText = nullptr;
};

// One table case: its name feeds SCOPED_TRACE, and setup runs on a freshly reset fixture before
// the row is priced.
struct Case {
  const char* name;
  std::function<void()> setup;
  Expected expected;
};

TEST_F(PriceCalculationTest, EveryStepAgainstHandComputedPrices) {
  // Cases run in order on a fresh fixture each. Prices are written as decimal strings and
  // converted with C() for exact currency comparison.
  const std::vector<Case> cases = {
      {"wholesale base price",
       [&] { addProduct({.CenaV1 = "100", .CenaV12 = "130"}); },
       {"100", "100", "100", fptBasePrice, 0, 0, "100"}},
      {"retail customer takes the retail list",
       [&] {
         // pctRetail makes the retail list CenaV12 (130) the base, in place of CenaV1.
         dm->Session.PriceCalcType = pctRetail;
         addProduct({.CenaV1 = "100", .CenaV12 = "130"});
       },
       {"130", "130", "130", fptBasePrice, 0, 0}},
      {"no base price: nothing",
       [&] { addProduct({}); },
       {"0", "0", "0", fptUnknown, 0, 0}},
      {"discounts do not accumulate: the per-maker 15 % beats the general 10 %",
       [&] {
         // Only the single best discount applies: 15 % of 100 gives 85. Combining both discounts
         // (100 × 0.9 × 0.85 = 76.5) is what the test rules out.
         addProduct({.CDo = 77, .CenaV1 = "100"});
         addRabat(500, RabatGeneral, 0, "10");
         addRabat(500, RabatPerMaker, 77, "15");
       },
       {"100", "85", "85", fptDiscounts, 0, DiscountPerMaker, "85"}},
      {"an equal discount does not replace the earlier one",
       [&] {
         // Both discounts are 10 %, and DiscountGeneral stays in the flags because a tie does not
         // replace the earlier winner.
         addProduct({.Kod = 9, .CenaV1 = "100"});
         addRabat(500, RabatGeneral, 0, "10");
         addRabat(500, RabatPerCode, 9, "10");
       },
       {"100", "90", "90", fptDiscounts, 0, DiscountGeneral}},
      {"the head office's better discount carries its flag",
       [&] {
         // The discount rows keyed 600 match Session.CD1. Their 12 % beats the 10 % keyed 500,
         // giving 88, and adds DiscountHeadOffice to the flags.
         dm->Session.CD1 = 600;
         addProduct({.CenaV1 = "100"});
         addRabat(500, RabatGeneral, 0, "10");
         addRabat(600, RabatPerProduct, 1, "12");
       },
       {"100", "88", "88", fptDiscounts, 0, DiscountPerProduct | DiscountHeadOffice}},
      {"a negative discount is a markup on the group's list price",
       [&] {
         // A -10 % discount on the retail group works back from 90: 90 / (1 − 0.10) = 100. That is
         // below the base of 120, so it is taken.
         addProduct({.CenaV1 = "120", .CenaV12 = "90"});
         addRabat(500, RabatPerProduct, 1, "-10", GroupBaseRetail);
       },
       {"120", "100", "100", fptDiscounts, 0, DiscountPerProduct | DiscountNegative}},
      {"a markup above the current price is not taken",
       [&] {
         // The same markup again gives 100, which is above the base of 95. The base price
         // therefore stays, with no discount flag.
         addProduct({.CenaV1 = "95", .CenaV12 = "90"});
         addRabat(500, RabatPerProduct, 1, "-10", GroupBaseRetail);
       },
       {"95", "95", "95", fptBasePrice, 0, 0}},
      {"a discount action applies to the discounted price of its group",
       [&] {
         // The 5 % action applies to the already discounted 90: 90 × 0.95 = 85.5.
         addProduct({.CenaV1 = "100"});
         addRabat(500, RabatGeneral, 0, "10");
         addSaleItem({.Price = "5", .IsSleva = true, .SlevaCDS = 201});
       },
       {"100", "90", "85.5", fptPriceAction, ActionDiscountItem, DiscountGeneral, "85.5"}},
      {"a discount action of another group is skipped",
       [&] {
         addProduct({.CenaV1 = "100"});
         addRabat(500, RabatGeneral, 0, "10");
         // SlevaCDS 0 does not match the group that 201 matched above, so the discount stays at
         // 90.
         addSaleItem({.Price = "5", .IsSleva = true, .SlevaCDS = 0});
       },
       {"100", "90", "90", fptDiscounts, 0, DiscountGeneral}},
      {"a price action competes without the fixed fee, which is added after",
       [&] {
         // Cena1 and Cena2 include the fee (14.5 + 0.5 = 15). The action price of 12 is compared
         // against 14.5 without the fee and becomes Cena.
         addProduct({.CenaV1 = "14.5", .CenaSPD = "0.5"});
         addSaleItem({.Price = "12"});
       },
       {"15", "15", "12", fptPriceAction, ActionPriceItem, 0, "12"}},
      {"the action wholesale list price competes last",
       [&] {
         // CenaV3 (70) undercuts the action's 80. FinalPriceType then names the other price group,
         // while ActionPriceItem stays set.
         addProduct({.CenaV1 = "100", .CenaV3 = "70"});
         addSaleItem({.Price = "80"});
       },
       {"100", "100", "70", fptOtherPriceGroup, ActionPriceItem, 0, "70"}},
      {"actions are off for the customer",
       [&] {
         // With PovolitAkce off, neither the action item nor the CenaV3 list price is used.
         dm->Session.PovolitAkce = false;
         addProduct({.CenaV1 = "100", .CenaV3 = "70"});
         addSaleItem({.Price = "80"});
       },
       {"100", "100", "100", fptBasePrice, 0, 0}},
      {"an unmet minimum quantity keeps the price of an ordered product",
       [&] {
         // The ordered 5 pieces fall short of the action's 12. Cena stays at 20, while CenaX2 and
         // ErrorText still present the action.
         addProduct({.CenaV1 = "20", .Mnoz = 5});
         addSaleItem({.Price = "15", .Qty = 12});
       },
       {"20", "20", "20", fptBasePrice, 0, 0, "20", "15", "Akciová cena 15,00 EUR je platná od 12 kusov"}},
      {"a product not ordered shows the action price with its condition",
       [&] {
         // Without an ordered quantity, the action price is shown, and ActionMinimumQuantity marks
         // that a condition is attached.
         addProduct({.CenaV1 = "20"});
         addSaleItem({.Price = "15", .Qty = 12});
       },
       {"20", "20", "15", fptPriceAction, ActionPriceItem | ActionMinimumQuantity, 0, "20", "15",
        "Akciová cena 15,00 EUR je platná od 12 kusov"}},
      {"a met minimum quantity grants the action price",
       [&] {
         // Ordering exactly 12 meets the minimum: CenaX2 is cleared to 0 and the text is empty.
         addProduct({.CenaV1 = "20", .Mnoz = 12});
         addSaleItem({.Price = "15", .Qty = 12});
       },
       {"20", "20", "15", fptPriceAction, ActionPriceItem | ActionMinimumQuantity, 0, "20", "0", ""}},
      {"an unmet order value",
       [&] {
         // An available total of 999.99 falls short of both items' minimum of 1000. The cheaper of
         // the two, 18, is the price offered in CenaX2 and the text.
         dm->Totals.BaseTotalAvail = C("999.99");
         addProduct({.CenaV1 = "20", .Mnoz = 1});
         addSaleItem({.Price = "1234.5", .MinValue = "1000"});
         addSaleItem({.RID = 2, .Price = "18", .MinValue = "1000"});
       },
       {"20", "20", "20", fptBasePrice, 0, 0, "20", "18",
        "Akciová cena 18,00 EUR je platná od minimálnej výšky objednávky 1\xC2\xA0"
        "000,00 EUR v základných cenách"}},
      {"a minimum of one piece with an unmet order value reads as the order-value condition",
       [&] {
         // Mnoz 3 already meets Qty 1, so only the order-value condition is left to describe.
         addProduct({.CenaV1 = "20", .Mnoz = 3});
         addSaleItem({.Price = "18", .Qty = 1, .MinValue = "50"});
       },
       {"20", "20", "20", fptBasePrice, 0, 0, "20", "18",
        "Akciová cena 18,00 EUR je platná od minimálnej výšky objednávky 50,00 EUR v základných cenách"}},
      {"quantity and order value",
       [&] {
         // Both conditions are unmet (3 < 6 and 100 < 500), so the text names both of them.
         dm->Totals.BaseTotalAvail = C("100");
         addProduct({.CenaV1 = "20", .Mnoz = 3});
         addSaleItem({.Price = "17", .Qty = 6, .MinValue = "500"});
       },
       {"20", "20", "20", fptBasePrice, 0, 0, "20", "17",
        "Akciová cena 17,00 EUR je platná od 6 kusov pri minimálnej výške objednávky 500,00 EUR v základných "
        "cenách"}},
      {"the order value reached",
       [&] {
         // An available total equal to the minimum of 1000 counts as reached.
         dm->Totals.BaseTotalAvail = C("1000");
         addProduct({.CenaV1 = "20", .Mnoz = 1});
         addSaleItem({.Price = "18", .MinValue = "1000"});
       },
       {"20", "20", "18", fptPriceAction, ActionPriceItem, 0, "20"}},
      {"expired, foreign-warehouse and members-only items are skipped",
       [&] {
         // Of the six items, only RID 6 is expected to apply. The others are skipped for being
         // expired (From −30 to −1), for warehouse 99, for network, pre-order or type 7, so 19
         // wins even though 10 to 14 are lower.
         addProduct({.CenaV1 = "20"});
         addSaleItem({.RID = 1, .Price = "10", .From = -30, .To = -1});
         addSaleItem({.RID = 2, .Price = "11", .CSkl = 99});
         addSaleItem({.RID = 3, .TypAkce = ActionRetailNetwork, .Price = "12"});
         addSaleItem({.RID = 4, .TypAkce = ActionPreOrder, .Price = "13"});
         addSaleItem({.RID = 5, .TypAkce = 7, .Price = "14"});
         addSaleItem({.RID = 6, .TypAkce = ActionSaleOut, .Price = "19", .CSkl = 10});
       },
       {"20", "20", "19", fptPriceAction, ActionPriceItem, 0, "19"}},
      {"a retail network member gets the network's action",
       [&] {
         // Membership in FarebnyZorel lets the network item, which the previous case skipped, set
         // the price to 12.
         dm->Session.Membership.include(FarebnyZorel);
         addProduct({.CenaV1 = "20"});
         addSaleItem({.RID = 3, .TypAkce = ActionRetailNetwork, .Price = "12"});
       },
       {"20", "20", "12", fptPriceAction, ActionPriceItem, 0, "12"}},
      {"pre-order mode: only the chosen pre-order, from the base price",
       [&] {
         // In pre-order mode, only RID 60 applies. Its 19 replaces the discounted 18 even though
         // it is higher, and the 15 and 14 items are ignored.
         dm->PreOrderMode = true;
         dm->PreOrderID = 60;
         addProduct({.CenaV1 = "20"});
         addRabat(500, RabatGeneral, 0, "10");
         addSaleItem({.RID = 60, .TypAkce = ActionPreOrder, .Price = "19"});
         addSaleItem({.RID = 61, .TypAkce = ActionPreOrder, .Price = "15"});
         addSaleItem({.RID = 7, .Price = "14"});
       },
       {"20", "18", "19", fptPriceAction, ActionPriceItem, DiscountGeneral, "18"}},
      {"trade markup 20 % turns 80 into 100",
       [&] {
         // A 20 % trade markup applies to the base: 80 × 1.2 = 100.
         dm->Session.ObchodniPrirazka = C("20");
         addProduct({.CenaV1 = "80"});
       },
       {"80", "100", "100", fptBasePrice, 0, 0}},
      {"an individual price from the discount table is final",
       [&] {
         // The individual price of 50 from the discount table overrides the 10 % discount, the 20
         // action, CenaV3, the fee and the markup.
         dm->Session.ObchodniPrirazka = C("20");
         addProduct({.CenaV1 = "100", .CenaV3 = "30", .CenaSPD = "1"});
         addRabat(500, RabatGeneral, 0, "10");
         addRabat(500, RabatIndividualPrice, 1, "50");
         addSaleItem({.Price = "20"});
       },
       {"100", "50", "50", fptBasePrice, ActionFromDiscountTable | ActionIndividualPrice, 0}},
      {"the head office's individual price",
       [&] {
         // An individual price keyed to Session.CD1 adds ActionHeadOffice as well as
         // ActionFromDiscountTable.
         dm->Session.CD1 = 600;
         addProduct({.CenaV1 = "100"});
         addRabat(600, RabatIndividualPrice, 1, "55");
       },
       {"100", "55", "55", fptBasePrice, ActionFromDiscountTable | ActionHeadOffice | ActionIndividualPrice, 0}},
      {"individual prices from sale items: the lowest valid one of the customer",
       [&] {
         // Only RID 1 (60, CDo 500) and RID 2 (55, CDo 600) are valid. RID 3 has a foreign CDo and
         // RID 4 has expired. The lower price, 55, wins and brings ActionHeadOffice with it.
         dm->Session.CenyIndividual = true;
         dm->Session.CD1 = 600;
         addProduct({.CenaV1 = "100"});
         addSaleItem({.RID = 1, .TypAkce = ActionIndividual300, .Price = "60", .CDo = 500});
         addSaleItem({.RID = 2, .TypAkce = ActionIndividual301, .Price = "55", .CDo = 600});
         addSaleItem({.RID = 3, .TypAkce = ActionIndividual300, .Price = "40", .CDo = 999});
         addSaleItem({.RID = 4, .TypAkce = ActionIndividual300, .Price = "30", .CDo = 500, .To = -1});
       },
       {"100", "55", "55", fptPriceAction, ActionIndividualPrice | ActionHeadOffice | ActionPriceItem, 0, "55"}},
      {"an individual price of type 200 when individual prices are off",
       [&] {
         // With CenyIndividual left unset here, the type 200 item at 70 applies and the type 300
         // item at 50 is ignored.
         addProduct({.CenaV1 = "100"});
         addSaleItem({.RID = 1, .TypAkce = ActionIndividual200, .Price = "70", .CDo = 500});
         addSaleItem({.RID = 2, .TypAkce = ActionIndividual300, .Price = "50", .CDo = 500});
       },
       {"100", "70", "70", fptPriceAction, ActionIndividualPrice | ActionPriceItem, 0, "70"}},
      {"one rounding per step, ties to even",
       [&] {
         // Halving 10.0005 gives 5.00025, which is a tie at four decimals and rounds to the even
         // 5.0002.
         addProduct({.CenaV1 = "10.0005"});
         addRabat(500, RabatGeneral, 0, "50");
       },
       {"10.0005", "5.0002", "5.0002", fptDiscounts, 0, DiscountGeneral}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset starts every case from the same empty fixture, so settings from an earlier case
    // cannot leak into the next.
    TearDown();
    SetUp();
    c.setup();
    TMemTable& row = priced();
    const Expected& e = c.expected;
    EXPECT_EQ(row.FieldByName("Cena1").AsCurrency(), C(e.Cena1));
    EXPECT_EQ(row.FieldByName("Cena2").AsCurrency(), C(e.Cena2));
    EXPECT_EQ(row.FieldByName("Cena").AsCurrency(), C(e.Cena));
    EXPECT_EQ(row.FieldByName("FinalPriceType").AsInteger(), e.FinalPriceType);
    // The flag words are stored as integers and are cast so the comparison works bit for bit
    // against the uint32_t constants.
    EXPECT_EQ(static_cast<uint32_t>(row.FieldByName("ActionFlags").AsInteger()), e.ActionFlags);
    EXPECT_EQ(static_cast<uint32_t>(row.FieldByName("DiscountFlags").AsInteger()), e.DiscountFlags);
    if (e.CenaX1) {
      EXPECT_EQ(row.FieldByName("CenaX1").AsCurrency(), C(e.CenaX1));
    }
    if (e.CenaX2) {
      EXPECT_EQ(row.FieldByName("CenaX2").AsCurrency(), C(e.CenaX2));
    }
    if (e.ErrorText) {
      EXPECT_EQ(row.FieldByName("ErrorText").AsString(), e.ErrorText);
    }
  }
}

// 8 pieces make one package of 6 plus 2 loose pieces. The fee of 0.6 matches 2 × 3 % of 10, and
// spread over 8 pieces it adds 0.075, giving 10.075.
TEST_F(PriceCalculationTest, PackagingSurchargeSpreadsOverTheAvailablePieces) {
  dm->Session.ZdrazitBaleni = true;
  dm->Totals.PackagingRate = C("3");
  addProduct({.Flagy = ProductPackagingSurcharge, .Baleni = 6, .CenaV1 = "10", .Stock = 100, .Mnoz = 8});
  TMemTable& row = priced();
  EXPECT_EQ(row.FieldByName("PackagingFee").AsCurrency(), C("0.6"));
  EXPECT_EQ(row.FieldByName("Cena").AsCurrency(), C("10.075"));
  EXPECT_EQ(row.FieldByName("OrigFinalPrice").AsCurrency(), C("10"));
  EXPECT_EQ(row.FieldByName("DiscountFlags").AsInteger() & DiscountPackagingSurcharge, DiscountPackagingSurcharge);
  // 12.09 is exactly 10.075 × 1.2.
  EXPECT_EQ(row.FieldByName("CenaDPH").AsCurrency(), C("12.09"));

  struct Variant {
    const char* name;
    int32_t flagy, baleni, stock, mnoz;
    bool sessionSurcharge;
  };
  // Each variant removes one requirement for the surcharge, so the price stays at 10 with no fee.
  // For example, 12 pieces are exactly two packages of 6.
  const Variant none[] = {
      {"whole packages", ProductPackagingSurcharge, 6, 100, 12, true},
      {"nothing available", ProductPackagingSurcharge, 6, 0, 8, true},
      {"not ordered", ProductPackagingSurcharge, 6, 100, 0, true},
      {"product without surcharge", 0, 6, 100, 8, true},
      {"customer without surcharge", ProductPackagingSurcharge, 6, 100, 8, false},
      {"no package size", ProductPackagingSurcharge, 0, 100, 8, true},
  };
  for (const Variant& v : none) {
    SCOPED_TRACE(v.name);
    TearDown();
    SetUp();
    dm->Session.ZdrazitBaleni = v.sessionSurcharge;
    dm->Totals.PackagingRate = C("3");
    addProduct({.Flagy = v.flagy, .Baleni = v.baleni, .CenaV1 = "10", .Stock = v.stock, .Mnoz = v.mnoz});
    EXPECT_EQ(cur(1, "Cena"), C("10"));
    EXPECT_EQ(cur(1, "PackagingFee"), Currency());
  }
}

// The server's values are stamped with a CID one above the table's change number. Local
// recalculation keeps them while DataChangeID has not passed that CID.
TEST_F(PriceCalculationTest, ServerPricesSurviveUntilAFullLocalRecalculation) {
  addProduct({.CenaV1 = "100", .Mnoz = 2});
  TMemTable& row = priced();
  // The server's answer: its own price, stamped with the change number.
  row.Edit();
  row.FieldByName("Cena").SetAsCurrency(C("93.5"));
  row.FieldByName("Cena1").SetAsCurrency(C("99"));
  row.FieldByName("CID").SetAsInteger(static_cast<int32_t>(dm->vtProduct.ChangeNumber()) + 1);
  row.Post();
  EXPECT_EQ(cur(1, "Cena"), C("93.5")) << "a local recalculation keeps the server's price";
  EXPECT_EQ(cur(1, "Cena1"), C("99"));
  // 112.2 is 93.5 × 1.2, so the price with tax is derived from the server's 93.5 and not from the
  // local 100.
  EXPECT_EQ(cur(1, "CenaDPH"), C("112.2")) << "derived values follow the server's price";

  // Once DataChangeID goes past the stamped CID, local pricing takes over again and returns 100.
  dm->DataChangeID = priced().FieldByName("CID").AsInteger() + 1;
  EXPECT_EQ(cur(1, "Cena"), C("100")) << "once the change counter passes it, local prices return";
  EXPECT_EQ(cur(1, "Cena1"), C("100"));
}

// A budget price of 95, written into the row, stays in force with FinalPriceType
// fptClientBudgetPrice while OrigFinalPrice remembers 100. Turning budgets off restores 100 and
// clears both budget flags.
TEST_F(PriceCalculationTest, ClientBudgetPriceIsKeptWhileBudgetsAreOn) {
  dm->Session.SaleBudgetEnabled = true;
  addProduct({.Kod = 4, .CenaV1 = "100", .Mnoz = 1});
  EXPECT_TRUE(priced().FieldByName("BudgetPriceAllowed").AsBoolean()) << "base wholesale price";

  TMemTable& row = priced();
  row.Edit();
  row.FieldByName("Cena").SetAsCurrency(C("95"));
  row.FieldByName("BudgetPriceApplied").SetAsBoolean(true);
  row.Post();
  EXPECT_EQ(cur(1, "Cena"), C("95"));
  EXPECT_EQ(num(1, "FinalPriceType"), fptClientBudgetPrice);
  EXPECT_EQ(cur(1, "OrigFinalPrice"), C("100"));

  dm->Session.SaleBudgetEnabled = false;
  EXPECT_EQ(cur(1, "Cena"), C("100")) << "budgets switched off withdraw the price";
  EXPECT_FALSE(priced().FieldByName("BudgetPriceApplied").AsBoolean());
  EXPECT_FALSE(priced().FieldByName("BudgetPriceAllowed").AsBoolean());
}

// A per-code discount matching Kod 4 keeps the row eligible for a budget price, while a general
// discount does not.
TEST_F(PriceCalculationTest, BudgetEligibility) {
  struct Row {
    const char* name;
    int32_t rabatType;
    bool allowed;
  };
  const Row rows[] = {
      {"discount per product code on the base wholesale group", RabatPerCode, true},
      {"general discount", RabatGeneral, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TearDown();
    SetUp();
    dm->Session.SaleBudgetEnabled = true;
    addProduct({.Kod = 4, .CenaV1 = "100"});
    // The discount key is 4 only for the per-code row, so that it matches the product's Kod.
    addRabat(500, r.rabatType, r.rabatType == RabatPerCode ? 4 : 0, "10");
    EXPECT_EQ(priced().FieldByName("BudgetPriceAllowed").AsBoolean(), r.allowed);
  }
}

// Both items run from today for 30 days, so the action text lists both date ranges. The discount
// item's entry carries the asterisk.
TEST_F(PriceCalculationTest, TextsPointsBarcodeAndCommonFlags) {
  dm->Session.PovolitAkce = true;
  dm->Session.JenUcelenaBaleni = true;
  addProduct({.CDo = 77, .Flagy = ProductWholePackagesOnly, .CenaV1 = "100", .CenaSPD = "0.5", .Mnoz = 3});
  addSupplier(77, 50, "DUL");
  addBarcode(1, 2, "8580000000002");
  addBarcode(1, 0, "8580000000001");
  addSaleItem({.RID = 1, .Price = "90", .Qty = 5, .From = 0, .To = 30});
  addSaleItem({.RID = 2, .Price = "4", .IsSleva = true, .From = 0, .To = 30});
  TMemTable& row = priced();
  const std::string from = ShortDateText(DateTime::today()), to = ShortDateText(DateTime::today().addDays(30));
  EXPECT_EQ(row.FieldByName("AkceText").AsString(),
            "Datumové akce: VO Akcia [" + from + " - " + to + "] VO Akcia* [" + from + " - " + to + "]");
  EXPECT_EQ(row.FieldByName("Dod").AsString(), "DUL");
  // The 4 % discount action wins (the quantity price waits for 5 pieces):
  // 96 + the fixed fee 0.5, × 3 pieces × 50 points per 1000.
  EXPECT_EQ(row.FieldByName("Cena").AsCurrency(), C("96.5"));
  EXPECT_EQ(row.FieldByName("CenaX2").AsCurrency(), C("90"));
  // 96.5 × 3 pieces × 50 / 1000 = 14.475.
  EXPECT_EQ(row.FieldByName("Body").AsCurrency(), C("14.475"));
  // Of the two barcodes added, the one added with 0 is expected in EAN.
  EXPECT_EQ(row.FieldByName("EAN").AsString(), "8580000000001");
  EXPECT_EQ(row.FieldByName("Zkr").AsString(), "Z2-1");
  EXPECT_EQ(row.FieldByName("Disp").AsCurrency(), C("100"));
  EXPECT_TRUE(row.FieldByName("FlagMnoz").AsBoolean());
  EXPECT_EQ(static_cast<uint32_t>(row.FieldByName("CommonFlags").AsInteger()),
            CommonWholePackagesOnly | CommonWholesale | CommonProductNoSurcharge | CommonProductWholePackages |
                CommonFixedFee);
  EXPECT_EQ(dm->Zbo.ItemText, "\"000089,5000=Akciová cena 89,50 EUR je platná od 5 kusov\"");
}

// Pricing a row whose inputs have not changed must not post an edit: the table's change number
// stays where it was after the first pricing.
TEST_F(PriceCalculationTest, RecalculatingAnUnchangedRowChangesNothing) {
  addProduct({.CenaV1 = "100", .Mnoz = 2});
  addRabat(500, RabatGeneral, 0, "10");
  priced();
  const int64_t before = dm->vtProduct.ChangeNumber();
  priced();
  priced();
  EXPECT_EQ(dm->vtProduct.ChangeNumber(), before);
}

} // namespace
} // namespace tonvel
