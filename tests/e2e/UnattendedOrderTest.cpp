// The unattended order job against the demo server program: an order file
// from the customer's own system is merged, recalculated online and sent;
// the server's order database then holds exactly what the client sent, the
// client archived it and fetched its document. Skipped lines give exit 2,
// a file with nothing usable or a refused login exit 1 and send nothing.
#include "ExportDbSupport.h"

#include "client/orders/TpOrderHead.h"

#include <sqlite3.h>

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
