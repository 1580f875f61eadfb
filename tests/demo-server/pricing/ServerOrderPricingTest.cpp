// The online recalculation through the running demo server, priced by the
// client's own pricing over the hand-made goods database, called as the
// client calls it: over HTTPS through the client's channel, codec and
// proxy. The server prices with what the request carries: the order value
// of BasePriceTotal, the warehouse of StockID, and for a current-row
// request (CurrentRecord) no surcharge for broken packages.

#include "demo-server/pricing/HandMadeGoods.h"
#include "demo-server/server/DemoServerFixture.h"

#include "client/catalogue/TZbo.h"
#include "common/MessageDialog.h"
#include "crypto/TableKeys.h"
#include "demo-server/server/ClientPricing.h"
#include "demo-server/server/DemoServiceState.h"
#include "remote/codec/RemoteException.h"

namespace tonvel::testing {
namespace {

Currency C(const char* text) { return Currency::parse(text); }

class ServerOrderPricingTest : public DemoServerFixture {
protected:
  static void SetUpTestSuite() {
    BuildTableKeys(TONVEL_KEYS_FILE);
    SetBatchMode(true);
  }
  static void TearDownTestSuite() { SetBatchMode(false); }

  DemoServiceData makeData() override { return HandMadeGoods(); }

  void SetUp() override {
    DemoServerFixture::SetUp();
    server().state().setPricer(std::make_unique<ClientPricing>(server().state().data(), pricingFolder.path()));
    credentials = client().login(CustomerLogin, CustomerLogin);
  }

  struct Recalculation {
    std::int32_t stockId = OwnStock;
    const char* basePriceTotal = "0";
    bool currentRecord = false;
  };

  // The answer's lines for the lines (product, pieces) sent.
  std::vector<tvRTSaleItem> recalculate(std::vector<std::pair<std::int32_t, int>> lines, Recalculation how) {
    Struct<tvRTUpdateOrderRequest> request;
    credentials.fill(*request);
    request->StockID = how.stockId;
    request->BasePriceTotal = C(how.basePriceTotal);
    request->CurrentRecord = how.currentRecord;
    for (auto [cis, qty] : lines) {
      tvRTSaleItem& item = request->Items.add();
      item.ID = cis;
      item.Qty = Currency::fromInt(qty);
    }
    Struct<tvRTUpdateOrderResponse> response;
    const auto result = client().b2b().UpdateOrder(request, response);
    EXPECT_EQ(result->ResultType, tvResultType_Success) << result->ResultText;
    std::vector<tvRTSaleItem> out;
    for (const tvRTSaleItem& item : response->Items) out.push_back(item);
    EXPECT_EQ(out.size(), lines.size());
    return out;
  }

  TempFolder pricingFolder;
  Credentials credentials;
};

TEST_F(ServerOrderPricingTest, AOneLineRequestReachesTheOrderValueActionThroughBasePriceTotal) {
  // The user is on a line of 1 x 20 EUR in a cart worth 520 EUR at base
  // prices: the action "15 EUR from an order of 500" applies.
  const auto current = recalculate({{ValueActionProduct, 1}}, {.basePriceTotal = "520", .currentRecord = true});
  ASSERT_EQ(current.size(), 1u);
  EXPECT_EQ(current[0].Price, C("15"));
  EXPECT_EQ(current[0].PriceInfo->FinalPriceType, fptPriceAction);
  EXPECT_EQ(current[0].PriceInfo->ActionRID, 72);
  EXPECT_EQ(current[0].PriceInfo->BasePrice, C("20"));
  EXPECT_EQ(current[0].PriceInfo->SalePrice, C("18"));

  // The same line in a cart of 420: the condition is missed.
  const auto smaller = recalculate({{ValueActionProduct, 1}}, {.basePriceTotal = "420", .currentRecord = true});
  EXPECT_EQ(smaller[0].Price, C("18"));
  EXPECT_EQ(smaller[0].PriceInfo->ActionRID, 0);

  // The order value is the request's for a whole cart too, never the lines' own.
  EXPECT_EQ(recalculate({{ValueActionProduct, 1}}, {.basePriceTotal = "500"})[0].Price, C("15"));
  const auto lines = recalculate({{PlainProduct, 5}, {ValueActionProduct, 1}}, {.basePriceTotal = "20"});
  EXPECT_EQ(lines[1].Price, C("18")) << "5 x 100 in the lines, but the client's total says 20";
}

TEST_F(ServerOrderPricingTest, TheWarehouseOfStockIdIsHonoured) {
  const auto other = recalculate({{OtherStockSaleOut, 1}, {OwnStockSaleOut, 1}}, {.stockId = OtherStock});
  EXPECT_EQ(other[0].Price, C("35")) << "the sale-out of warehouse 20";
  EXPECT_EQ(other[0].PriceInfo->ActionRID, 81);
  EXPECT_EQ(other[1].Price, C("36")) << "not warehouse 10's";

  const auto own = recalculate({{OtherStockSaleOut, 1}, {OwnStockSaleOut, 1}}, {.stockId = OwnStock});
  EXPECT_EQ(own[0].Price, C("36"));
  EXPECT_EQ(own[1].Price, C("34")) << "the sale-out of warehouse 10";
  EXPECT_EQ(own[1].PriceInfo->ActionRID, 82);

  EXPECT_EQ(recalculate({{OwnStockSaleOut, 1}}, {.stockId = 0})[0].Price, C("34"))
      << "a request that names no warehouse is the client's own";

  // The stock of every warehouse comes back with each line.
  ASSERT_EQ(other[0].StockList.size(), 2u);
  EXPECT_EQ(other[0].StockList[0].StockID, OwnStock);
  EXPECT_EQ(other[0].StockList[0].FieldName, "SKL_SBB");
  EXPECT_EQ(other[0].StockList[0].StockDisp, Currency::fromInt(100));
  EXPECT_EQ(other[0].StockList[1].StockID, OtherStock);
  EXPECT_EQ(other[0].StockList[1].FieldName, "SKL_ZV");
  EXPECT_EQ(other[0].StockList[1].StockDisp, Currency::fromInt(OtherStockSaleOut));

  Struct<tvRTUpdateOrderRequest> request;
  credentials.fill(*request);
  request->StockID = 30;
  request->Items.add().ID = PlainProduct;
  Struct<tvRTUpdateOrderResponse> response;
  EXPECT_THROW(client().b2b().UpdateOrder(request, response), RemoteException) << "an unknown warehouse";
}

TEST_F(ServerOrderPricingTest, ACurrentRowRequestLeavesTheBrokenPackageSurchargeOut) {
  // 8 pieces in packages of 6 as the whole cart: 75 % in whole packages,
  // surcharge 3 % on the 2 loose pieces spread over the line.
  const auto whole = recalculate({{SurchargeProduct, 8}}, {.basePriceTotal = "80"});
  EXPECT_EQ(whole[0].Price, C("9.0675"));
  EXPECT_EQ(whole[0].PriceInfo->PackagingFee, C("0.54"));
  EXPECT_NE(whole[0].PriceInfo->DiscountFlags & 0x100, 0);

  // The same line as the current row: the cart's wholeness is unknown.
  const auto current = recalculate({{SurchargeProduct, 8}}, {.basePriceTotal = "80", .currentRecord = true});
  EXPECT_EQ(current[0].Price, C("9"));
  EXPECT_EQ(current[0].PriceInfo->PackagingFee, Currency());
  EXPECT_EQ(current[0].PriceInfo->DiscountFlags & 0x100, 0);
}

} // namespace
} // namespace tonvel::testing
