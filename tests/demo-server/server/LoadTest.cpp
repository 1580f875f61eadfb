// A bounded load on the ordering service: 20 clients in parallel send 200
// recalculations of 100 lines over HTTPS, and every one is answered whole.

#include "DemoServerFixture.h"

#include <atomic>
#include <thread>

namespace tonvel::testing {
namespace {

// Each client's slot in errors is written only by the thread with that index, so no lock is
// needed; a slot left empty means that client threw nothing.
class LoadTest : public DemoServerFixture {};

TEST_F(LoadTest, TwentyParallelClientsGetAllTwoHundredRecalculationsAnswered) {
  constexpr int Clients = 20;
  constexpr int RequestsPerClient = 10;
  constexpr int Lines = 100;
  std::atomic<int> answered{0};
  std::atomic<int> failed{0};
  std::vector<std::string> errors(Clients);
  std::vector<std::thread> threads;
  for (int t = 0; t < Clients; ++t)
    threads.emplace_back([&, t] {
      try {
        DemoClient client(server(), server().caFile());
        const Credentials c = client.login("demo", "demo");
        for (int r = 0; r < RequestsPerClient; ++r) {
          Struct<tvRTUpdateOrderRequest> request;
          c.fill(*request);
          request->StockID = 1;
          for (int l = 0; l < Lines; ++l) {
            tvRTSaleItem& item = request->Items.add();
            // Product IDs cycle 10, 20, 30 (l % 3 gives 0, 1, 2) and quantities run 1 to 100, so
            // every request mixes all three products.
            item.ID = (l % 3 + 1) * 10;
            item.Qty = Currency::fromInt(l + 1);
          }
          Struct<tvRTUpdateOrderResponse> response;
          const auto result = client.b2b().UpdateOrder(request, response);
          if (result->ResultType == tvResultType_Success && response->Items.size() == Lines) ++answered;
          else ++failed;
        }
      } catch (const std::exception& e) {
        // An exception ends this client's remaining requests yet adds one to failed however many
        // were left; the message kept here shows the cause.
        errors[static_cast<std::size_t>(t)] = e.what();
        ++failed;
      }
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& e : errors) EXPECT_TRUE(e.empty()) << e;
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(answered.load(), Clients * RequestsPerClient);
}

} // namespace
} // namespace tonvel::testing
