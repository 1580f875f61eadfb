// The catalogue around the pricing: the product record, product flags, the
// sale-item walk, grid pictures and hints, sort order, warehouse, and the
// cart put back after a download.
#include "client/CatalogueTestSupport.h"

#include "client/catalogue/PriceFlags.h"
#include "store/catalogue/TTableSchema.h"
#include "store/catalogue/TableFile.h"

#include <stdexcept>

namespace tonvel {
namespace {

using namespace PriceFlags;
using test::C;
using test::ProductRow;
using test::SaleItemRow;

// Uses only CatalogueFixture's helpers for products, sale items, the data module and the recorded
// dialogs.
class CatalogueTest : public test::CatalogueFixture {};

// InitZbo caches the static columns per product. Re-reading product 1 after the edit keeps CenaV1
// at 10 while picking up Mnoz 5, and only reading product 2 in between makes it load 11.
TEST_F(CatalogueTest, TheRecordKeepsTheStaticColumnsOfTheSameProduct) {
  addProduct({.Cis = 1, .CenaV1 = "10", .Mnoz = 2});
  addProduct({.Cis = 2, .CenaV1 = "20"});
  TMemTable& link = dm->vtProductLink;
  ASSERT_TRUE(link.FindKey({Variant(1)}));
  dm->InitZbo(link);
  EXPECT_EQ(dm->Zbo.CenaV1, C("10"));

  link.Edit();
  link.FieldByName("CenaV1").SetAsCurrency(C("11"));
  link.FieldByName("Mnoz").SetAsInteger(5);
  link.Post();
  dm->InitZbo(link);
  EXPECT_EQ(dm->Zbo.CenaV1, C("10")) << "same product: the cached static part stays";
  EXPECT_EQ(dm->Zbo.Mnoz, 5) << "the changing part is read every time";

  ASSERT_TRUE(link.FindKey({Variant(2)}));
  dm->InitZbo(link);
  ASSERT_TRUE(link.FindKey({Variant(1)}));
  dm->InitZbo(link);
  EXPECT_EQ(dm->Zbo.CenaV1, C("11")) << "another product in between reloads it";
}

// Each row gets a fresh fixture with one product and a pre-order sale item with RID 60. The four
// flag columns are then compared with the row's expectations.
TEST_F(CatalogueTest, ProductFlagsFollowTheSessionAndThePreOrder) {
  struct Row {
    const char* name;
    int32_t flagy;
    TPriceCalcType pct;
    bool actions, network, preOrderMode;
    int64_t preOrderID;
    bool sada, zboZ, akce, preO;
  };
  constexpr int32_t Set = ProductActionSet, SetNet = ProductActionSetRetailNetwork, SetPre = ProductActionSetPreOrder;
  constexpr int32_t Free = ProductGoodsFree, FreeNet = ProductGoodsFreeRetailNetwork;
  const Row rows[] = {
      {"action set", Set, pctWholesale, true, false, false, 0, true, false, true, false},
      {"pre-order action set outside pre-order mode", Set | SetPre, pctWholesale, true, false, false, 0, false,
       false, false, false},
      {"pre-order action set in pre-order mode", Set | SetPre, pctWholesale, true, false, true, 0, true, false, true,
       false},
      {"network action set for a non-member", SetNet, pctWholesale, true, false, false, 0, false, false, false, false},
      {"network action set for a member", SetNet, pctWholesale, true, true, false, 0, true, false, true, false},
      {"goods free", Free, pctWholesale, true, false, false, 0, false, true, true, false},
      {"network goods free for a member", FreeNet, pctWholesale, true, true, false, 0, false, true, true, false},
      {"actions not allowed", Set | Free | ProductWholesaleAction, pctWholesale, false, false, false, 0, false, false,
       false, false},
      {"wholesale action bit", ProductWholesaleAction, pctWholesale, true, false, false, 0, false, false, true, false},
      {"retail customer: sets and goods free never, action by the retail bit",
       Set | Free | ProductRetailAction, pctRetail, true, false, false, 0, false, false, true, false},
      {"retail customer ignores the wholesale bit", ProductWholesaleAction, pctRetail, true, false, false, 0, false,
       false, false, false},
      {"pre-order chosen and the product in it", 0, pctWholesale, true, false, true, 60, false, false, false, true},
      {"another pre-order chosen", 0, pctWholesale, true, false, true, 61, false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TearDown();
    SetUp();
    dm->Session.PriceCalcType = r.pct;
    dm->Session.PovolitAkce = r.actions;
    if (r.network) dm->Session.Membership.include(FarebnyZorel);
    dm->PreOrderMode = r.preOrderMode;
    dm->PreOrderID = r.preOrderID;
    addProduct({.Flagy = r.flagy, .CenaV1 = "10"});
    // Sale item RID 60 of type ActionPreOrder makes PreOrderID 60 match this product, while 61
    // does not.
    addSaleItem({.RID = 60, .TypAkce = ActionPreOrder, .Price = "9"});
    dm->InitProductFlags();
    TMemTable& row = priced();
    EXPECT_EQ(row.FieldByName("FlagSada").AsBoolean(), r.sada);
    EXPECT_EQ(row.FieldByName("FlagZboZ").AsBoolean(), r.zboZ);
    EXPECT_EQ(row.FieldByName("FlagAkce").AsBoolean(), r.akce);
    EXPECT_EQ(row.FieldByName("FlagPreO").AsBoolean(), r.preO);
  }
  // After the loop, vtProduct has its calculated-field handler and vtProductLink has none.
  EXPECT_TRUE(dm->vtProduct.OnCalcFields()) << "the pricing is back on the catalogue";
  EXPECT_FALSE(dm->vtProductLink.OnCalcFields());
}

// InitSaleItemKey followed by repeated SaleItemDoNext walks one product's sale items. Type 0
// returns all of product 1's items, expired RID 10 included; type 2 returns only those ending
// today or later; an unused type returns none. CheckValidSaleItem applies the same date rule to a
// single RID, is true with 0 in place of a RID, and is false for product 3.
TEST_F(CatalogueTest, SaleItemWalk) {
  addProduct({.Cis = 1});
  addProduct({.Cis = 2});
  addSaleItem({.RID = 10, .Cis = 1, .TypAkce = 2, .To = -5});
  addSaleItem({.RID = 11, .Cis = 1, .TypAkce = 2, .To = 0});
  addSaleItem({.RID = 12, .Cis = 1, .TypAkce = 30, .To = 5});
  addSaleItem({.RID = 13, .Cis = 2, .TypAkce = 2, .To = 5});
  auto walk = [&](int32_t typAkce) {
    std::vector<int64_t> rids;
    dm->InitSaleItemKey(1, typAkce);
    while (dm->SaleItemDoNext(1, typAkce)) rids.push_back(dm->vtProdSaleItem.FieldByName("RID").AsLargeInt());
    return rids;
  };
  EXPECT_EQ(walk(0), (std::vector<int64_t>{10, 11, 12})) << "every item of the product, expired ones too";
  EXPECT_EQ(walk(2), (std::vector<int64_t>{11})) << "items of the type valid today or later";
  EXPECT_EQ(walk(5), (std::vector<int64_t>{}));
  EXPECT_TRUE(dm->CheckValidSaleItem(1, 30, 12));
  EXPECT_TRUE(dm->CheckValidSaleItem(1, 2, 0));
  EXPECT_FALSE(dm->CheckValidSaleItem(1, 2, 10)) << "expired";
  EXPECT_FALSE(dm->CheckValidSaleItem(1, 2, 13)) << "another product's item";
  EXPECT_FALSE(dm->CheckValidSaleItem(3, 0, 0));
}

TEST_F(CatalogueTest, StockPicturesAndHints) {
  // Stock figures as the server recalculation leaves them: Disp may differ
  // from the warehouse's stock, so the pricing stays out of this test.
  dm->Handlers.CalcFields = nullptr;
  struct Row {
    int32_t mnoz, sklad, disp;
    int image;
    const char* hint;
  };
  // Each row gives Mnoz, warehouse stock and Disp. Disp 0 means out of stock. An order within the
  // warehouse stock, 3 of 4, is in stock. Disp 12 covering an order of 10 can be supplied
  // centrally. Otherwise there is not enough, with picture 5 when Disp 6 exceeds stock 4 and
  // picture 3 when both are 6.
  const Row rows[] = {
      {10, 4, 0, 1, "Zboží není skladem"},
      {3, 4, 4, 0, "Zboží je na skladě"},
      {10, 4, 12, 4, "Množství lze vykrýt z centrálního skladu"},
      {10, 4, 6, 5, "Není dostatek kusů na skladě"},
      {10, 6, 6, 3, "Není dostatek kusů na skladě"},
  };
  int32_t cis = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.mnoz << "/" << r.sklad << "/" << r.disp);
    addProduct({.Cis = ++cis, .Stock = r.sklad, .Mnoz = r.mnoz});
    TMemTable& t = dm->vtProduct;
    ASSERT_TRUE(t.Locate("Cis", {Variant(cis)}));
    t.Edit();
    t.FieldByName("Disp").SetAsInteger(r.disp);
    t.Post();
    int image = -1;
    dm->OnCalcImageIndex(t, "BMP_Stav", image);
    EXPECT_EQ(image, r.image);
    EXPECT_EQ(dm->GetGridCellHint(t, "BMP_Stav", "Stav zboží na skladě"), r.hint);
  }
  // With Mnoz 0 no picture is set, and the hint falls back to the default text passed in.
  addProduct({.Cis = 99, .Mnoz = 0});
  ASSERT_TRUE(dm->vtProduct.Locate("Cis", {Variant(99)}));
  int image = -1;
  dm->OnCalcImageIndex(dm->vtProduct, "BMP_Stav", image);
  EXPECT_EQ(image, -1) << "no picture without a quantity";
  EXPECT_EQ(dm->GetGridCellHint(dm->vtProduct, "BMP_Stav", "Stav zboží na skladě"), "Stav zboží na skladě");
}

// Product 1 is in an action set and also has a sale price of 15 from 12 pieces, while only 2 are
// ordered. Product 2 has neither until its sale-out flag for the current warehouse is set.
TEST_F(CatalogueTest, ActionPicturesAndPriceHints) {
  dm->Session.PovolitAkce = true;
  addProduct({.Cis = 1, .Flagy = ProductActionSet, .CenaV1 = "20", .Mnoz = 2});
  addSaleItem({.Cis = 1, .Price = "15", .Qty = 12});
  addProduct({.Cis = 2, .CenaV1 = "20", .Mnoz = 1});
  dm->InitProductFlags();
  TMemTable& t = dm->vtProduct;

  ASSERT_TRUE(t.Locate("Cis", {Variant(1)}));
  int image = -1;
  dm->OnCalcImageIndex(t, "BMP_Akce", image);
  EXPECT_EQ(image, 8) << "the action set wins over the quantity action";
  EXPECT_EQ(dm->GetGridCellHint(t, "BMP_Akce", "x"), "Součást Akční sady, Akční cena od množství");
  image = -1;
  dm->OnCalcImageIndex(t, "BMP_Cena", image);
  EXPECT_EQ(image, 14) << "a lower price waits for its condition";
  EXPECT_EQ(dm->GetGridCellHint(t, "Naz", "x"), "Akciová cena 15,00 EUR je platná od 12 kusov");

  ASSERT_TRUE(t.Locate("Cis", {Variant(2)}));
  image = -1;
  dm->OnCalcImageIndex(t, "BMP_Akce", image);
  EXPECT_EQ(image, -1);
  EXPECT_EQ(dm->GetGridCellHint(t, "BMP_Akce", "Výskyt zboží v akcích"), "Výskyt zboží v akcích");
  t.Edit();
  t.FieldByName("VyprSKL_SBB").SetAsBoolean(true);
  t.Post();
  // image still holds -1 from the previous call, so 6 comes from the sale-out flag alone.
  dm->OnCalcImageIndex(t, "BMP_Akce", image);
  EXPECT_EQ(image, 6) << "sale-out in the current warehouse";
}

// Each search key sets the same index on the catalogue and on the cart, together with the
// abbreviation column. Searching by name keeps Zkr1, and searching by EAN uses Zkr2.
TEST_F(CatalogueTest, SortOrderAndWarehouse) {
  const struct {
    TSearchBy by;
    const char* index;
    const char* zkr;
  } rows[] = {
      {SearchByZkr1, "Zkr1", "Zkr1"},
      {SearchByNaz, "Naz", "Zkr1"},
      {SearchByZkr2, "Zkr2", "Zkr2"},
      {SearchByEAN, "Zkr2", "Zkr2"},
  };
  for (const auto& r : rows) {
    dm->SortChanged(r.by);
    EXPECT_EQ(dm->vtProduct.IndexFieldNames(), r.index);
    EXPECT_EQ(dm->vtProductOrder.IndexFieldNames(), r.index);
    EXPECT_EQ(dm->ZkrFieldName, r.zkr);
  }

  // SkladChanged accepts the field with the VyprSKL_ prefix and stores the warehouse field without
  // it, along with its stock ID.
  dm->SkladChanged("VyprSKL_SBB");
  EXPECT_EQ(dm->CurrentStockID, 10);
  EXPECT_EQ(dm->CurrentStockField, "SKL_SBB");
  // An unknown warehouse throws invalid_argument and leaves the current warehouse field as it was.
  try {
    dm->SkladChanged("SKL_XX");
    FAIL() << "an unknown warehouse is a programming error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "GlobalStockList - Stock [SKL_XX] not found!");
  }
  EXPECT_EQ(dm->CurrentStockField, "SKL_SBB");
}

TEST_F(CatalogueTest, AfterADownloadTheCartComesBackAndVanishedProductsAreReported) {
  // The new database: products 1 and 2 only, product 1 now cheaper.
  {
    // Opening from a path with no file gives an empty table in the Product schema. It is filled
    // with products 1 and 2 and saved as the Product table file that RefreshData then loads.
    TMemTable file;
    const TTableSchema& schema = TTableSchema::Get("Product");
    OpenTableFile(file, schema, "/nonexistent", schema.Password(), TGridLayout::glNone);
    for (auto [cis, price] : {std::pair{1, "8"}, std::pair{2, "20"}}) {
      file.Append();
      file.FieldByName("Cis").SetAsInteger(cis);
      file.FieldByName("CenaV1").SetAsCurrency(C(price));
      file.FieldByName("SKL_SBB").SetAsInteger(50);
      file.FieldByName("Baleni").SetAsInteger(1);
      file.Post();
    }
    SaveTableFile(file, TDataTables::TableFileName("Product"), schema.Password());
  }
  dm->Session.SaleBudgetEnabled = true;
  addProduct({.Cis = 1, .CenaV1 = "10", .Mnoz = 3});
  addProduct({.Cis = 2, .CenaV1 = "20", .Mnoz = 4});
  // The tab run in this name shows up in the dialog collapsed to a single space.
  addProduct({.Cis = 3, .CenaV1 = "30", .Mnoz = 5, .Naz = "Riedidlo\t\t syntetické"});
  TMemTable& t = dm->vtProduct;
  ASSERT_TRUE(t.Locate("Cis", {Variant(2)}));
  t.Edit();
  // Product 2 carries a budget price of 18.5. RefreshData keeps it and records the catalogue price
  // 20 as OrigFinalPrice.
  t.FieldByName("Cena").SetAsCurrency(C("18.5"));
  t.FieldByName("BudgetPriceApplied").SetAsBoolean(true);
  t.Post();
  // A nonzero DataChangeID, which the refresh resets to 0.
  dm->DataChangeID = 7;

  dm->RefreshData();

  ASSERT_EQ(dialogs->count(), 1u);
  const auto& m = dialogs->last();
  EXPECT_EQ(m.instruction, "Položka nebyla nalezena!");
  EXPECT_EQ(m.content, "Položka [Riedidlo syntetické] nebyla v databázi nalezena a do košíku nebude přidána!");
  EXPECT_EQ(m.detail,
            "Tato situace může nastat, pokud byla načtena stará objednávka a v mezidobí byla položka z nabídky "
            "stažena.");
  // Only products 1 and 2 come back into the cart, with their quantities unchanged; product 3 is
  // reported in the one dialog and dropped.
  EXPECT_EQ(dm->vtProductOrder.RecordCount(), 2);
  EXPECT_EQ(cur(1, "Mnoz"), C("3"));
  EXPECT_EQ(cur(1, "Cena"), C("8")) << "the cart line takes the new price";
  EXPECT_EQ(cur(2, "Mnoz"), C("4"));
  EXPECT_EQ(cur(2, "Cena"), C("18.5")) << "the price the user agreed stays";
  EXPECT_EQ(cur(2, "OrigFinalPrice"), C("20"));
  EXPECT_EQ(num(2, "FinalPriceType"), fptClientBudgetPrice);
  EXPECT_EQ(dm->DataChangeID, 0);
  EXPECT_TRUE(dm->AlertDisabled);
}

} // namespace
} // namespace tonvel
