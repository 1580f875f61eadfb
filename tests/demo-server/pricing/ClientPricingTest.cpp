// The demo server's recalculation priced by the client's own pricing, on a
// hand-made goods database: every expected price is worked out here from
// the rows of HandMadeGoods.cpp, not by the pricing itself.

#include "demo-server/pricing/HandMadeGoods.h"

#include "client/catalogue/TZbo.h"
#include "common/MessageDialog.h"
#include "crypto/TableKeys.h"
#include "demo-server/server/ClientPricing.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <thread>

namespace tonvel {
namespace {

using namespace tonvel::testing;

// Parses decimal text, so expected prices read the same way as in the goods rows.
Currency C(const char* text) { return Currency::parse(text); }

// The terms of a whole-cart request for the own warehouse.
OrderTerms cart(const char* orderValue = "0") {
  // Only the order value is set; every other term keeps its default, which the tests below price
  // as the own warehouse, the whole cart and no pre-order.
  OrderTerms t;
  t.orderValue = C(orderValue);
  return t;
}

class ClientPricingTest : public ::testing::Test {
protected:
  // Table keys are built once for the whole suite, before any test builds or reads the encrypted
  // table files.
  static void SetUpTestSuite() {
    BuildTableKeys(TONVEL_KEYS_FILE);
    SetBatchMode(true);
  }
  // Each test gets a new pricer in its own temporary folder over the same hand-made data, so only
  // requests within one test can share state.
  void SetUp() override { pricer = std::make_unique<ClientPricing>(data, folder.path() / "client-pricing"); }
  void TearDown() override { pricer.reset(); }

  // findProduct is dereferenced unchecked, so cis must be a served product, which includes 99 even
  // though it is outside the goods table.
  const ServiceProduct& product(std::int32_t cis) const { return *data.findProduct(cis); }

  // The order (product, pieces) as the recalculation prices it on the
  // request's terms, by product.
  std::map<std::int32_t, PricedLine> order(std::vector<std::pair<std::int32_t, int>> lines,
                                           const OrderTerms& terms = cart(), std::int32_t customer = Customer) {
    // Outputs are matched to inputs by position, so priceOrder must answer in request order; a
    // product sent twice keeps only its last answer in the map.
    std::vector<LineToPrice> in;
    for (auto [cis, qty] : lines) in.push_back({&product(cis), Currency::fromInt(qty)});
    const std::vector<PricedLine> out = pricer->priceOrder(*data.findCustomer(customer), in, terms);
    EXPECT_EQ(out.size(), in.size());
    std::map<std::int32_t, PricedLine> byCis;
    for (std::size_t i = 0; i < out.size() && i < in.size(); ++i) byCis[in[i].product->cis] = out[i];
    return byCis;
  }

  const DemoServiceData data = HandMadeGoods();
  testing::TempFolder folder;
  std::unique_ptr<ClientPricing> pricer;
};

OrderTerms currentLine(const char* orderValue) {
  OrderTerms t = cart(orderValue);
  t.currentLineOnly = true;
  return t;
}

OrderTerms inWarehouse(std::int32_t stockId, const char* field) {
  OrderTerms t;
  t.stockId = stockId;
  t.stockField = field;
  return t;
}

// Each case gives three prices. The sale price is the base price less the customer's 10 %, and the
// final price is either that or an action's price. For example, product 2 at 12 pieces gives 50
// and 45, then action 71's 40, because 12 reaches its 10 pieces.
TEST_F(ClientPricingTest, LinesArePricedWithTheOrdersOwnConditions) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::int32_t, int>> order;
    OrderTerms terms;
    std::int32_t cis;
    const char* cena1;
    const char* cena2;
    const char* cena;
    TFinalPriceType type;
    std::int64_t actionRid;
    std::int32_t discountFlags;
  };
  const Case cases[] = {
      {"base price less the customer's 10 %", {{1, 2}}, cart("200"), 1, "100", "90", "90", fptDiscounts, 0, 0x40},
      {"quantity condition met", {{2, 12}}, cart("600"), 2, "50", "45", "40", fptPriceAction, 71, 0x40},
      {"quantity condition met exactly", {{2, 10}}, cart("500"), 2, "50", "45", "40", fptPriceAction, 71, 0x40},
      {"quantity condition unmet", {{2, 5}}, cart("250"), 2, "50", "45", "45", fptDiscounts, 0, 0x40},
      {"order value reached (5 x 100 + 1 x 20)", {{1, 5}, {3, 1}}, cart("520"), 3, "20", "18", "15", fptPriceAction,
       72, 0x40},
      {"order value reached exactly", {{3, 1}}, cart("500"), 3, "20", "18", "15", fptPriceAction, 72, 0x40},
      {"order value not reached (4 x 100 + 1 x 20)", {{1, 4}, {3, 1}}, cart("420"), 3, "20", "18", "18", fptDiscounts,
       0, 0x40},
      // The client's cart total of a larger cart than the lines sent.
      {"order value of the request, not of the lines sent", {{3, 1}}, cart("520"), 3, "20", "18", "15",
       fptPriceAction, 72, 0x40},
      {"the lines' own value does not count", {{1, 5}, {3, 1}}, cart("20"), 3, "20", "18", "18", fptDiscounts, 0,
       0x40},
      {"the current row of a cart of 520", {{3, 1}}, currentLine("520"), 3, "20", "18", "15", fptPriceAction, 72,
       0x40},
      // 6 of 8 pieces in whole packages: 75 %, surcharge 3 %. Fee 9 x 3 % x 2
      // loose pieces = 0.54 spread over 8 pieces: (72 + 0.54) / 8.
      {"broken package at the rate of the order's wholeness", {{4, 8}}, cart("80"), 4, "10", "9", "9.0675",
       fptDiscounts, 0, 0x140},
      // (6 + 100) of 108 pieces in whole packages: 98 %, no surcharge.
      {"broken package in an order of whole packages", {{4, 8}, {5, 100}}, cart("180"), 4, "10", "9", "9",
       fptDiscounts, 0, 0x40},
      {"broken package of the current row: the cart's wholeness is unknown", {{4, 8}}, currentLine("80"), 4, "10", "9",
       "9", fptDiscounts, 0, 0x40},
      {"sale-out of the warehouse of the request", {{8, 1}}, inWarehouse(20, "SKL_ZV"), 8, "40", "36", "35",
       fptPriceAction, 81, 0x40},
      {"no sale-out of another warehouse", {{8, 1}}, inWarehouse(10, "SKL_SBB"), 8, "40", "36", "36", fptDiscounts, 0,
       0x40},
      {"the own warehouse's sale-out", {{9, 1}}, inWarehouse(10, "SKL_SBB"), 9, "40", "36", "34", fptPriceAction, 82,
       0x40},
      {"the own warehouse when the request names none", {{9, 1}}, cart(), 9, "40", "36", "34", fptPriceAction, 82,
       0x40},
      {"not the own warehouse's sale-out in another", {{9, 1}}, inWarehouse(20, "SKL_ZV"), 9, "40", "36", "36",
       fptDiscounts, 0, 0x40},
  };
  // An ASSERT_ inside the loop ends the whole test at the first case whose product is missing, and
  // SCOPED_TRACE names that case in the failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto priced = order(c.order, c.terms);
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
    // Bit 0x100 of the discount flags and a positive packaging fee must come together, as in the
    // broken-package case priced at 9.0675.
    EXPECT_EQ(p.classification->packagingFee > Currency(), (c.discountFlags & 0x100) != 0);
  }
}

// One pricer serves every request of this test, so anything left over would show: 5 pieces stay
// below 10 (45, not 40), and 270 stays below 500 (18, not 15).
TEST_F(ClientPricingTest, NothingOfOneRequestCarriesIntoTheNext) {
  // A large order first: quantities, order value, warehouse and customer must not stay.
  order({{1, 50}, {2, 12}, {3, 1}, {4, 8}}, cart("5688"));
  auto again = order({{2, 5}, {3, 1}}, cart("270"));
  EXPECT_EQ(again.at(2).finalPrice, C("45")) << "the earlier 12 pieces are forgotten";
  EXPECT_EQ(again.at(3).finalPrice, C("18")) << "the earlier order value is forgotten";

  // Product 8's sale-out is only in warehouse 20 and product 9's only in 10, so after a request
  // for 20, a request with default terms must give 36 and 34.
  order({{8, 1}, {9, 1}}, inWarehouse(20, "SKL_ZV"));
  auto own = order({{8, 1}, {9, 1}});
  EXPECT_EQ(own.at(8).finalPrice, C("36")) << "the earlier warehouse is forgotten";
  EXPECT_EQ(own.at(9).finalPrice, C("34"));

  // PlainCustomer has no flags and no discount rows, so it gets 100 and 50 at base price type even
  // with 12 pieces and a cart of 800.
  auto plain = order({{1, 2}, {2, 12}}, cart("800"), PlainCustomer);
  EXPECT_EQ(plain.at(1).finalPrice, C("100")) << "the other customer has no discount";
  EXPECT_EQ(plain.at(2).finalPrice, C("50")) << "nor actions";
  EXPECT_EQ(plain.at(1).classification->finalPriceType, fptBasePrice);

  auto back = order({{1, 2}});
  EXPECT_EQ(back.at(1).finalPrice, C("90")) << "the first customer's discount rows come back";
}

// preOrderId 80 is action 80's RID, so product 7 gets its 25, while product 2 at 12 pieces gets a
// plain 50, neither action 71's 40 nor the discounted 45.
TEST_F(ClientPricingTest, APreOrderIsPricedByItsActionOnly) {
  OrderTerms preOrder = cart("660");
  preOrder.preOrderId = 80;
  const auto pre = order({{7, 2}, {2, 12}}, preOrder);
  EXPECT_EQ(pre.at(7).finalPrice, C("25"));
  EXPECT_EQ(pre.at(7).classification->actionType, 60);
  EXPECT_EQ(pre.at(2).finalPrice, C("50")) << "other actions are off and pre-orders start from the base price";

  // Outside the pre-order, product 7 costs 30 less 10 % = 27.
  const auto normal = order({{7, 2}});
  EXPECT_EQ(normal.at(7).finalPrice, C("27")) << "outside the pre-order its price is the discounted one";
}

TEST_F(ClientPricingTest, OddLinesGetAnAnswerToo) {
  // Product 99 is served but has no goods row, so it keeps its served 7 and gets no
  // classification; zero and negative quantities still get a priced line.
  const auto priced = order({{99, 3}, {1, 0}, {2, -4}});
  EXPECT_EQ(priced.at(99).finalPrice, C("7")) << "a product outside the goods database keeps the stand-in price";
  EXPECT_FALSE(priced.at(99).classification.has_value());
  EXPECT_EQ(priced.at(1).finalPrice, C("90"));
  EXPECT_EQ(priced.at(2).finalPrice, C("40")) << "nothing ordered shows the action price, as the catalogue does";

  // The largest raw quantity must neither overflow nor fail; it still gives one line at the usual
  // 90.
  std::vector<LineToPrice> huge{{&product(1), Currency::fromRaw(std::numeric_limits<std::int64_t>::max())}};
  const auto out = pricer->priceOrder(*data.findCustomer(Customer), huge, cart());
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].finalPrice, C("90"));
}

// Twenty threads send ten requests each through one pricer, alternating 12 pieces (action price
// 40) and 5 pieces (45), so answers mixed between concurrent requests would show up as wrong
// prices.
TEST_F(ClientPricingTest, ParallelRequestsAreServedOneAfterAnother) {
  constexpr int Clients = 20;
  std::vector<std::thread> threads;
  std::vector<std::string> wrong(Clients);
  for (int t = 0; t < Clients; ++t)
    threads.emplace_back([&, t] {
      // Each thread writes only its own slot of wrong. Exceptions are caught because one escaping
      // a thread would end the process through std::terminate.
      try {
        const int qty = t % 2 ? 12 : 5;
        for (int r = 0; r < 10; ++r) {
          const auto out = pricer->priceOrder(*data.findCustomer(Customer), {{&product(2), Currency::fromInt(qty)}}, cart());
          if (out.size() != 1 || out[0].finalPrice != C(qty == 12 ? "40" : "45"))
            wrong[static_cast<std::size_t>(t)] = "wrong price for " + std::to_string(qty) + " pieces";
        }
      } catch (const std::exception& e) {
        wrong[static_cast<std::size_t>(t)] = e.what();
      }
    });
  // Every thread is joined before the slots are read.
  for (std::thread& t : threads) t.join();
  for (const std::string& w : wrong) EXPECT_TRUE(w.empty()) << w;
}

} // namespace
} // namespace tonvel
