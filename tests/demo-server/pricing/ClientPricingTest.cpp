// The demo server's recalculation priced by the client's own pricing, on a
// hand-made goods database: every expected price is worked out here from
// the rows below, not by the pricing itself.

#include "client/catalogue/TZbo.h"
#include "common/MessageDialog.h"
#include "crypto/EncryptedStream.h"
#include "crypto/TableKeys.h"
#include "demo-server/data/DemoDataset.h"
#include "demo-server/server/ClientPricing.h"
#include "remote/contracts/B2BCommon.h"
#include "store/TMemTable.h"
#include "store/catalogue/TTableSchema.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <thread>

namespace tonvel {
namespace {

Currency C(const char* text) { return Currency::parse(text); }

constexpr std::int32_t Customer = 500;       // 10 % off everything, actions, broken-package surcharge
constexpr std::int32_t PlainCustomer = 600;  // no discount, no actions

struct Product {
  std::int32_t cis;
  const char* cenaV1;
  std::int32_t baleni = 1;
  std::int32_t flagy = 0;
  std::int32_t stock = 100;
};

struct Action {
  std::int64_t rid;
  std::int32_t cis;
  const char* price;
  std::int32_t qty = 0;
  const char* minValue = "0";
  std::int32_t typAkce = 2;
};

// Surcharge for broken packages: 5 % from 0 % of pieces in whole packages,
// 3 % from 50 %, none from 90 %.
constexpr std::int32_t SurchargeFlag = 1 << 3;
const Product Products[] = {
    {1, "100"},
    {2, "50"},                                 // action 40 from 10 pieces
    {3, "20"},                                 // action 15 from an order of 500 at base prices
    {4, "10", 6, SurchargeFlag},               // packages of 6, surcharge applies
    {5, "1", 10},                              // packages of 10
    {6, "30", 1, 0, 4},                        // only 4 in stock
    {7, "30"},                                 // pre-order price 25
};
const Action Actions[] = {
    {71, 2, "40", 10},
    {72, 3, "15", 0, "500"},
    {80, 7, "25", 0, "0", 60},
};

Bytes tableFile(std::string_view name, const std::function<void(TMemTable&)>& fill) {
  TMemTable t;
  TTableSchema::Get(name).Build(t);
  fill(t);
  return EncryptStream(t.SaveToBytes(), TTableSchema::Get(name).Password());
}

DemoServiceData handMadeData() {
  DemoServiceData d;
  ServiceCustomer c;
  c.cdo = Customer;
  c.priceCalcType = 1;
  c.flags = {tvCustomerFlag_PovolitAkce, tvCustomerFlag_ZdrazitBaleni};
  d.customers.push_back(c);
  ServiceCustomer plain;
  plain.cdo = PlainCustomer;
  plain.priceCalcType = 1;
  d.customers.push_back(plain);

  d.discounts = {{Customer, 4, "", "", 0, C("10"), 201},
                 {0, 102, "", "", 0, C("5"), 0},
                 {0, 102, "", "", 90, C("0"), 0},
                 {0, 102, "", "", 50, C("3"), 0}};
  for (const Product& p : Products) d.products.push_back({p.cis, "Farba", "", "", "", C(p.cenaV1), {}});
  d.products.push_back({99, "Mimo databázu", "", "", "", C("7"), {}});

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
          t.FieldByName("TypAkce").SetAsInteger(a.typAkce);
          t.FieldByName("Price").SetAsCurrency(C(a.price));
          t.FieldByName("Qty").SetAsInteger(a.qty);
          t.FieldByName("MinValue").SetAsCurrency(C(a.minValue));
          t.FieldByName("DatumOd").SetAsDateTime(DateTime::today().addDays(-10));
          t.FieldByName("DatumDo").SetAsDateTime(DateTime::today().addDays(10));
          t.Post();
        }
      }
    });
    d.tableFiles.push_back({id++, std::string(name), std::move(bytes), DateTime::today()});
  }
  return d;
}

class ClientPricingTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    BuildTableKeys(TONVEL_KEYS_FILE);
    SetBatchMode(true);
  }
  void SetUp() override { pricer = std::make_unique<ClientPricing>(data, folder.path() / "client-pricing"); }
  void TearDown() override { pricer.reset(); }

  const ServiceProduct& product(std::int32_t cis) const { return *data.findProduct(cis); }

  // The order (product, pieces) as the recalculation prices it, by product.
  std::map<std::int32_t, PricedLine> order(std::vector<std::pair<std::int32_t, int>> lines,
                                           std::int32_t customer = Customer, std::int64_t preOrder = 0) {
    std::vector<LineToPrice> in;
    for (auto [cis, qty] : lines) in.push_back({&product(cis), Currency::fromInt(qty)});
    const std::vector<PricedLine> out = pricer->priceOrder(*data.findCustomer(customer), in, preOrder);
    EXPECT_EQ(out.size(), in.size());
    std::map<std::int32_t, PricedLine> byCis;
    for (std::size_t i = 0; i < out.size() && i < in.size(); ++i) byCis[in[i].product->cis] = out[i];
    return byCis;
  }

  const DemoServiceData data = handMadeData();
  testing::TempFolder folder;
  std::unique_ptr<ClientPricing> pricer;
};

TEST_F(ClientPricingTest, LinesArePricedWithTheOrdersOwnConditions) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::int32_t, int>> order;
    std::int32_t cis;
    const char* cena1;
    const char* cena2;
    const char* cena;
    TFinalPriceType type;
    std::int64_t actionRid;
    std::int32_t discountFlags;
  };
  const Case cases[] = {
      {"base price less the customer's 10 %", {{1, 2}}, 1, "100", "90", "90", fptDiscounts, 0, 0x40},
      {"quantity condition met", {{2, 12}}, 2, "50", "45", "40", fptPriceAction, 71, 0x40},
      {"quantity condition met exactly", {{2, 10}}, 2, "50", "45", "40", fptPriceAction, 71, 0x40},
      {"quantity condition unmet", {{2, 5}}, 2, "50", "45", "45", fptDiscounts, 0, 0x40},
      {"order value reached by the other lines (5 x 100 + 1 x 20)", {{1, 5}, {3, 1}}, 3, "20", "18", "15",
       fptPriceAction, 72, 0x40},
      {"order value not reached (4 x 100 + 1 x 20)", {{1, 4}, {3, 1}}, 3, "20", "18", "18", fptDiscounts, 0, 0x40},
      {"order value counts the available pieces only (stock 4: 4 x 30 + 3 x 100 + 20)",
       {{6, 10}, {1, 3}, {3, 1}},
       3, "20", "18", "18", fptDiscounts, 0, 0x40},
      // 6 of 8 pieces in whole packages: 75 %, surcharge 3 %. Fee 9 x 3 % x 2
      // loose pieces = 0.54 spread over 8 pieces: (72 + 0.54) / 8.
      {"broken package at the rate of the order's wholeness", {{4, 8}}, 4, "10", "9", "9.0675", fptDiscounts, 0,
       0x140},
      // (6 + 100) of 108 pieces in whole packages: 98 %, no surcharge.
      {"broken package in an order of whole packages", {{4, 8}, {5, 100}}, 4, "10", "9", "9", fptDiscounts, 0,
       0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto priced = order(c.order);
    ASSERT_EQ(priced.count(c.cis), 1u);
    const PricedLine& p = priced.at(c.cis);
    EXPECT_EQ(p.basePrice, C(c.cena1));
    EXPECT_EQ(p.salePrice, C(c.cena2));
    EXPECT_EQ(p.finalPrice, C(c.cena));
    ASSERT_TRUE(p.classification.has_value());
    EXPECT_EQ(p.classification->finalPriceType, c.type);
    EXPECT_EQ(p.classification->actionRid, c.actionRid);
    EXPECT_EQ(p.classification->discountFlags, c.discountFlags);
    EXPECT_EQ(p.classification->priceCalcType, 1);
  }
}

TEST_F(ClientPricingTest, NothingOfOneRequestCarriesIntoTheNext) {
  // A large order first: quantities, order value and customer must not stay.
  order({{1, 50}, {2, 12}, {3, 1}, {4, 8}});
  auto again = order({{2, 5}, {3, 1}});
  EXPECT_EQ(again.at(2).finalPrice, C("45")) << "the earlier 12 pieces are forgotten";
  EXPECT_EQ(again.at(3).finalPrice, C("18")) << "the earlier order value is forgotten";

  auto plain = order({{1, 2}, {2, 12}}, PlainCustomer);
  EXPECT_EQ(plain.at(1).finalPrice, C("100")) << "the other customer has no discount";
  EXPECT_EQ(plain.at(2).finalPrice, C("50")) << "nor actions";
  EXPECT_EQ(plain.at(1).classification->finalPriceType, fptBasePrice);

  auto back = order({{1, 2}});
  EXPECT_EQ(back.at(1).finalPrice, C("90")) << "the first customer's discount rows come back";
}

TEST_F(ClientPricingTest, APreOrderIsPricedByItsActionOnly) {
  const auto pre = order({{7, 2}, {2, 12}}, Customer, 80);
  EXPECT_EQ(pre.at(7).finalPrice, C("25"));
  EXPECT_EQ(pre.at(7).classification->actionType, 60);
  EXPECT_EQ(pre.at(2).finalPrice, C("50")) << "other actions are off and pre-orders start from the base price";

  const auto normal = order({{7, 2}});
  EXPECT_EQ(normal.at(7).finalPrice, C("27")) << "outside the pre-order its price is the discounted one";
}

TEST_F(ClientPricingTest, OddLinesGetAnAnswerToo) {
  const auto priced = order({{99, 3}, {1, 0}, {2, -4}});
  EXPECT_EQ(priced.at(99).finalPrice, C("7")) << "a product outside the goods database keeps the stand-in price";
  EXPECT_FALSE(priced.at(99).classification.has_value());
  EXPECT_EQ(priced.at(1).finalPrice, C("90"));
  EXPECT_EQ(priced.at(2).finalPrice, C("40")) << "nothing ordered shows the action price, as the catalogue does";

  std::vector<LineToPrice> huge{{&product(1), Currency::fromRaw(std::numeric_limits<std::int64_t>::max())}};
  const auto out = pricer->priceOrder(*data.findCustomer(Customer), huge, 0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].finalPrice, C("90"));
}

TEST_F(ClientPricingTest, ParallelRequestsAreServedOneAfterAnother) {
  constexpr int Clients = 20;
  std::vector<std::thread> threads;
  std::vector<std::string> wrong(Clients);
  for (int t = 0; t < Clients; ++t)
    threads.emplace_back([&, t] {
      try {
        const int qty = t % 2 ? 12 : 5;
        for (int r = 0; r < 10; ++r) {
          const auto out = pricer->priceOrder(*data.findCustomer(Customer), {{&product(2), Currency::fromInt(qty)}}, 0);
          if (out.size() != 1 || out[0].finalPrice != C(qty == 12 ? "40" : "45"))
            wrong[static_cast<std::size_t>(t)] = "wrong price for " + std::to_string(qty) + " pieces";
        }
      } catch (const std::exception& e) {
        wrong[static_cast<std::size_t>(t)] = e.what();
      }
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& w : wrong) EXPECT_TRUE(w.empty()) << w;
}

} // namespace
} // namespace tonvel
