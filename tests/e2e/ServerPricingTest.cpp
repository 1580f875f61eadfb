// The demo server program prices the online recalculation as the client
// does: a client data module logs in, downloads the goods database, prices
// an order itself and sends it for recalculation; the server's answer must
// carry the very prices and classification the client computed, for
// customers with discounts, actions, individual prices, packaging
// surcharge, trade markup and a head office.

#include "ExportDbSupport.h"

#include "client/core/AppFolders.h"
#include "client/core/TMainDM.h"
#include "common/MessageDialog.h"
#include "remote/channel/TRemoteService.h"
#include "remote/contracts/FunctionTransport.h"
#include "remote/contracts/TB2BService_Proxy.h"

#include <algorithm>
#include <thread>

namespace tonvel::test {
namespace {

// One cart line priced by the client.
struct ClientLine {
  // The product number and the quantity that was read back from the product link's Mnoz field
  // after it was posted.
  int32_t cis = 0;
  int32_t mnoz = 0;
  // Read from the Cena1, Cena2, Cena and PackagingFee fields, then compared with the server's
  // BasePrice, SalePrice, FinalPrice and PackagingFee.
  Currency cena1, cena2, cena, packagingFee;
  // Classification fields, each compared one to one with the field of the same meaning in the
  // server's price info.
  int32_t finalPriceType = 0, actionType = 0, actionFlags = 0, discountFlags = 0, priceGroupId = 0;
  int64_t actionRid = 0;
};

// Each account gets a fresh client data module in dm; the server and the demo data come from
// ExportDbTest.
class ServerPricingTest : public ExportDbTest {
protected:
  // Batch mode and the client folders under root/client are set before any TMainDM is built; after
  // a fatal failure in the base SetUp, nothing more is set.
  void SetUp() override {
    ExportDbTest::SetUp();
    if (HasFatalFailure()) return;
    SetBatchMode(true);
    InitFolders((root / "client").string());
  }
  // dm is destroyed while batch mode is still on and before the base TearDown. The error_code form
  // of current_path does not throw if the directory cannot be changed.
  void TearDown() override {
    dm.reset();
    SetBatchMode(false);
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    ExportDbTest::TearDown();
  }

  // The password is the username. An ASSERT here returns only from this helper, so callers check
  // HasFatalFailure. Stock SKL_SBB is chosen after the data has been downloaded.
  void logInAndDownload(const std::string& username) {
    dm.reset();
    dm = std::make_unique<TMainDM>();
    dm->GlobalConfig->fCaFile = caFile;
    dm->ApplyChannelSettings();
    dm->SetServerURL(b2bUrl);
    dm->LoginParams.Create(0, 0, username, username);
    ASSERT_TRUE(dm->ProcessLogin()) << username;
    ASSERT_TRUE(dm->ProcessGetData()) << username;
    dm->SkladChanged("SKL_SBB");
  }

  // Lines that meet and miss quantity and order-value conditions, broken
  // packages and plain ones, plus one large line that lifts the order value.
  std::vector<std::pair<int32_t, int32_t>> chooseOrder() const {
    // Entries are (product number, quantity); taken keeps each product to one line, and add skips
    // zero quantities.
    std::vector<std::pair<int32_t, int32_t>> order;
    std::set<int32_t> taken;
    auto add = [&](int32_t cis, int32_t qty) {
      if (qty > 0 && taken.insert(cis).second) order.push_back({cis, qty});
    };
    // For sale items with Qty above 1, the first two get exactly Qty (condition met) and the next
    // two get Qty - 1 (missed by one; Qty 10 gives 9). Items with a minimum order value get 1
    // piece, up to two of them.
    const auto items = saleItems();
    int qtyMet = 0, qtyMissed = 0, valued = 0;
    for (const auto& [cis, list] : items)
      for (const SaleItem& i : list) {
        if (i.Qty > 1 && qtyMet < 2) {
          add(cis, i.Qty), ++qtyMet;
        } else if (i.Qty > 1 && qtyMissed < 2) {
          add(cis, i.Qty - 1), ++qtyMissed;
        } else if (i.MinValue > Currency() && valued < 2) {
          add(cis, 1), ++valued;
        }
      }
    // For products without sale items, up to four with Baleni above 1 get Baleni + 1, one piece
    // into a broken package (Baleni 6 gives 7). Up to three others get 3 pieces, and because of
    // the else, these can include products with packages once four broken lines exist.
    int broken = 0, plain = 0;
    const Product* dearest = nullptr;
    for (const Product& p : allProducts) {
      if (p.Baleni > 1 && broken < 4 && !items.count(p.Cis)) add(p.Cis, p.Baleni + 1), ++broken;
      else if (plain < 3 && !items.count(p.Cis)) add(p.Cis, 3), ++plain;
      // The product with the highest V1 among those with more than 20 in stock and no sale item;
      // 20 of it raise the order value.
      if (p.Stock > 20 && !items.count(p.Cis) && (!dearest || p.V1 > dearest->V1)) dearest = &p;
    }
    if (dearest) add(dearest->Cis, 20);
    return order;
  }

  // The client's own prices of the order, over the order's totals.
  std::vector<ClientLine> priceLocally(const std::vector<std::pair<int32_t, int32_t>>& order) {
    // Switches the product link to its calculated form and posts each line's quantity, so the
    // reads below price that quantity.
    TMemTable& link = dm->vtProductLink;
    dm->UseProductLinkCalc(true);
    for (const auto& [cis, qty] : order) {
      EXPECT_TRUE(dm->SyncProductLink(cis, false, true, true)) << cis;
      link.Edit();
      link.FieldByName("Mnoz").SetAsInteger(qty);
      link.Post();
    }
    // The totals the prices depend on.
    Currency base;
    // base sums Cena1 times quantity, capped at Disp; sum counts all pieces; whole counts the
    // pieces in whole packages, so 7 pieces with Baleni 3 count 6.
    int64_t sum = 0, whole = 0;
    for (const auto& [cis, qty] : order) {
      dm->SyncProductLink(cis, false, true, true);
      const int32_t disp = link.FieldByName("Disp").AsInteger();
      const int32_t baleni = std::max(link.FieldByName("Baleni").AsInteger(), 1);
      base += link.FieldByName("Cena1").AsCurrency() * static_cast<int64_t>(std::min(qty, disp));
      sum += qty;
      whole += baleni * (qty / baleni);
    }
    dm->Totals.BaseTotalAvail = base;
    dm->Totals.PackagingRate = Currency();
    // The share of pieces in whole packages, in percent and rounded: 6 whole of 8 pieces gives 75.
    const int64_t wholeness = (Exact(whole) * Exact(100) / Exact(sum)).round().trunc();
    TMemTable& rabat = dm->vtRabat;
    std::vector<std::pair<int32_t, Currency>> levels;
    // Packaging levels are the Rabat rows of type 102 with CDo 0. After sorting by Index, the rate
    // of the highest Index not above wholeness wins; with levels 50 and 80 and a wholeness of 75,
    // the rate of level 50 is used, and with none reached the rate stays zero.
    for (rabat.First(); !rabat.Eof(); rabat.Next())
      if (rabat.FieldByName("CDo").AsInteger() == 0 && rabat.FieldByName("Type").AsInteger() == 102)
        levels.push_back({rabat.FieldByName("Index").AsInteger(), rabat.FieldByName("Rabat").AsCurrency()});
    std::sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, rate] : levels) {
      if (index > wholeness) break;
      dm->Totals.PackagingRate = rate;
    }

    // A second pass, after the totals are set, so that each line's prices already reflect the base
    // total and the packaging rate.
    std::vector<ClientLine> lines;
    for (const auto& [cis, qty] : order) {
      dm->SyncProductLink(cis, false, true, true);
      ClientLine l;
      l.cis = cis;
      l.mnoz = link.FieldByName("Mnoz").AsInteger();
      l.cena1 = link.FieldByName("Cena1").AsCurrency();
      l.cena2 = link.FieldByName("Cena2").AsCurrency();
      l.cena = link.FieldByName("Cena").AsCurrency();
      l.packagingFee = link.FieldByName("PackagingFee").AsCurrency();
      l.finalPriceType = link.FieldByName("FinalPriceType").AsInteger();
      l.actionType = link.FieldByName("ActionType").AsInteger();
      l.actionFlags = link.FieldByName("ActionFlags").AsInteger();
      l.discountFlags = link.FieldByName("DiscountFlags").AsInteger();
      l.priceGroupId = link.FieldByName("PriceGroupId").AsInteger();
      l.actionRid = link.FieldByName("ActionRID").AsLargeInt();
      lines.push_back(l);
    }
    // Returns the data module to its ordinary product calculation.
    dm->UseProductCalc();
    return lines;
  }

  std::unique_ptr<TMainDM> dm;
};

TEST_F(ServerPricingTest, TheServersPricesAreTheClientsOwn) {
  // One order for every account, so any difference between accounts comes from the customer alone.
  const std::vector<std::pair<int32_t, int32_t>> order = chooseOrder();
  ASSERT_GE(order.size(), 8u);
  // The order must exercise the rules, or agreement says little.
  bool actionPrice = false, surcharge = false, conditionMissed = false;
  const auto items = saleItems();
  for (const char* account : {"demo", "ceny", "obaly", "prirazka", "pobocka", "maloobchod"}) {
    SCOPED_TRACE(account);
    logInAndDownload(account);
    if (HasFatalFailure()) return;
    const std::vector<ClientLine> lines = priceLocally(order);

    // Carries the login, the stock, the client's base total and each line's final price. The
    // answer is compared field by field with the client's own pricing.
    Struct<tvRTUpdateOrderRequest> request;
    FillLoginRequest(*request, dm->LoginParams, false);
    request->StockID = dm->CurrentStockID;
    request->BasePriceTotal = dm->Totals.BaseTotalAvail;
    for (const ClientLine& l : lines) {
      tvRTSaleItem& item = request->Items.add();
      item.ID = l.cis;
      item.Qty = Currency::fromInt(l.mnoz);
      item.Price = l.cena;
    }
    Struct<tvRTUpdateOrderResponse> response;
    ASSERT_TRUE(dm->InvokeRequest(rtUpdateOrder, request, response, true));
    ASSERT_EQ(response->Items.size(), lines.size());

    bool differsFromBase = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const ClientLine& want = lines[i];
      const tvRTSaleItem& got = response->Items[i];
      SCOPED_TRACE("product " + std::to_string(want.cis) + " x " + std::to_string(want.mnoz));
      // Lines are matched by position, so the server must answer in the order of the request.
      ASSERT_EQ(got.ID, want.cis);
      const tvRTPriceInfo& info = *got.PriceInfo;
      EXPECT_EQ(got.Price, want.cena);
      EXPECT_EQ(info.BasePrice, want.cena1);
      EXPECT_EQ(info.SalePrice, want.cena2);
      EXPECT_EQ(info.FinalPrice, want.cena);
      EXPECT_EQ(info.PackagingFee, want.packagingFee);
      EXPECT_EQ(info.FinalPriceType, want.finalPriceType);
      EXPECT_EQ(info.PriceGroupID, want.priceGroupId);
      EXPECT_EQ(info.ActionRID, want.actionRid);
      EXPECT_EQ(info.ActionType, want.actionType);
      EXPECT_EQ(info.ActionFlags, want.actionFlags);
      EXPECT_EQ(info.DiscountFlags, want.discountFlags);
      differsFromBase = differsFromBase || want.cena != want.cena1;
      actionPrice = actionPrice || want.finalPriceType == fptPriceAction;
      surcharge = surcharge || want.packagingFee > Currency();
      // A product with sale items whose line got no action.
      conditionMissed = conditionMissed || (want.actionRid == 0 && items.count(want.cis) > 0);
    }
    EXPECT_TRUE(differsFromBase) << "the order shows something beyond base prices";
  }
  EXPECT_TRUE(actionPrice) << "some line priced by an action";
  EXPECT_TRUE(surcharge) << "some line with the broken-package surcharge";
  EXPECT_TRUE(conditionMissed) << "some line with an action it does not get";
}

// A bare client of the ordering service: its own connection, logged in as `demo`.
class OrderingClient {
public:
  // The members are built in declaration order: channel_, then transport_, which posts through
  // channel_, then proxy_ over transport_. A login with a new session that fails throws, which a
  // test thread turns into its error; CDo and AccessID are kept for the requests that follow.
  OrderingClient(const std::string& url, const std::string& caFile)
      : channel_(url, "B2BService", settings(caFile)),
        transport_([this](const Bytes& msg) { return channel_.post(msg); }),
        proxy_(transport_) {
    Struct<tvRTLoginRequest> request;
    request->Username = request->Password = "demo";
    request->ClientVersion = 10902;
    request->CreateNewSession = true;
    Struct<tvRTLoginResponse> response;
    const auto result = proxy_.Login(request, response);
    if (result->ResultType != tvResultType_Success) throw std::runtime_error("login: " + result->ResultText);
    cdo_ = response->SessionData->Customer->CDo;
    accessId_ = response->SessionData->User->AccessID;
  }

  // The final prices of the order's lines, in order.
  std::vector<Currency> recalculate(const std::vector<std::pair<int32_t, int32_t>>& order) {
    // Each request repeats the credentials with the session's CDo and AccessID. No prices are
    // sent, so the server prices the order alone.
    Struct<tvRTUpdateOrderRequest> request;
    request->Username = request->Password = "demo";
    request->ClientVersion = 10902;
    request->CDo = cdo_;
    request->AccessID = accessId_;
    request->StockID = OwnStock;
    for (const auto& [cis, qty] : order) {
      tvRTSaleItem& item = request->Items.add();
      item.ID = cis;
      item.Qty = Currency::fromInt(qty);
    }
    Struct<tvRTUpdateOrderResponse> response;
    const auto result = proxy_.UpdateOrder(request, response);
    // A result other than success throws, which a test thread turns into its error.
    if (result->ResultType != tvResultType_Success) throw std::runtime_error("UpdateOrder: " + result->ResultText);
    std::vector<Currency> prices;
    for (const tvRTSaleItem& item : response->Items) prices.push_back(item.Price);
    return prices;
  }

private:
  // Adds caFile to the TLS trust of the channel.
  static ChannelSettings settings(const std::string& caFile) {
    ChannelSettings s;
    s.tls.extraCaFile = caFile;
    return s;
  }
  // The declaration order matters: transport_ and proxy_ refer to members declared above them.
  TRemoteService channel_;
  FunctionTransport transport_;
  TB2BService_Proxy proxy_;
  int32_t cdo_ = 0;
  int64_t accessId_ = 0;
};

TEST_F(ServerPricingTest, ParallelClientsGetThePricesOfTheirOwnOrder) {
  // Two orders of 100 lines that price differently: a few pieces each, and
  // large quantities that meet quantity and order-value conditions.
  std::vector<std::pair<int32_t, int32_t>> small, large;
  // Small quantities cycle 1 to 3; large ones cycle 40 to 46.
  for (std::size_t l = 0; l < 100 && l < allProducts.size(); ++l) {
    small.push_back({allProducts[l].Cis, static_cast<int32_t>(l % 3 + 1)});
    large.push_back({allProducts[l].Cis, static_cast<int32_t>(40 + l % 7)});
  }
  // Reference prices from a single client, taken before the parallel load.
  OrderingClient alone(b2bUrl, caFile);
  const std::vector<Currency> smallPrices = alone.recalculate(small);
  const std::vector<Currency> largePrices = alone.recalculate(large);
  ASSERT_EQ(smallPrices.size(), small.size());
  ASSERT_NE(smallPrices, largePrices) << "the two orders must price differently";

  // 20 clients making 5 requests each give 100 recalculations. Client t asks for the large order
  // when t + r is odd, so neighbouring clients ask for different orders at the same time.
  constexpr int Clients = 20;
  constexpr int RequestsPerClient = 5;
  std::vector<std::string> errors(Clients);
  std::vector<std::thread> threads;
  for (int t = 0; t < Clients; ++t)
    threads.emplace_back([&, t] {
      // Each thread writes only its own slot, and stops at the first mismatch.
      std::string& error = errors[static_cast<std::size_t>(t)];
      try {
        OrderingClient client(b2bUrl, caFile);
        for (int r = 0; r < RequestsPerClient && error.empty(); ++r) {
          const bool big = (t + r) % 2 == 1;
          if (client.recalculate(big ? large : small) != (big ? largePrices : smallPrices))
            error = std::string("other prices for the ") + (big ? "large" : "small") + " order";
        }
      } catch (const std::exception& e) {
        error = e.what();
      }
    });
  // All threads are joined before any slot of errors is read.
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < Clients; ++t) EXPECT_EQ(errors[static_cast<std::size_t>(t)], "") << "client " << t;
}

} // namespace
} // namespace tonvel::test
