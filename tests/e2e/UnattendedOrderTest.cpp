// The unattended order job against the demo server program: an order file
// from the customer's own system is merged, recalculated online and sent;
// the server's order database then holds exactly what the client sent, the
// client archived it and fetched its document. Skipped lines give exit 2,
// a file with nothing usable or a refused login exit 1 and send nothing.
#include "ExportDbSupport.h"

#include "client/orders/TpOrderHead.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <functional>

namespace tonvel::test {
namespace {

struct ServerLine {
  int32_t product = 0;
  int64_t qty = 0;
  int64_t price = 0;  // ten-thousandths
};

class UnattendedOrderTest : public ExportDbTest {
protected:
  ProcessResult runOrder(const std::string& password, const std::vector<std::string>& options) {
    std::vector<std::string> args{"Batch", "ServerURL=" + b2bUrl, "CAFile=" + caFile, "Username=demo",
                                  "Import-Order"};
    args.insert(args.end(), options.begin(), options.end());
    return RunProgram(BinPath("tonvel-client"), args,
                      {{"TONVEL_HOME", (root / "home").string()}, {"TONVEL_PASSWORD", password}});
  }

  // Bar codes of products in stock sold by the piece.
  std::vector<std::pair<std::string, int32_t>> codes(size_t count) {
    std::map<int32_t, const Product*> byCis;
    static const std::vector<Product> all = products();
    for (const Product& p : all)
      if (p.Stock > 100 && p.Baleni <= 1) byCis[p.Cis] = &p;
    std::vector<std::pair<std::string, int32_t>> out;
    TMemTable t;
    t.LoadFromBytes(demoData().TableBytes("Barcode"));
    for (t.First(); !t.Eof() && out.size() < count; t.Next()) {
      const int32_t cis = t.FieldByName("Cis").AsInteger();
      if (byCis.count(cis) && std::none_of(out.begin(), out.end(), [&](const auto& c) { return c.second == cis; }))
        out.push_back({t.FieldByName("EAN").AsString(), cis});
    }
    return out;
  }

  // A value of the newest stored order (ten-thousandths for amounts).
  int64_t orderValue(const char* column) {
    int64_t value = -1;
    newestOrder(column, [&](sqlite3_stmt* st) { value = sqlite3_column_int64(st, 0); });
    return value;
  }
  std::string orderText(const char* column) {
    std::string text;
    newestOrder(column, [&](sqlite3_stmt* st) {
      if (const unsigned char* t = sqlite3_column_text(st, 0)) text = reinterpret_cast<const char*>(t);
    });
    return text;
  }
  void newestOrder(const char* column, const std::function<void(sqlite3_stmt*)>& read) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((root / "server" / "orders.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      const std::string sql = std::string("SELECT ") + column + " FROM orders ORDER BY id DESC LIMIT 1";
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        read(st);
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
  }

  int64_t ordersAtServer() { return orderValue("COUNT(*)"); }

  // Sent orders the client archived (files of type "processed").
  int archivedOrders() {
    int count = 0;
    for (const auto& e : fs::directory_iterator(root / "home" / "Orders")) {
      std::string error;
      const auto head = TpOrderHead::CreateFromJson(readText(e.path()), error);
      if (head && head->OrderType == otProcessed) ++count;
    }
    return count;
  }
  // The inbox job of the package (packaging/tonvel-inbox) on the folder
  // `orders`, with this client and server; the password only in the
  // environment, as under the service manager it is only the credential.
  ProcessResult runInbox(const fs::path& orders) {
    return RunProgram("/bin/bash", {std::string(TONVEL_SOURCE_DIR) + "/packaging/tonvel-inbox", orders.string()},
                      {{"TONVEL_CLIENT", BinPath("tonvel-client")},
                       {"TONVEL_HOME", (root / "home").string()},
                       {"TONVEL_PASSWORD", "demo"},
                       {"TONVEL_SERVER_URL", b2bUrl},
                       {"TONVEL_CA_FILE", caFile},
                       {"TONVEL_USERNAME", "demo"}});
  }
  // An order file the customer's system wrote a while ago (the job waits
  // for files still being written).
  static void dropFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(30));
  }
  static std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<ServerLine> serverLines() {
    std::vector<ServerLine> lines;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((root / "server" / "orders.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return lines;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT product_id, qty, price FROM order_lines ORDER BY order_id, line", -1, &st,
                           nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW)
        lines.push_back({sqlite3_column_int(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2)});
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return lines;
  }
};

TEST_F(UnattendedOrderTest, GoodLinesAreSentAndUnknownOnesListed) {
  const auto items = codes(3);
  ASSERT_EQ(items.size(), 3u);
  const fs::path file = root / "order.csv";
  std::ofstream(file, std::ios::binary) << "\"" << items[0].first << "\";\"4\"\r\n"
                                        << "\"0000000000000\";\"1\"\r\n"
                                        << items[1].first << ";2\r\n"
                                        << items[2].first << ";1\r\n"
                                        << items[0].first << ";1\r\n";
  const fs::path exported = root / "out" / "cart.csv";
  const ProcessResult run =
      runOrder("demo", {"FileName=" + file.string(), "ImportFormat=CZ", "Send-Order", "OrderRef=ERP 4711",
                        "SalesNote=Prosím rýchlo", "Export-Order", "ExportFileName=" + exported.string(),
                        "ExportLineType=21"});
  ASSERT_EQ(run.exitCode, 2) << todaysLog();
  const std::string log = todaysLog();
  EXPECT_NE(log.find("Řádek 2 [0000000000000]: Položka nebyla podle klíče nalezena"), std::string::npos) << log;
  EXPECT_NE(log.find("Objednávka odeslána"), std::string::npos) << log;
  EXPECT_NE(log.find("Doklad uložen."), std::string::npos) << "the order's document was fetched";

  // The server holds exactly the lines the client had, duplicates added up.
  const std::vector<ServerLine> lines = serverLines();
  ASSERT_EQ(lines.size(), 3u);
  std::map<int32_t, int64_t> qty;
  for (const ServerLine& l : lines) qty[l.product] = l.qty;
  EXPECT_EQ(qty[items[0].second], 5 * Currency::Scale);
  EXPECT_EQ(qty[items[1].second], 2 * Currency::Scale);
  EXPECT_EQ(qty[items[2].second], 1 * Currency::Scale);

  // The archive file records the same prices.
  std::optional<TpOrderHead> archived;
  for (const auto& e : fs::directory_iterator(root / "home" / "Orders")) {
    std::string error;
    auto head = TpOrderHead::CreateFromJson(readText(e.path()), error);
    if (head && head->OrderType == otProcessed) archived = head;
  }
  ASSERT_TRUE(archived) << "no archived order";
  EXPECT_EQ(archived->OrderDesc, "ERP 4711");
  // Everything is in stock: the order's value at final prices is the sum of its lines.
  EXPECT_EQ(orderValue("final_price"), archived->OrderPrice.raw());
  EXPECT_EQ(orderValue("items_qty_sum"), 8);
  for (const TpOrderItem& item : archived->OrderItems) {
    const auto l = std::find_if(lines.begin(), lines.end(), [&](const ServerLine& s) { return s.product == item.ItemID; });
    ASSERT_NE(l, lines.end());
    EXPECT_EQ(l->price, item.ItemPrice.raw()) << item.ItemID;
  }
  EXPECT_NE(readText(exported).find("\"" + items[0].first + "\";\"5\""), std::string::npos);
}

TEST_F(UnattendedOrderTest, NothingUsableOrARefusedLoginSendsNothing) {
  const fs::path file = root / "order.csv";
  std::ofstream(file, std::ios::binary) << "\"0000000000000\";\"1\"\r\nabc;x\r\n";
  EXPECT_EQ(runOrder("demo", {"FileName=" + file.string(), "Send-Order"}).exitCode, 1) << todaysLog();
  const auto items = codes(1);
  std::ofstream(file, std::ios::binary) << items[0].first << ";1\r\n";
  EXPECT_EQ(runOrder("wrong", {"FileName=" + file.string(), "Send-Order"}).exitCode, 1) << todaysLog();
  EXPECT_TRUE(serverLines().empty());
}

class UnattendedLostAnswerTest : public UnattendedOrderTest {
protected:
  std::vector<std::string> serverScenario() const override { return {"--lose-answer", "SaveOrder"}; }
};

TEST_F(UnattendedLostAnswerTest, ARerunAfterALostAnswerFindsTheOrderAndLeavesTheWindowsCartAlone) {
  const auto items = codes(2);
  ASSERT_EQ(items.size(), 2u);
  const fs::path file = root / "order.csv";
  std::ofstream(file, std::ios::binary) << items[0].first << ";3\r\n" << items[1].first << ";1\r\n";
  // The cart a customer left in the window.
  fs::create_directories(root / "home" / "Orders");
  const fs::path backup = root / "home" / "Orders" / "AutoBackup.txt";
  TpOrderHead cart;
  cart.OrderDesc = "Automatická záloha";
  for (int i = 0; i < 5; ++i)
    cart.OrderItems.push_back({items[0].second + i, "", Currency::fromInt(i + 1), "Položka " + std::to_string(i), {}, false});
  std::ofstream(backup, std::ios::binary) << cart.ToJson();
  const std::string customersCart = readText(backup);

  const std::vector<std::string> job{"FileName=" + file.string(), "Send-Order", "OrderRef=ERP 4711"};
  const ProcessResult first = runOrder("demo", job);
  EXPECT_EQ(first.exitCode, 3) << todaysLog();
  EXPECT_NE(todaysLog().find("Objednávka možná byla odeslána"), std::string::npos) << todaysLog();
  EXPECT_EQ(ordersAtServer(), 1);
  EXPECT_EQ(archivedOrders(), 0);

  const ProcessResult rerun = runOrder("demo", job);
  EXPECT_EQ(rerun.exitCode, 0) << todaysLog();
  EXPECT_NE(todaysLog().find("již byla serverem přijata jako"), std::string::npos) << todaysLog();
  EXPECT_EQ(ordersAtServer(), 1) << "exactly one order at the server";
  EXPECT_EQ(archivedOrders(), 1) << "archived once";
  EXPECT_EQ(readText(backup), customersCart) << "the window's cart is kept byte for byte";

  // The next order of the same job goes out as usual (the lost answer was the first only).
  EXPECT_EQ(runOrder("demo", {"FileName=" + file.string(), "Send-Order", "OrderRef=ERP 4712"}).exitCode, 0)
      << todaysLog();
  EXPECT_EQ(ordersAtServer(), 2);
  EXPECT_EQ(readText(backup), customersCart);
}

TEST_F(UnattendedOrderTest, InboxSendsEachFileAndFilesItByTheOutcome) {
  const auto items = codes(2);
  ASSERT_EQ(items.size(), 2u);
  const fs::path orders = root / "orders";
  dropFile(orders / "inbox" / "dobra.csv", items[0].first + ";3\r\n" + items[1].first + ";1\r\n");
  dropFile(orders / "inbox" / "cast.csv", items[1].first + ";2\r\n0000000000000;1\r\n");
  dropFile(orders / "inbox" / "spatna.csv", "0000000000000;1\r\nabc;x\r\n");
  // Still being written: left for the run after it is renamed.
  dropFile(orders / "inbox" / "rozepsana.csv.part", items[0].first + ";1\r\n");

  const ProcessResult run = runInbox(orders);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(filesIn(orders / "sent"), (std::vector<std::string>{"cast.csv", "cast.csv.result", "dobra.csv",
                                                                 "dobra.csv.result"}));
  EXPECT_EQ(filesIn(orders / "failed"), (std::vector<std::string>{"spatna.csv", "spatna.csv.result"}));
  EXPECT_TRUE(filesIn(orders / "unknown").empty());
  EXPECT_EQ(filesIn(orders / "inbox"), std::vector<std::string>{"rozepsana.csv.part"});
  EXPECT_EQ(orderValue("COUNT(*)"), 2) << "exactly the two usable files reached the server";

  // Each result says how the job ended and what the log said of its lines.
  const std::string good = readText(orders / "sent" / "dobra.csv.result");
  EXPECT_NE(good.find("Výsledek: 0 (odesláno)"), std::string::npos) << good;
  EXPECT_NE(good.find("Objednávka odeslána"), std::string::npos) << good;
  const std::string partly = readText(orders / "sent" / "cast.csv.result");
  EXPECT_NE(partly.find("Výsledek: 2 (odesláno, některé řádky byly vynechány)"), std::string::npos) << partly;
  EXPECT_NE(partly.find("Řádek 2 [0000000000000]: Položka nebyla podle klíče nalezena"), std::string::npos) << partly;
  EXPECT_EQ(partly.find("dobra.csv"), std::string::npos) << "only its own job's lines";
  const std::string bad = readText(orders / "failed" / "spatna.csv.result");
  EXPECT_NE(bad.find("Výsledek: 1 (neodesláno)"), std::string::npos) << bad;
}

TEST_F(UnattendedOrderTest, InboxKeepsAFileOfUnknownOutcomeForTheNextRun) {
  const auto items = codes(1);
  ASSERT_EQ(items.size(), 1u);
  const fs::path orders = root / "orders";
  dropFile(orders / "inbox" / "objednavka.csv", items[0].first + ";1\r\n");
  {
    // The customer has the window open on the same folder: the job cannot
    // know whether it may send, and leaves the file for the next run.
    fs::create_directories(root / "home");
    const int lock = ::open((root / "home" / "AppLock.dat").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const ProcessResult run = runInbox(orders);
    ::close(lock);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  }
  EXPECT_EQ(filesIn(orders / "unknown"), (std::vector<std::string>{"objednavka.csv", "objednavka.csv.result"}));
  EXPECT_NE(readText(orders / "unknown" / "objednavka.csv.result").find("Výsledek: 4"), std::string::npos);
  EXPECT_EQ(orderValue("COUNT(*)"), 0);

  // The next run takes it first, without a new file in the inbox.
  const ProcessResult again = runInbox(orders);
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_TRUE(filesIn(orders / "unknown").empty());
  EXPECT_EQ(filesIn(orders / "sent"), (std::vector<std::string>{"objednavka.csv", "objednavka.csv.result"}));
  EXPECT_EQ(orderValue("COUNT(*)"), 1);
}

// The job takes what the window would: whole quantities within the quantity
// dialog's range, and the send dialog's lengths of the reference and notes.
TEST_F(UnattendedOrderTest, QuantitiesAndTextsTheWindowWouldRefuseAreRefusedOrCut) {
  const auto items = codes(4);
  ASSERT_EQ(items.size(), 4u);
  const fs::path file = root / "order.csv";
  std::ofstream(file, std::ios::binary) << items[0].first << ";4\r\n"
                                        << items[1].first << ";2,5\r\n"
                                        << items[2].first << ";2000000000\r\n"
                                        << items[3].first << ";-1\r\n"
                                        << items[0].first << ";9999999\r\n";
  const std::string ref = "Objednávka č. 4711 pro stavbu Žilina-sever";  // 42 characters
  const std::string note(100, 'n');
  const ProcessResult run = runOrder("demo", {"FileName=" + file.string(), "ImportFormat=CZ", "Send-Order",
                                              "OrderRef=" + ref, "SalesNote=" + note, "ShippingNote=" + note});
  ASSERT_EQ(run.exitCode, 2) << todaysLog();
  const std::string log = todaysLog();
  for (const char* reason : {"Řádek 2 [", "Množství položky není celé číslo", "Řádek 3 [",
                             "Množství položky je větší než", "Řádek 4 [", "Množství položky je záporné",
                             "Řádek 5 [", "Množství položky by v košíku přesáhlo"})
    EXPECT_NE(log.find(reason), std::string::npos) << reason << "\n" << log;
  EXPECT_NE(log.find("zkráceny"), std::string::npos) << log;

  const std::vector<ServerLine> lines = serverLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].product, items[0].second);
  EXPECT_EQ(lines[0].qty, 4 * Currency::Scale);
  EXPECT_EQ(orderValue("items_qty_sum"), 4);
  EXPECT_EQ(orderText("order_ref"), "Objednávka č. 4711 pro stavbu");  // 30 characters, trimmed
  EXPECT_EQ(orderText("sales_note"), std::string(80, 'n'));
  EXPECT_EQ(orderText("shipping_note"), std::string(80, 'n'));
}

} // namespace
} // namespace tonvel::test
