// Sending orders to the demo server as the client does, over HTTPS through
// the client's own channel, codec and proxies: the online recalculation
// (UpdateOrder), the order itself (SaveOrder) as it lands in the SQLite
// database, its numbering and its printed copy (GetDocument type 1), and
// the switches --empty-doc-number and --export-for-all. Prices here come
// from the stand-in pricing; the client's own pricing inside the server is
// tested in tests/demo-server/pricing.

#include "DemoServerFixture.h"
#include "StreamProbe.h"
#include "demo-server/server/DemoServiceState.h"
#include "remote/codec/RemoteException.h"
#include "remote/contracts/ContractHelpers.h"

#include <sqlite3.h>

#include <map>
#include <regex>

namespace tonvel::testing {
namespace {

// The order database read with SQLite itself, as someone inspecting it
// would: every value as its text.
class OrderDatabase {
public:
  using Row = std::map<std::string, std::string>;

  // Opened read-only, so inspecting cannot change what the server wrote; a file that cannot be
  // opened throws with its path, failing the test.
  explicit OrderDatabase(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + file.string());
  }
  ~OrderDatabase() { sqlite3_close(db_); }
  // Copies are deleted so two objects never close one handle; database() still returns by value
  // because C++17 builds the returned prvalue in place.
  OrderDatabase(const OrderDatabase&) = delete;
  OrderDatabase& operator=(const OrderDatabase&) = delete;

  std::vector<Row> rows(const std::string& sql) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    std::vector<Row> out;
    // Any step result other than SQLITE_ROW, including an error, ends the loop, and the rows read
    // up to then are returned.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      Row& row = out.emplace_back();
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        // sqlite3_column_text turns every stored type into text, so integers read as "14" and
        // reals as "46100.0"; SQL NULL gives a null pointer, stored as the word "NULL" so it
        // differs from an empty string.
        const auto* v = sqlite3_column_text(stmt, i);
        // Rows are keyed by column name, so two result columns with one name keep only the later
        // value.
        row[sqlite3_column_name(stmt, i)] = v ? reinterpret_cast<const char*>(v) : "NULL";
      }
    }
    sqlite3_finalize(stmt);
    return out;
  }
  // COUNT(*) always yields exactly one row, so index 0 exists; the table name is pasted into the
  // SQL as given.
  std::size_t count(const std::string& table) const { return std::stoul(rows("SELECT COUNT(*) AS n FROM " + table)[0]["n"]); }

private:
  sqlite3* db_ = nullptr;
};

// Every expected column of a row has the expected text.
void expectColumns(const OrderDatabase::Row& row, const OrderDatabase::Row& expected) {
  // Only the columns listed in expected are checked; any other column of the row is ignored, so a
  // test can name just the ones it cares about.
  for (const auto& [column, value] : expected) {
    const auto it = row.find(column);
    if (it == row.end()) {
      // A missing column is reported without stopping, and the loop goes on to check the remaining
      // columns.
      ADD_FAILURE() << "no column " << column;
      continue;
    }
    EXPECT_EQ(it->second, value) << column;
  }
}

// Amount columns in the tables hold the Currency's raw integer rather than decimal text, so
// expected values are built the same way; the views, by contrast, show decimals.
std::string raw(const char* currency) { return std::to_string(Currency::parse(currency).raw()); }

Struct<tvRTSaleItem> saleItem(std::int32_t id, const char* qty) {
  Struct<tvRTSaleItem> item;
  item->ID = id;
  item->Qty = Currency::parse(qty);
  // Every line built here carries FinalPriceType 3; the UpdateOrder test expects that value back
  // untouched.
  item->PriceInfo->FinalPriceType = 3;
  return item;
}

// Two lines, product 10 times 2 and product 20 times 1.5, so Items[1] is product 20, which
// refusals report as "Položka 2".
Struct<tvRTSaveOrderRequest> orderOf(const Credentials& c, std::string ref) {
  Struct<tvRTSaveOrderRequest> request;
  c.fill(*request);
  request->StockID = 1;
  request->OrderRef = std::move(ref);
  request->Items.add(*saleItem(10, "2"));
  request->Items.add(*saleItem(20, "1.5"));
  request->FinalPrice = Currency::parse("37.485");
  return request;
}

// An order with every field of the request set, each to a value of its own.
Struct<tvRTSaveOrderRequest> fullOrder(const Credentials& c) {
  Struct<tvRTSaveOrderRequest> r;
  c.fill(*r);
  r->StockID = 2;
  r->OrderRef = "Stavba Horná 5";
  r->SalesNoteType = 3;
  r->SalesNoteText = "Volajte pred dodaním";
  r->ShippingNoteType = 4;
  r->ShippingNoteText = "Rampa B";
  r->ShippingRequired = true;
  r->ShippingDate = DateTime::fromDays(46100);  // 2026-03-19
  r->BasePrice = Currency::parse("44.9851");
  r->FinalPrice = Currency::parse("37.4853");
  r->ShippingFee = Currency::parse("4.5");
  r->PackagingFee = Currency::parse("0.54");
  r->PackagingRate = Currency::parse("3");
  r->ItemsQtySum = 14;
  r->ItemsQtyWhole = 12;
  r->WholenessFactor = Currency::parse("85.7143");
  r->BudgetAllowed = Currency::parse("1.8743");
  r->BudgetApplied = Currency::parse("0.75");
  r->PriceCalcMode = 1;
  r->SetPreOrder = true;
  r->PreOrderID = 9001;

  // Items.add() appends a default line and returns a reference to it, so the line is filled in
  // place.
  tvRTSaleItem& first = r->Items.add();
  first.ID = 10;
  first.Qty = Currency::fromInt(6);
  first.Price = Currency::parse("11.25");
  tvRTPriceInfo& a = *first.PriceInfo;
  a.BasePrice = Currency::parse("12.5");
  a.SalePrice = Currency::parse("11.3");
  a.FinalPrice = Currency::parse("11.25");
  // A default Currency is expected back as the stored text "0".
  a.BudgetPrice = Currency();
  a.PriceGroupID = 201;
  a.PriceCalcType = 1;
  a.FinalPriceType = 3;
  a.OrigFinalPrice = Currency::parse("11.2");
  a.IsBudgetPrice = false;
  a.PackagingFee = Currency::parse("0.27");
  a.ActionRID = 71;
  a.ActionType = 2;
  a.ActionFlags = 5;
  a.CommonFlags = 8;
  // The value exceeds the 32-bit range, so it checks that the column keeps all 64 bits.
  a.DiscountRID = 123456789012;
  a.DiscountFlags = 0x140;
  a.BaseDiscountLevel = Currency::parse("10");
  a.AddedDiscountLevel = Currency::parse("2.5");

  tvRTSaleItem& second = r->Items.add();
  second.ID = 20;
  second.Qty = Currency::fromInt(8);
  second.Price = Currency::parse("8.991");
  second.ItemNote = "bez VOC";
  second.LimitStatus = 2;
  tvRTPriceInfo& b = *second.PriceInfo;
  b.BasePrice = Currency::parse("9.99");
  b.SalePrice = Currency::parse("9.49");
  b.FinalPrice = Currency::parse("9.4901");
  b.BudgetPrice = Currency::parse("8.991");
  b.PriceGroupID = 202;
  b.PriceCalcType = 2;
  b.FinalPriceType = 4;
  b.OrigFinalPrice = Currency::parse("9.4902");
  b.IsBudgetPrice = true;
  b.PackagingFee = Currency::parse("0.0001");
  b.ActionRID = 72;
  b.ActionType = 30;
  b.ActionFlags = 6;
  b.CommonFlags = 9;
  b.DiscountRID = 77;
  b.DiscountFlags = 0x40;
  b.BaseDiscountLevel = Currency::parse("5");
  b.AddedDiscountLevel = Currency::parse("1.25");

  // A line without a price make-up.
  tvRTSaleItem& third = r->Items.add();
  third.ID = 30;
  third.Qty = Currency::fromInt(1);
  third.Price = Currency::parse("18.9001");
  return r;
}

class OrderServiceTest : public DemoServerFixture {
protected:
  // A new read-only connection on each call, so every read sees what the server has stored up to
  // that moment.
  OrderDatabase database() { return OrderDatabase(dataFolder() / "orders.sqlite"); }

  // The result is checked with EXPECT, not ASSERT, so on failure the test goes on with whatever
  // response came back.
  Struct<tvRTSaveOrderResponse> save(const Struct<tvRTSaveOrderRequest>& request) {
    Struct<tvRTSaveOrderResponse> response;
    const auto result = client().b2b().SaveOrder(request, response);
    EXPECT_EQ(result->ResultType, tvResultType_Success) << result->ResultText;
    return response;
  }
  // The exception text a refused order gets; fails when it gets none.
  std::string refusal(const Struct<tvRTSaveOrderRequest>& request) {
    // Any answer at all, even an Error result, fails here: only a RemoteException counts as a
    // refusal; after a failure the empty string returned makes the caller's find() checks fail
    // too.
    Struct<tvRTSaveOrderResponse> response;
    try {
      const auto result = client().b2b().SaveOrder(request, response);
      ADD_FAILURE() << "answered " << static_cast<int>(result->ResultType) << " " << result->ResultText;
    } catch (const RemoteException& e) {
      return e.what();
    }
    return {};
  }
  Struct<tvRTGetDocumentResponse> document(const Credentials& c, std::int32_t type, std::int64_t rid,
                                           tvResultType expected = tvResultType_Success) {
    Struct<tvRTGetDocumentRequest> request;
    c.fill(*request);
    request->DocType = type;
    request->DocRID = rid;
    Struct<tvRTGetDocumentResponse> response;
    EXPECT_EQ(client().b2b().GetDocument(request, response)->ResultType, expected) << type << " " << rid;
    return response;
  }
  // The current year as text, because order numbers are year/sequence for the day the test runs.
  static std::string year() { return std::to_string(DateTime::today().decode().year); }
};

// --- SaveOrder

TEST_F(OrderServiceTest, SaveOrderStoresTheWholeRequestExactly) {
  const Credentials c = client().login("demo", "demo");
  const auto answer = save(fullOrder(c));
  // The first order into an empty database gets sequence 0001 of this year.
  EXPECT_EQ(answer->ZakDocID, year() + "/0001");

  const OrderDatabase db = database();
  const auto heads = db.rows("SELECT * FROM orders");
  ASSERT_EQ(heads.size(), 1u);
  const OrderDatabase::Row& head = heads[0];
  // The record ID the client receives is the row's id plus StoredOrderRidBase.
  EXPECT_EQ(std::stoll(head.at("id")) + DemoServiceState::StoredOrderRidBase, answer->ZakRID);
  expectColumns(head, {{"number", year() + "/0001"},
                       {"year", year()},
                       {"seq", "1"},
                       {"cdo", std::to_string(DemoCdo)},
                       {"user_id", "0"},
                       {"username", "demo"},
                       {"stock_id", "2"},
                       {"order_ref", "Stavba Horná 5"},
                       {"sales_note_type", "3"},
                       {"sales_note", "Volajte pred dodaním"},
                       {"shipping_note_type", "4"},
                       {"shipping_note", "Rampa B"},
                       {"shipping_required", "1"},
                       {"shipping_date", "46100.0"},
                       {"base_price", raw("44.9851")},
                       {"final_price", raw("37.4853")},
                       {"shipping_fee", raw("4.5")},
                       {"packaging_fee", raw("0.54")},
                       {"packaging_rate", raw("3")},
                       {"items_qty_sum", "14"},
                       {"items_qty_whole", "12"},
                       {"wholeness_factor", raw("85.7143")},
                       {"budget_allowed", raw("1.8743")},
                       {"budget_applied", raw("0.75")},
                       {"price_calc_mode", "1"},
                       {"set_pre_order", "1"},
                       {"pre_order_id", "9001"}});
  // created is stored as fractional days, so 0.01 allows about fourteen minutes between saving and
  // this check.
  EXPECT_NEAR(std::stod(head.at("created")), DateTime::now().days(), 0.01);
  // count() on the map is 0 when no column of that name exists in the table.
  EXPECT_EQ(head.count("password"), 0u) << "no password is kept";

  const auto lines = db.rows("SELECT * FROM order_lines ORDER BY line");
  ASSERT_EQ(lines.size(), 3u);
  const std::string orderId = head.at("id");
  expectColumns(lines[0], {{"order_id", orderId},
                           {"line", "1"},
                           {"product_id", "10"},
                           {"qty", raw("6")},
                           {"price", raw("11.25")},
                           {"item_note", ""},
                           {"limit_status", "0"},
                           {"price_info", "1"},
                           {"base_price", raw("12.5")},
                           {"sale_price", raw("11.3")},
                           {"final_price", raw("11.25")},
                           {"budget_price", "0"},
                           {"price_group_id", "201"},
                           {"price_calc_type", "1"},
                           {"final_price_type", "3"},
                           {"orig_final_price", raw("11.2")},
                           {"is_budget_price", "0"},
                           {"packaging_fee", raw("0.27")},
                           {"action_rid", "71"},
                           {"action_type", "2"},
                           {"action_flags", "5"},
                           {"common_flags", "8"},
                           {"discount_rid", "123456789012"},
                           {"discount_flags", std::to_string(0x140)},
                           {"base_discount_level", raw("10")},
                           {"added_discount_level", raw("2.5")}});
  expectColumns(lines[1], {{"order_id", orderId},
                           {"line", "2"},
                           {"product_id", "20"},
                           {"qty", raw("8")},
                           {"price", raw("8.991")},
                           {"item_note", "bez VOC"},
                           {"limit_status", "2"},
                           {"price_info", "1"},
                           {"base_price", raw("9.99")},
                           {"sale_price", raw("9.49")},
                           {"final_price", raw("9.4901")},
                           {"budget_price", raw("8.991")},
                           {"price_group_id", "202"},
                           {"price_calc_type", "2"},
                           {"final_price_type", "4"},
                           {"orig_final_price", raw("9.4902")},
                           {"is_budget_price", "1"},
                           {"packaging_fee", raw("0.0001")},
                           {"action_rid", "72"},
                           {"action_type", "30"},
                           {"action_flags", "6"},
                           {"common_flags", "9"},
                           {"discount_rid", "77"},
                           {"discount_flags", std::to_string(0x40)},
                           {"base_discount_level", raw("5")},
                           {"added_discount_level", raw("1.25")}});
  // Only the columns that differ for a line without PriceInfo are checked: the flag and the price
  // make-up are zero.
  expectColumns(lines[2], {{"product_id", "30"}, {"qty", raw("1")}, {"price", raw("18.9001")}, {"price_info", "0"},
                           {"base_price", "0"}, {"final_price_type", "0"}});

  // The views show amounts as decimals and dates as dates.
  const auto view = db.rows("SELECT * FROM orders_view");
  ASSERT_EQ(view.size(), 1u);
  expectColumns(view[0], {{"number", year() + "/0001"},
                          {"base_price", "44.9851"},
                          {"shipping_date", "2026-03-19"},
                          {"wholeness_factor", "85.7143"}});
  // The view renders created as a date, so its first four characters are the year.
  EXPECT_EQ(view[0].at("created").substr(0, 4), year());
  const auto lineView = db.rows("SELECT * FROM order_lines_view ORDER BY line");
  ASSERT_EQ(lineView.size(), 3u);
  // Quantity 8 comes out of the view as the real "8.0", while amounts keep their four decimals.
  expectColumns(lineView[1], {{"number", year() + "/0001"}, {"qty", "8.0"}, {"budget_price", "8.991"},
                              {"packaging_fee", "0.0001"}});
}

// Each line is priced again on the order's terms: a line whose price came
// from the online recalculation shows no difference, one the client priced
// on its own shows how far it lies from the server's price.
TEST_F(OrderServiceTest, EachLineKeepsItsDifferenceToTheServersOwnPrice) {
  const Credentials c = client().login("demo", "demo");
  auto request = orderOf(c, "porovnání");
  request->Items.clear();
  // Product 10 costs 12.50 less 10 %, that is 11.25, equal to the server's price, so the stored
  // difference is 0.
  request->Items.add(*saleItem(10, "2")).Price = Currency::parse("11.25");  // 12.50 less 10 %
  // 20 minus the server's 18.9001 gives 1.0999, stored as the raw amount of client price less
  // server price.
  request->Items.add(*saleItem(30, "1")).Price = Currency::parse("20");     // the server says 18.9001
  save(request);

  const auto lines = database().rows("SELECT * FROM order_lines ORDER BY line");
  ASSERT_EQ(lines.size(), 2u);
  expectColumns(lines[0], {{"price_checked", "1"}, {"server_price", raw("11.25")}, {"price_difference", "0"}});
  expectColumns(lines[1], {{"price_checked", "1"}, {"server_price", raw("18.9001")},
                           {"price_difference", raw("1.0999")}});
  const auto view = database().rows("SELECT * FROM order_lines_view ORDER BY line");
  ASSERT_EQ(view.size(), 2u);
  EXPECT_EQ(view[1].at("price_difference"), "1.0999");
  // Of the two lines only the client-priced one carries a non-zero difference.
  EXPECT_EQ(database().rows("SELECT COUNT(*) AS n FROM order_lines WHERE price_difference <> 0")[0]["n"], "1");
}

TEST_F(OrderServiceTest, RefusedOrdersGetAClearExceptionAndNothingIsStored) {
  const Credentials c = client().login("demo", "demo");

  auto unknown = orderOf(c, "u");
  // Appended after the two lines of orderOf, the unknown product is the third line, so the text
  // names "Položka 3" and its ID 999.
  unknown->Items.add(*saleItem(999, "1"));
  std::string text = refusal(unknown);
  EXPECT_NE(text.find("Položka 3"), std::string::npos) << text;
  EXPECT_NE(text.find("999"), std::string::npos) << text;
  EXPECT_NE(text.find("není v nabídce"), std::string::npos) << text;

  // Zero, a negative and the smallest negative quantity are all refused; the text quotes the
  // quantity formatted with a comma as decimal separator.
  for (const char* qty : {"0", "-2", "-0.0001"}) {
    auto bad = orderOf(c, "q");
    bad->Items[1].Qty = Currency::parse(qty);
    text = refusal(bad);
    EXPECT_NE(text.find("Položka 2"), std::string::npos) << qty << ": " << text;
    EXPECT_NE(text.find("Lak lesklý"), std::string::npos) << "the product is named: " << text;
    EXPECT_NE(text.find("neplatné množství " + Currency::parse(qty).toString(',')), std::string::npos) << text;
  }

  // Only credentials are filled: no items and no warehouse.
  Struct<tvRTSaveOrderRequest> empty;
  c.fill(*empty);
  EXPECT_NE(refusal(empty).find("neobsahuje žádné položky"), std::string::npos);
  auto otherStock = orderOf(c, "s");
  otherStock->StockID = 77;
  EXPECT_NE(refusal(otherStock).find("Sklad 77"), std::string::npos);

  // A bad session or login is the protocol's own refusal, which logs the client out.
  Struct<tvRTSaveOrderResponse> response;
  // Changing the access id leaves a session the server does not know; these come back as result
  // types, not exceptions.
  Credentials badSession = c;
  badSession.accessId += 1;
  EXPECT_EQ(client().b2b().SaveOrder(orderOf(badSession, "x"), response)->ResultType, tvResultType_InvalidSession);
  Credentials badPassword = c;
  badPassword.password = "x";
  EXPECT_EQ(client().b2b().SaveOrder(orderOf(badPassword, "x"), response)->ResultType, tvResultType_InvalidLogin);
  // Blocked ordering is a refusal of the business, with its reason.
  const Credentials blocked = client().login("blokace", "blokace");
  const auto result = client().b2b().SaveOrder(orderOf(blocked, "b"), response);
  EXPECT_EQ(result->ResultType, tvResultType_Error);
  EXPECT_NE(result->ResultText.find("zablokováno"), std::string::npos);

  // None of the refused or rejected orders left a head or a line in the database.
  EXPECT_EQ(database().count("orders"), 0u);
  EXPECT_EQ(database().count("order_lines"), 0u);
  bool logged = false;
  // The request log must hold the refusal text after the word "exception".
  for (const std::string& line : logLines()) logged = logged || line.find("exception (Položka 3") != std::string::npos;
  EXPECT_TRUE(logged) << "the refusal is in the request log";

  // The service goes on: the next good order is number 1.
  EXPECT_EQ(save(orderOf(c, "ok"))->ZakDocID, year() + "/0001");
  // One order with the two lines from orderOf is all the database holds after the refusals.
  EXPECT_EQ(database().count("orders"), 1u);
  EXPECT_EQ(database().count("order_lines"), 2u);
}

TEST_F(OrderServiceTest, NumbersRunAsYearSlashSequenceAndSurviveARestart) {
  Credentials c = client().login("demo", "demo");
  const std::regex format(R"(\d{4}/\d{4})");
  // A reference with quotes, a semicolon and SQL words goes in as plain data; the end of the test
  // reads it back unchanged.
  const auto first = save(orderOf(c, "x'); DROP TABLE orders;--"));
  const auto second = save(orderOf(c, "second"));
  EXPECT_TRUE(std::regex_match(first->ZakDocID, format)) << first->ZakDocID;
  EXPECT_EQ(first->ZakDocID, year() + "/0001");
  EXPECT_EQ(second->ZakDocID, year() + "/0002");
  // Record IDs grow with each order and all lie above StoredOrderRidBase.
  EXPECT_GT(second->ZakRID, first->ZakRID);
  EXPECT_GT(first->ZakRID, DemoServiceState::StoredOrderRidBase);

  // After a restart the sequence goes on from the database, so the next number is 0003, not 0001.
  restartServer();
  c = client().login("demo", "demo");
  const auto third = save(orderOf(c, "third"));
  EXPECT_EQ(third->ZakDocID, year() + "/0003");
  EXPECT_GT(third->ZakRID, second->ZakRID);

  // The orders received are in the order list, in order.
  Struct<tvRTGetDocListRequest> list;
  c.fill(*list);
  list->DocType = DocTypeOrder;
  // The list covers the last thirty days up to today, which takes in the orders saved just now.
  list->DocDateFrom = DateTime::fromDays(DateTime::today().days() - 30);
  list->DocDateTo = DateTime::today();
  Struct<tvRTGetDocListResponse> listed;
  ASSERT_EQ(client().b2b().GetDocList(list, listed)->ResultType, tvResultType_Success);
  const StreamTable rows = ReadStream(listed->DocListDataSet->DataSetStream);
  // Row 0 is the sample order; rows 1 to 3 are the received orders in the order they were saved.
  ASSERT_EQ(rows.rows.size(), 4u) << "the sample order and the three received";
  EXPECT_EQ(rows.value(1, "Doklad"), year() + "/0001");
  EXPECT_EQ(rows.value(3, "Doklad"), year() + "/0003");
  EXPECT_EQ(rows.value(3, "RID"), std::to_string(third->ZakRID));
  // The reference of sequence 1 is read back exactly as sent, and the orders table is still there
  // to read it from.
  EXPECT_EQ(database().rows("SELECT order_ref FROM orders WHERE seq = 1")[0]["order_ref"],
            "x'); DROP TABLE orders;--");
}

TEST_F(OrderServiceTest, TheOrdersPdfIsServedForItsRecordIdToItsCustomerOnly) {
  const Credentials c = client().login("demo", "demo");
  const auto saved = save(fullOrder(c));
  const auto pdf = document(c, DocTypeOrder, saved->ZakRID);
  ExpectValidPdf(pdf->DocumentDataStream);
  EXPECT_EQ(pdf->DocumentFileName, "Objednavka-" + year() + "-0001.pdf");
  const std::string body = text(pdf->DocumentDataStream);
  EXPECT_NE(body.find(year() + "/0001"), std::string::npos);
  // The second line's price 8.991 is printed with a comma as decimal separator.
  EXPECT_NE(body.find("8,991"), std::string::npos) << "the lines with their prices";

  // A record ID 1000 beyond the saved one belongs to no order.
  document(c, DocTypeOrder, saved->ZakRID + 1000, tvResultType_Error);  // unknown
  document(c, DocTypeInvoice, saved->ZakRID, tvResultType_Error);      // an order is no invoice
  const Credentials branch = client().login("pobocka", "pobocka");
  const auto branchOrder = save(orderOf(branch, "pobočka"));
  // Each customer is refused the other's order in both directions, yet each gets its own.
  document(c, DocTypeOrder, branchOrder->ZakRID, tvResultType_Error);  // another customer's
  document(branch, DocTypeOrder, saved->ZakRID, tvResultType_Error);
  ExpectValidPdf(document(branch, DocTypeOrder, branchOrder->ZakRID)->DocumentDataStream);
}

TEST_F(OrderServiceTest, EmptyDocNumberSwitchAnswersNoNumberButKeepsTheOrder) {
  ScenarioSwitches s;
  s.emptyDocNumber = true;
  setScenario(s);
  const Credentials c = client().login("demo", "demo");
  const auto saved = save(orderOf(c, "bez čísla"));
  // The number sent back is empty, but the record ID still comes back.
  EXPECT_EQ(saved->ZakDocID, "");
  EXPECT_GT(saved->ZakRID, DemoServiceState::StoredOrderRidBase) << "the client names it RID + this number";
  const auto heads = database().rows("SELECT number, order_ref FROM orders");
  ASSERT_EQ(heads.size(), 1u);
  // The stored order is numbered as usual; only the answer leaves the number out.
  EXPECT_EQ(heads[0].at("number"), year() + "/0001") << "numbered and stored all the same";
  ExpectValidPdf(document(c, DocTypeOrder, saved->ZakRID)->DocumentDataStream);

  // An empty ScenarioSwitches turns the switch off; the sequence goes on to 0002 because the first
  // order still used 0001.
  setScenario({});
  EXPECT_EQ(save(orderOf(c, "s číslem"))->ZakDocID, year() + "/0002");
}

// --- UpdateOrder

TEST_F(OrderServiceTest, UpdateOrderPricesLinesAndReportsStockPerWarehouse) {
  const Credentials c = client().login("demo", "demo");
  Struct<tvRTUpdateOrderRequest> request;
  c.fill(*request);
  request->StockID = 1;
  request->Items.add(*saleItem(10, "2"));
  // Product 999 is unknown and is dropped, so the response holds two lines and Items[1] is product
  // 30.
  request->Items.add(*saleItem(999, "1"));
  request->Items.add(*saleItem(30, "1"));
  Struct<tvRTUpdateOrderResponse> response;
  ASSERT_EQ(client().b2b().UpdateOrder(request, response)->ResultType, tvResultType_Success);
  ASSERT_EQ(response->Items.size(), 2u) << "an unknown product is left out";
  const tvRTSaleItem& first = response->Items[0];
  EXPECT_EQ(first.ID, 10);
  EXPECT_EQ(first.PriceInfo->BasePrice, Currency::parse("12.50"));
  EXPECT_EQ(first.Price, Currency::parse("11.25")) << "10 % off";
  EXPECT_EQ(first.PriceInfo->FinalPrice, first.Price);
  EXPECT_EQ(first.PriceInfo->FinalPriceType, 3) << "what the server does not price travels back";
  // Each line lists one entry per warehouse in ID order, with its name, field name and available
  // stock.
  ASSERT_EQ(first.StockList.size(), 2u) << "one entry per warehouse";
  EXPECT_EQ(first.StockList[0].StockID, 1);
  EXPECT_EQ(first.StockList[0].StockName, "Sklad Senec");
  EXPECT_EQ(first.StockList[0].FieldName, "SKL_SBB");
  EXPECT_EQ(first.StockList[0].StockDisp, Currency::fromInt(40));
  EXPECT_EQ(first.StockList[1].StockID, 2);
  EXPECT_EQ(first.StockList[1].FieldName, "SKL_ZV");
  EXPECT_EQ(first.StockList[1].StockDisp, Currency::fromInt(5));
  // 21.0001 less 10 %: 18.90009, rounded once.
  EXPECT_EQ(response->Items[1].Price, Currency::parse("18.9001"));
  EXPECT_EQ(response->Items[1].StockList[0].StockDisp, Currency::fromInt(3));
  // A warehouse with no stock figure reports a default, zero Currency.
  EXPECT_EQ(response->Items[1].StockList[1].StockDisp, Currency()) << "no figure means no stock";
}

TEST_F(OrderServiceTest, UpdateOrderTakesTheWarehouseOfTheRequest) {
  const Credentials c = client().login("demo", "demo");
  // Returns result and line count together, so each case is one comparison of pairs.
  auto recalc = [&](std::int32_t stockId, bool currentRecord) {
    Struct<tvRTUpdateOrderRequest> request;
    c.fill(*request);
    request->StockID = stockId;
    request->CurrentRecord = currentRecord;
    request->BasePriceTotal = Currency::fromInt(500);
    request->Items.add(*saleItem(20, "1"));
    Struct<tvRTUpdateOrderResponse> response;
    const tvResultType result = client().b2b().UpdateOrder(request, response)->ResultType;
    return std::make_pair(result, response->Items.size());
  };
  EXPECT_EQ(recalc(2, false), std::make_pair(tvResultType_Success, std::size_t{1}));
  EXPECT_EQ(recalc(2, true), std::make_pair(tvResultType_Success, std::size_t{1})) << "the current row";
  // StockID 0 names no warehouse, and the first warehouse is used.
  EXPECT_EQ(recalc(0, false), std::make_pair(tvResultType_Success, std::size_t{1})) << "none named: the first";
  try {
    // An unknown warehouse is not an Error result but a RemoteException whose text names it.
    recalc(77, false);
    ADD_FAILURE() << "an unknown warehouse was priced";
  } catch (const RemoteException& e) {
    EXPECT_NE(std::string(e.what()).find("Sklad 77"), std::string::npos) << e.what();
  }
}

// --- --export-for-all

TEST_F(OrderServiceTest, ExportForAllGivesEveryCustomerTheExportRightAndKeepsTheRest) {
  Struct<tvRTLoginResponse> response;
  ASSERT_EQ(client().login(Credentials{"blokace", "blokace"}, response)->ResultType, tvResultType_Success);
  // Before the switch this account lacks the export flag, so granting it later is the switch's
  // doing.
  EXPECT_FALSE(HasCustomerFlag(*response->SessionData->Customer, tvCustomerFlag_ExportDatabase));

  ScenarioSwitches s;
  s.exportForAll = true;
  setScenario(s);
  for (const char* user : {"blokace", "pobocka", "demo"}) {
    SCOPED_TRACE(user);
    ASSERT_EQ(client().login(Credentials{user, user}, response)->ResultType, tvResultType_Success);
    const tvRTCustomer& customer = *response->SessionData->Customer;
    EXPECT_TRUE(HasCustomerFlag(customer, tvCustomerFlag_ExportDatabase));
    std::size_t exports = 0;
    // Counting the occurrences checks that the flag appears exactly once on each account.
    for (tvCustomerFlag f : customer.Flags) exports += f == tvCustomerFlag_ExportDatabase;
    EXPECT_EQ(exports, 1u) << "the flag once";
  }
  ASSERT_EQ(client().login(Credentials{"blokace", "blokace"}, response)->ResultType, tvResultType_Success);
  const tvRTCustomer& blocked = *response->SessionData->Customer;
  // Flags other than export keep their previous state for the blocked account.
  EXPECT_TRUE(HasCustomerFlag(blocked, tvCustomerFlag_OrderDisabled)) << "the account's other settings stay";
  EXPECT_TRUE(HasCustomerFlag(blocked, tvCustomerFlag_Dluznik));
  EXPECT_FALSE(HasCustomerFlag(blocked, tvCustomerFlag_PovolitAkce));
  // Staff logging in for a customer get it too.
  ASSERT_EQ(client().login(Credentials{"zastupce", "zastupce", BlockedCdo, RepresentativeId}, response)->ResultType,
            tvResultType_Success);
  // Staff credentials carry a customer and a representative ID; the session's customer gets the
  // export flag as well.
  EXPECT_TRUE(HasCustomerFlag(*response->SessionData->Customer, tvCustomerFlag_ExportDatabase));
}

} // namespace
} // namespace tonvel::testing
