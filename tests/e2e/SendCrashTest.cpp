// A sent order never comes back as an unsent cart, and a cart is never
// sent twice, wherever the program dies: a child sends the cart a customer
// left in the window and is killed at a random moment of the send (the
// demo server answers each request late, so the moments spread over the
// login, the recalculation, the request, the archive and the document);
// then it runs again to the end. Each round ends with exactly one more
// order at the server, archived once, and no cart left to send.
#include "ExportDbSupport.h"

#include "client/core/TMainDM.h"
#include "client/orders/TpOrderHead.h"
#include "crypto/EncryptedStream.h"
#include "store/catalogue/TTableSchema.h"
#include "store/catalogue/TableFile.h"

#include <sqlite3.h>
#include <sys/wait.h>

#include <random>
#include <thread>

namespace tonvel::test {
namespace {

class SendCrashTest : public ExportDbTest {
protected:
  std::vector<std::string> serverScenario() const override { return {"--delay-ms", "150"}; }

  fs::path home() const { return root / "home"; }
  fs::path orders() const { return home() / "Orders"; }

  int ordersAtServer() {
    int count = -1;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((root / "server" / "orders.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM orders", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        count = sqlite3_column_int(st, 0);
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
  }

  // Numbers of the sent orders the archive lists.
  std::multiset<std::string> archived() {
    std::multiset<std::string> numbers;
    const TTableSchema& schema = TTableSchema::Get("OrderHistory");
    const fs::path file = home() / "DB" / "Local" / std::string(schema.FileName);
    if (!fs::exists(file)) return numbers;
    TMemTable t;
    LoadTableFile(t, file.string(), schema.Password());
    for (t.First(); !t.Eof(); t.Next()) numbers.insert(t.FieldByName("OrderNumber").AsString());
    return numbers;
  }

  pid_t startChild() {
    const pid_t child = fork();
    if (child == 0) {
      const std::string program = BinPath("../tests/client_send_crash_child");
      execl(program.c_str(), program.c_str(), home().c_str(), b2bUrl.c_str(), caFile.c_str(), nullptr);
      _exit(127);
    }
    return child;
  }

  static int waitFor(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

TEST_F(SendCrashTest, KilledAnywhereDuringASendTheOrderArrivesOnceAndIsArchivedOnce) {
  // Two products sold by the piece, in stock.
  std::vector<int32_t> cis;
  for (const Product& p : allProducts)
    if (p.Stock > 100 && p.Baleni <= 1 && cis.size() < 2) cis.push_back(p.Cis);
  ASSERT_EQ(cis.size(), 2u);
  TpOrderHead cart;
  cart.OrderDesc = "Automatická záloha";
  cart.OrderItems.push_back({cis[0], "", Currency::fromInt(3), "A", {}, false});
  cart.OrderItems.push_back({cis[1], "", Currency::fromInt(1), "B", {}, false});
  fs::create_directories(orders());
  // The goods database the window had when the customer filled the cart.
  fs::create_directories(home() / "DB");
  for (const auto& [name, bytes] : demoData().EncryptedFiles()) WriteFileAtomically((home() / "DB" / name).string(), bytes);

  // Two rounds without a kill: the first downloads the database, the
  // second shows how long a whole send takes.
  std::chrono::milliseconds whole{0};
  for (int warmUp = 1; warmUp <= 2; ++warmUp) {
    std::ofstream(orders() / "AutoBackup.txt", std::ios::binary | std::ios::trunc) << cart.ToJson();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(waitFor(startChild()), 10 + TMainDM::srSent) << todaysLog();
    whole = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(ordersAtServer(), warmUp);
  }

  std::mt19937 random(2412);
  int killedMidway = 0;
  for (int round = 2; round <= 13; ++round) {
    SCOPED_TRACE(round);
    std::ofstream(orders() / "AutoBackup.txt", std::ios::binary | std::ios::trunc) << cart.ToJson();
    const pid_t child = startChild();
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % (whole.count() + 1)));
    kill(child, SIGKILL);
    const int killed = waitFor(child);
    if (killed == 128 + SIGKILL) ++killedMidway;

    // What a restart finds: the sent cart is not offered as unsent, unless
    // the send is marked as unsettled (then the next send asks the server).
    const bool arrived = ordersAtServer() == round + 1;
    const bool cartBack = fs::exists(orders() / "AutoBackup.txt");
    const bool unsettled = fs::exists(orders() / "SendAttempt.txt");
    // (An order file may stay without its archive row when the kill fell
    // between the two; the customer sees the rows.)
    if (arrived && cartBack) {
      EXPECT_TRUE(unsettled) << "a sent cart came back as unsent";
    }
    if (!arrived) {
      EXPECT_TRUE(cartBack) << "the cart was lost without being sent";
    }

    // Started again, it finishes what the kill interrupted.
    if (cartBack || unsettled) {
      const int code = waitFor(startChild());
      EXPECT_TRUE(code == 10 + TMainDM::srSent || code == 10 + TMainDM::srAlreadyReceived) << code << todaysLog();
    }
    EXPECT_EQ(ordersAtServer(), round + 1) << "exactly one order per cart";
    EXPECT_FALSE(fs::exists(orders() / "AutoBackup.txt"));
    EXPECT_FALSE(fs::exists(orders() / "SendAttempt.txt"));
    const std::multiset<std::string> numbers = archived();
    EXPECT_EQ(numbers.size(), static_cast<size_t>(round + 1)) << "each order archived once";
    EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
  }
  EXPECT_GT(killedMidway, 6) << "most kills hit a running send";
}

} // namespace
} // namespace tonvel::test
