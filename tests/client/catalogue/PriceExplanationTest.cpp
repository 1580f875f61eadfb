// Why a price is what it is: for a product decided by each pricing rule the
// explanation names that rule as the step that set the price, says why the
// others did not, and ends on the very price the product row shows.
#include "client/CatalogueTestSupport.h"

#include "client/catalogue/PriceExplanation.h"
#include "client/catalogue/PriceFlags.h"
#include "common/LocaleText.h"

#include <functional>

namespace tonvel {
namespace {

using namespace PriceFlags;
using test::C;

// Each test reads product 1 from the product view; the fixture supplies the data builders used in
// the cases below.
class PriceExplanationTest : public test::CatalogueFixture {
protected:
  // The product view on product 1, as the goods window shows it.
  TMemTable& shown() {
    // Pricing is switched on before the row is located, so the Cena the tests read is the price
    // computed for the goods window.
    priced(1);  // the product view with its pricing on
    TMemTable& t = dm->vtProduct;
    // A failed Locate only records a failure; the table is still returned and later checks read
    // whatever row is current.
    EXPECT_TRUE(t.Locate("Cis", {Variant(1)}));
    return t;
  }
  // Joins every step's text, one per line, so a failure message shows the whole explanation and a
  // phrase search covers all steps.
  static std::string allText(const TPriceExplanation& e) {
    std::string out;
    for (const TPriceStep& s : e.Steps) out += s.Text + "\n";
    return out;
  }
};

// One pricing scenario: setup builds the data, decidedBy is the kind expected for the last taken
// step before the final one, price is the row's expected price in decimal text, and mustSay is a
// fragment searched for in all steps.
struct Case {
  const char* name;
  std::function<void()> setup;
  TPriceStepKind decidedBy;
  const char* price;         // the row's price
  const char* mustSay;       // a phrase the explanation contains
};

// Each case gets a fresh fixture, then the row price, the explanation's FinalPrice, the unchanged
// row price, the closing "Vaše cena" step, the deciding kind and the phrase are checked.
TEST_F(PriceExplanationTest, EachRuleIsNamedAndTheFinalPriceIsTheShownOne) {
  const std::vector<Case> cases = {
      {"list price", [&] { addProduct({.CenaV1 = "100", .CenaV12 = "130"}); }, TPriceStepKind::ListPrice, "100",
       "Velkoobchodní ceníková cena: 100,00 EUR"},
      {"the best of two discounts; they do not accumulate",
       [&] {
         // List 100 with a 10 % and a 15 % discount gives 85, only the larger one; stacked they
         // would give 100 × 0.90 × 0.85 = 76.50.
         addProduct({.CDo = 77, .CenaV1 = "100"});
         addRabat(500, RabatGeneral, 0, "10");
         addRabat(500, RabatPerMaker, 77, "15");
       },
       TPriceStepKind::Discount, "85", "Sleva na výrobce 15,00 % z velkoobchodního ceníku (100,00 EUR): 85,00 EUR – uplatněna"},
      {"a head office discount",
       [&] {
         // The discount belongs to the owner number put in Session.CD1, so 100 − 12 % = 88 is
         // expected, marked as a head office discount.
         dm->Session.CD1 = 600;
         addProduct({.CenaV1 = "100"});
         addRabat(600, RabatPerProduct, 1, "12");
       },
       TPriceStepKind::Discount, "88", "(centrála)"},
      {"a price action",
       [&] {
         // An action price of 12 under a list price of 15 becomes the row price.
         addProduct({.CenaV1 = "15"});
         addSaleItem({.Price = "12"});
       },
       TPriceStepKind::Action, "12", "akční cena 12,00 EUR – uplatněna"},
      {"the action wholesale list",
       [&] {
         // The action wholesale list (70) is below both the action (80) and the list price (100),
         // so that step decides.
         addProduct({.CenaV1 = "100", .CenaV3 = "70"});
         addSaleItem({.Price = "80"});
       },
       TPriceStepKind::ActionList, "70", "Akční velkoobchodní ceník: 70,00 EUR – uplatněn"},
      {"a set price",
       [&] {
         addProduct({.CenaV1 = "100"});
         // An individual price of 70 is expected to shut out discounts and actions, and the
         // explanation must say so.
         addSaleItem({.RID = 1, .TypAkce = ActionIndividual200, .Price = "70", .CDo = 500});
       },
       TPriceStepKind::IndividualPrice, "70", "slevy ani akce se na ni neuplatňují"},
      {"the trade markup",
       [&] {
         // A 20 % trade markup on 100 is expected to give 125, not 100 × 1.20 = 120.
         dm->Session.ObchodniPrirazka = C("20");
         addProduct({.CenaV1 = "100"});
       },
       TPriceStepKind::Markup, "125", "Obchodní přirážka 20,00 %"},
      {"the fixed fee",
       [&] { addProduct({.CenaV1 = "14.5", .CenaSPD = "0.5"}); }, TPriceStepKind::FixedFee, "15",
       "Pevný poplatek +0,50 EUR"},
      {"a broken package",
       [&] {
         // 8 ordered in packages of 6 leaves 2 pieces outside whole packages; 10.075 equals 10 + 3
         // % of 10 × 2 / 8 = 10 + 0.075.
         dm->Session.ZdrazitBaleni = true;
         dm->Totals.PackagingRate = C("3");
         addProduct({.Flagy = ProductPackagingSurcharge, .Baleni = 6, .CenaV1 = "10", .Stock = 100, .Mnoz = 8});
       },
       TPriceStepKind::PackagingSurcharge, "10.075", "z 2 ks mimo celá balení"},
      {"an action whose quantity condition is not met",
       [&] {
         // Ordering 2 of the 10 the action needs leaves 8 missing, so the list price of 15 stays.
         addProduct({.CenaV1 = "15", .Mnoz = 2});
         addSaleItem({.Price = "12", .Qty = 10});
       },
       TPriceStepKind::ListPrice, "15", "nesplněna podmínka (chybí 8 ks (objednáno 2 z 10))"},
      {"an action of a club the customer is not in",
       [&] {
         addProduct({.CenaV1 = "15"});
         // A retail network action without that membership is skipped and the list price decides.
         addSaleItem({.TypAkce = ActionRetailNetwork, .Price = "12"});
       },
       TPriceStepKind::ListPrice, "15", "nejste členem této akce"},
      {"an action of another warehouse",
       [&] {
         addProduct({.CenaV1 = "15"});
         // The action is bound to warehouse 99, not the one the product is priced for, so it is
         // skipped.
         addSaleItem({.Price = "12", .CSkl = 99});
       },
       TPriceStepKind::ListPrice, "15", "platí pro jiný sklad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TearDown before SetUp gives each case empty tables and session, so products, discounts and
    // session fields of one case do not reach the next.
    TearDown();
    SetUp();
    c.setup();
    TMemTable& row = shown();
    // Read before ExplainPrice so the check afterwards proves explaining leaves the row's price
    // untouched.
    const Currency before = row.FieldByName("Cena").AsCurrency();
    const TPriceExplanation e = ExplainPrice(*dm, row);
    ASSERT_TRUE(e.Valid);
    EXPECT_EQ(before, C(c.price));
    EXPECT_EQ(e.FinalPrice, before);
    EXPECT_EQ(row.FieldByName("Cena").AsCurrency(), before) << "explaining changes no price";
    EXPECT_EQ(e.Steps.back().Text, "Vaše cena: " + FormatNumber(before, 2) + " EUR");
    // The deciding rule is the last step that took the price before the end.
    const TPriceStep* decisive = nullptr;
    // The last taken step that is not Final wins, so a later rule such as a discount overrides the
    // list price taken earlier.
    for (const TPriceStep& s : e.Steps)
      if (s.Taken && s.Kind != TPriceStepKind::Final) decisive = &s;
    ASSERT_NE(decisive, nullptr) << allText(e);
    EXPECT_EQ(decisive->Kind, c.decidedBy) << allText(e);
    EXPECT_NE(allText(e).find(c.mustSay), std::string::npos) << allText(e);
  }
}

TEST_F(PriceExplanationTest, ServerAndBudgetPricesShowTheLocalPriceBeside) {
  dm->Session.SaleBudgetEnabled = true;
  addProduct({.Kod = 4, .CenaV1 = "100", .Mnoz = 2});
  TMemTable& row = shown();
  row.Edit();
  row.FieldByName("Cena").SetAsCurrency(C("93.5"));
  // With CID set one past the view's change number, the test expects the explanation to report
  // 93.50 as the server's price and 100 as the local one.
  row.FieldByName("CID").SetAsInteger(static_cast<int32_t>(dm->vtProduct.ChangeNumber()) + 1);
  row.Post();
  TPriceExplanation e = ExplainPrice(*dm, shown());
  EXPECT_EQ(e.FinalPrice, C("93.5"));
  EXPECT_NE(allText(e).find("Cenu stanovil server: 93,50 EUR (místní výpočet: 100,00 EUR)"), std::string::npos)
      << allText(e);

  row.Edit();
  row.FieldByName("Cena").SetAsCurrency(C("95"));
  // With BudgetPriceApplied set, the explanation is expected to name the 95 as a budget price.
  row.FieldByName("BudgetPriceApplied").SetAsBoolean(true);
  row.Post();
  e = ExplainPrice(*dm, shown());
  // shown() locates the row again, so the comparison uses the price currently stored in it.
  EXPECT_EQ(e.FinalPrice, shown().FieldByName("Cena").AsCurrency());
  EXPECT_NE(allText(e).find("Rozpočtová cena: 95,00 EUR"), std::string::npos) << allText(e);
}

TEST_F(PriceExplanationTest, NothingToExplainWithoutARowOrForAnotherTable) {
  // No row to explain in an empty product view gives an invalid explanation.
  EXPECT_FALSE(ExplainPrice(*dm, dm->vtProduct).Valid) << "empty product view";
  addProduct({.CenaV1 = "100"});
  // A table other than the product view is refused even when a product exists.
  EXPECT_FALSE(ExplainPrice(*dm, dm->vtRabat).Valid);
}

} // namespace
} // namespace tonvel
