/*
 * Builds the hand-made service data for the pricing tests: two customers, one login, two
 * warehouses, the discount and surcharge rows, the served products, and an encrypted table file
 * for every name in DemoDataset::TableFileNames. The Products and Actions arrays feed both the
 * served products and the Product and ProdSaleItem tables, so editing one row changes both sides.
 * Every other table file is written empty from its schema. The expected prices in
 * ClientPricingTest and ServerOrderPricingTest are worked out from these rows, so changing a value
 * here changes those expectations.
 */
#include "demo-server/pricing/HandMadeGoods.h"

#include "crypto/EncryptedStream.h"
#include "demo-server/data/DemoDataset.h"
#include "remote/contracts/B2BCommon.h"
#include "store/TMemTable.h"
#include "store/catalogue/TTableSchema.h"

#include <functional>

namespace tonvel::testing {

namespace {

Currency C(const char* text) { return Currency::parse(text); }

// cenaV1 is the base price, baleni the package size, flagy the product flags and stock the own
// warehouse's stock; the defaults give single pieces, no flags and 100 in stock.
struct Product {
  std::int32_t cis;
  const char* cenaV1;
  std::int32_t baleni = 1;
  std::int32_t flagy = 0;
  std::int32_t stock = 100;
};

// qty and minValue are the action's piece and order-value conditions, and typAkce its type (60 for
// the pre-order, 30 for the sale-outs); only the sale-outs set cskl, to their warehouse.
struct Action {
  std::int64_t rid;
  std::int32_t cis;
  const char* price;
  std::int32_t qty = 0;
  const char* minValue = "0";
  std::int32_t typAkce = 2;
  std::int32_t cskl = 0;
};

// Surcharge for broken packages: 5 % from 0 % of pieces in whole packages,
// 3 % from 50 %, none from 90 %.
constexpr std::int32_t SurchargeFlag = 1 << 3;
const Product Products[] = {
    {PlainProduct, "100"},
    {QtyActionProduct, "50"},
    {ValueActionProduct, "20"},
    {SurchargeProduct, "10", 6, SurchargeFlag},
    {PackageProduct, "1", 10},
    {ScarceProduct, "30", 1, 0, 4},
    {PreOrderProduct, "30"},
    {OtherStockSaleOut, "40"},
    {OwnStockSaleOut, "40"},
};
const Action Actions[] = {
    {71, QtyActionProduct, "40", 10},
    {72, ValueActionProduct, "15", 0, "500"},
    {80, PreOrderProduct, "25", 0, "0", 60},
    {81, OtherStockSaleOut, "35", 0, "0", 30, OtherStock},
    {82, OwnStockSaleOut, "34", 0, "0", 30, OwnStock},
};

// Creates the table from its schema, lets fill add rows, then encrypts the saved bytes with the
// same schema's password.
Bytes tableFile(std::string_view name, const std::function<void(TMemTable&)>& fill) {
  TMemTable t;
  TTableSchema::Get(name).Build(t);
  fill(t);
  return EncryptStream(t.SaveToBytes(), TTableSchema::Get(name).Password());
}

// priceCalcType 1 is the value ClientPricingTest expects back in every classification.
ServiceCustomer customer(std::int32_t cdo, std::vector<std::int32_t> flags) {
  ServiceCustomer c;
  c.cdo = cdo;
  c.abbr = "C" + std::to_string(cdo);
  c.name = "Zákazník " + std::to_string(cdo);
  c.priceCalcType = 1;
  c.flags = std::move(flags);
  return c;
}

} // namespace

DemoServiceData HandMadeGoods() {
  DemoServiceData d;
  d.customers.push_back(customer(Customer, {tvCustomerFlag_PovolitAkce, tvCustomerFlag_ZdrazitBaleni}));
  d.customers.push_back(customer(PlainCustomer, {}));
  ServiceAccount account;
  account.username = account.password = CustomerLogin;
  account.cdo = Customer;
  d.accounts.push_back(account);
  d.warehouses = {{OwnStock, "Banská Bystrica", "SKL_SBB"}, {OtherStock, "Zvolen", "SKL_ZV"}};

  // The customer's row gives the 10 %. The three 102 rows are the broken-package rates described
  // above, listed by threshold as 0, 90, 50.
  d.discounts = {{Customer, 4, "", "", 0, C("10"), 201},
                 {0, 102, "", "", 0, C("5"), 0},
                 {0, 102, "", "", 90, C("0"), 0},
                 {0, 102, "", "", 50, C("3"), 0}};
  // Each served product's stock is its own stock in the own warehouse and its product number in
  // the other, e.g. 8 pieces of product 8 in warehouse 20.
  for (const Product& p : Products)
    d.products.push_back({p.cis, "Farba " + std::to_string(p.cis), "", "", "", C(p.cenaV1),
                          {Currency::fromInt(p.stock), Currency::fromInt(p.cis)}});
  // Served at a price of 7 but absent from the Product table.
  d.products.push_back({NotInGoodsTable, "Mimo databázu", "", "", "", C("7"), {}});

  std::int32_t id = 0;
  for (std::string_view name : DemoDataset::TableFileNames()) {
    Bytes bytes = tableFile(name, [&](TMemTable& t) {
      if (name == "Product") {
        for (const Product& p : Products) {
          t.Append();
          t.FieldByName("Cis").SetAsInteger(p.cis);
          t.FieldByName("Naz").SetAsString("Farba");
          t.FieldByName("Baleni").SetAsInteger(p.baleni);
          t.FieldByName("Flagy").SetAsInteger(p.flagy);
          t.FieldByName("CenaV1").SetAsCurrency(C(p.cenaV1));
          t.FieldByName("DPH").SetAsCurrency(C("20"));
          t.FieldByName("SKL_SBB").SetAsInteger(p.stock);
          t.Post();
        }
      } else if (name == "ProdSaleItem") {
        for (const Action& a : Actions) {
          t.Append();
          t.FieldByName("RID").SetAsLargeInt(a.rid);
          t.FieldByName("Cis").SetAsInteger(a.cis);
          t.FieldByName("CSkl").SetAsInteger(a.cskl);
          t.FieldByName("TypAkce").SetAsInteger(a.typAkce);
          t.FieldByName("Price").SetAsCurrency(C(a.price));
          t.FieldByName("Qty").SetAsInteger(a.qty);
          t.FieldByName("MinValue").SetAsCurrency(C(a.minValue));
          // Each action runs from ten days before to ten days after the build day, so it is
          // current whenever the tests run.
          t.FieldByName("DatumOd").SetAsDateTime(DateTime::today().addDays(-10));
          t.FieldByName("DatumDo").SetAsDateTime(DateTime::today().addDays(10));
          t.Post();
        }
      }
    });
    // File ids count from 0 in the order of TableFileNames.
    d.tableFiles.push_back({id++, std::string(name), std::move(bytes), DateTime::today()});
  }
  return d;
}

} // namespace tonvel::testing
