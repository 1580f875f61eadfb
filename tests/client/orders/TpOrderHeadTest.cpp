// The order record's JSON: what is written, both forms that are read, and
// broken texts refused with their reason.
#include "client/orders/TpOrderHead.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tonvel {
namespace {

// Builds one order that exercises the awkward cases: a description with quotes and non-ASCII
// letters, a price with four decimals, one item with an empty EAN and one marked as budget. Each
// test compares against this same record.
TpOrderHead sample() {
  TpOrderHead h;
  h.UserID = 42;
  h.OrderID = 7;
  h.OrderType = otTemplate;
  h.OrderDesc = "Jarní \"akce\"";
  h.OrderTime = DateTime::encode(2026, 3, 5, 13, 7, 9);
  h.OrderPrice = Currency::parse("123.4567");
  h.CustomerID = 1001;
  h.CustomerName = "Farby Zvolen";
  h.CustomerAddr = "Zvolen, Hlavná 1";
  h.OrderItems = {{101, "8581234567890", Currency::fromInt(12), "Farba biela", Currency::parse("4.5"), false},
                  {102, "", Currency::fromInt(3), "Riedidlo", Currency::parse("0.0001"), true}};
  return h;
}

// Compares the parsed JSON rather than the text, so key order and spacing do not matter.
// otTemplate is written as 1, and orderNumber, which sample() never sets, must still appear as "".
TEST(TpOrderHeadTest, WritesTheKeysTheServerAndOlderClientsRead) {
  const auto j = nlohmann::json::parse(sample().ToJson());
  EXPECT_EQ(j["userID"], 42);
  EXPECT_EQ(j["orderID"], 7);
  EXPECT_EQ(j["orderType"], 1);
  EXPECT_EQ(j["orderNumber"], "") << "empty texts are written";
  EXPECT_EQ(j["orderTime"], sample().OrderTime.toIso8601Utc());
  EXPECT_DOUBLE_EQ(j["orderPrice"].get<double>(), 123.4567);
  // Items are nested under orderItems, with an ownsObjects flag and the rows in listHelper. Row 1
  // is the budget item with the smallest price, 0.0001.
  EXPECT_EQ(j["orderItems"]["ownsObjects"], true);
  ASSERT_EQ(j["orderItems"]["listHelper"].size(), 2u);
  const auto& item = j["orderItems"]["listHelper"][1];
  EXPECT_EQ(item["itemID"], 102);
  EXPECT_EQ(item["itemBudget"], true);
  EXPECT_DOUBLE_EQ(item["itemPrice"].get<double>(), 0.0001);
}

// CreateFromJson returns a value that tests false on failure and fills error, which the ASSERT
// prints.
TEST(TpOrderHeadTest, ReadsBackWhatItWrote) {
  std::string error;
  const auto back = TpOrderHead::CreateFromJson(sample().ToJson(), error);
  ASSERT_TRUE(back) << error;
  const TpOrderHead h = sample();
  EXPECT_EQ(back->OrderDesc, h.OrderDesc);
  // Exact equality on time and Currency shows that nothing is lost through the ISO text and the
  // JSON number.
  EXPECT_EQ(back->OrderTime, h.OrderTime);
  EXPECT_EQ(back->OrderPrice, h.OrderPrice);
  EXPECT_EQ(back->OrderType, otTemplate);
  ASSERT_EQ(back->OrderItems.size(), 2u);
  EXPECT_EQ(back->OrderItems[0].ItemQty, Currency::fromInt(12));
  EXPECT_EQ(back->OrderItems[1].ItemPrice, Currency::parse("0.0001"));
  EXPECT_TRUE(back->OrderItems[1].ItemBudget);
}

// In this form listHelper holds only the count [2], and the rows sit in items beside it. The
// second row omits itemEAN and itemBudget, so missing item keys must be accepted.
TEST(TpOrderHeadTest, ReadsTheOlderFormWithItemsBesideTheCount) {
  const char* older = R"({"userID":0,"orderID":3,"orderType":0,"orderDesc":"Stará",
    "orderTime":"2023-01-02T08:00:00.000Z","orderPrice":10,"customerID":5,
    "orderItems":{"ownsObjects":true,"listHelper":[2],"items":[
      {"itemID":1,"itemEAN":"","itemQty":4,"itemName":"A","itemPrice":2.5,"itemBudget":false},
      {"itemID":2,"itemQty":1,"itemName":"B","itemPrice":0}]}})";
  std::string error;
  const auto h = TpOrderHead::CreateFromJson(older, error);
  ASSERT_TRUE(h) << error;
  ASSERT_EQ(h->OrderItems.size(), 2u);
  EXPECT_EQ(h->OrderItems[0].ItemPrice, Currency::parse("2.5"));
  EXPECT_EQ(h->OrderItems[1].ItemID, 2);
}

// Every case must fail and leave a non-empty error, and the text must match where one is given.
// The cases cover non-objects, truncated and empty input, a quantity that is not a number, order
// type 9, and a time that is not ISO.
TEST(TpOrderHeadTest, RefusesWhatIsNotAnOrder) {
  struct Case {
    const char* text;
    const char* error;  // empty: any message
  };
  const Case cases[] = {
      {"[1, 2]", "The input value is not a valid Object"},
      {"\"text\"", "The input value is not a valid Object"},
      {"{\"orderID\": 1,", ""},
      {"", ""},
      {R"({"orderItems": {"listHelper": [{"itemQty": "many"}]}})", ""},
      {R"({"orderType": 9})", ""},
      {R"({"orderTime": "yesterday"})", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(TpOrderHead::CreateFromJson(c.text, error));
    EXPECT_FALSE(error.empty());
    // Tests the first character: an empty expected text only requires that some message was set.
    if (*c.error) {
      EXPECT_EQ(error, c.error);
    }
  }
}

} // namespace
} // namespace tonvel
