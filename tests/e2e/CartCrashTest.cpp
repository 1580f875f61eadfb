// Nothing saved is lost when the program dies at any moment: a child runs
// the client core editing its cart and saving drafts, and is killed with
// SIGKILL at random moments. After every kill each order file and both
// index tables must load, and the automatic backup must hold a cart the
// child really had.
#include "ProcessRunner.h"

#include "client/ClientTestSupport.h"
#include "client/orders/TpOrderHead.h"
#include "common/AppPaths.h"
#include "crypto/EncryptedStream.h"
#include "demo-server/data/DemoDataset.h"
#include "store/TMemTable.h"
#include "store/catalogue/TTableSchema.h"
#include "store/catalogue/TableFile.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace tonvel {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string cartOf(const TpOrderHead& head) {
  std::map<int32_t, int64_t> lines;
  for (const TpOrderItem& i : head.OrderItems) lines[i.ItemID] = i.ItemQty.trunc();
  std::string text;
  for (const auto& [cis, qty] : lines) text += std::to_string(cis) + ":" + std::to_string(qty) + " ";
  return text;
}

class CartCrashTest : public test::ClientFixture {};

TEST_F(CartCrashTest, KilledAtAnyMomentEveryFileStillLoads) {
  const DemoDataset data(DemoDatasetOptions{20260101, DemoDataset::MinProducts, {}});
  for (const auto& [name, bytes] : data.EncryptedFiles()) WriteFileAtomically(Paths().DBDir + name, bytes);
  std::mt19937 random(4242);
  int backupsChecked = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const std::string program = test::BinPath("../tests/client_cart_crash_child");
      execl(program.c_str(), program.c_str(), home.c_str(), std::to_string(round).c_str(), nullptr);
      _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 400));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

    std::set<std::string> states;
    std::istringstream journal(readText(fs::path(home) / "journal.txt"));
    for (std::string line; std::getline(journal, line);) states.insert(line);

    for (const auto& entry : fs::directory_iterator(Paths().OrdersDir)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".")) continue;  // a temporary file the kill left behind
      std::string error;
      const auto head = TpOrderHead::CreateFromJson(readText(entry.path()), error);
      ASSERT_TRUE(head) << name << ": " << error;
      if (name == "AutoBackup.txt") {
        EXPECT_TRUE(states.count(cartOf(*head))) << "a cart the program never had: " << cartOf(*head);
        ++backupsChecked;
      }
    }
    for (const char* table : {"OrderBackup", "OrderHistory"}) {
      const std::string file = Paths().LocalDBDir + std::string(TTableSchema::Get(table).FileName);
      if (!fs::exists(file)) continue;
      TMemTable t;
      EXPECT_NO_THROW(LoadTableFile(t, file, TTableSchema::Get(table).Password())) << table;
    }
  }
  EXPECT_GT(backupsChecked, 40);
}

} // namespace
} // namespace tonvel
