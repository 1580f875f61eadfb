// The saved-order reader's fuzz target run for a fixed number of mutated
// order files with a fixed seed, so every build (the sanitizer build
// included) checks that no file crashes the reader, leaks or reads out of
// bounds. Half the mutations swap a JSON value for an odd one, so that the
// damage reaches the record's checks and not only the JSON parser.

#include "SavedOrderFuzzTarget.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>
#include <vector>

namespace tonvel {
namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> Seeds() {
  TpOrderHead head;
  head.UserID = 501;
  head.OrderID = 12;
  head.OrderType = otTemplate;
  head.OrderDesc = "Stavba – Horná 5";
  head.OrderTime = DateTime::fromDays(46100.25);
  head.OrderPrice = Currency::parse("1234.5678");
  head.OrderNumber = "2026/0001";
  head.CustomerID = 1001;
  head.CustomerName = "Barvy Novák";
  head.CustomerAddr = "Brno";
  head.OrderItems = {{10, "8590000000017", Currency::fromInt(6), "Lak bílý", Currency::parse("11.25"), false},
                     {20, "", Currency::fromInt(1), "Ředidlo", Currency::parse("8.991"), true}};
  const std::string current = head.ToJson();
  // The older form: items under "items" beside a count.
  const std::string older =
      R"({"userID":0,"orderID":3,"orderType":0,"orderDesc":"starý","orderTime":"2024-03-05T14:07:09.000Z",)"
      R"("orderPrice":10.5,"orderItems":{"ownsObjects":true,"listHelper":1,"items":[{"itemID":7,"itemQty":2,)"
      R"("itemPrice":5.25,"itemBudget":false}]}})";
  // The same record as UTF-16 with a byte-order mark.
  std::string utf16 = "\xFF\xFE";
  for (unsigned char c : older) utf16 += {static_cast<char>(c), '\0'};
  return {current, older, utf16};
}

// Every value of a JSON document, for picking one to replace.
void Values(Json& j, std::vector<Json*>& out) {
  out.push_back(&j);
  if (j.is_structured())
    for (auto& child : j) Values(child, out);
}

const char* const OddValues[] = {"null", "true", "-1", "0", "2147483648", "-9223372036854775808",
                                 "18446744073709551615", "1e400", "-1e-400", "0.00005", "\"\"",
                                 "\"2026-13-45T99:99:99Z\"", "\"\\ud800\"", "[]", "{}", "[[[[]]]]",
                                 "{\"listHelper\":[null]}", "{\"items\":{}}"};

TEST(SavedOrderFuzz, MutatedOrderFilesGiveARecordOrAReason) {
  constexpr int Iterations = 20000;
  std::mt19937 rng(20261213);
  const auto seeds = Seeds();
  for (int i = 0; i < Iterations; ++i) {
    std::string input = seeds[rng() % seeds.size()];
    if (rng() % 2 == 0 && input[0] == '{') {
      Json doc = Json::parse(input);
      std::vector<Json*> values;
      Values(doc, values);
      for (int swaps = 1 + static_cast<int>(rng() % 3); swaps > 0; --swaps) {
        *values[rng() % values.size()] = Json::parse(OddValues[rng() % std::size(OddValues)], nullptr, false);
        values.clear();
        Values(doc, values);
      }
      input = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
    } else {
      switch (rng() % 3) {
      case 0: input.resize(rng() % (input.size() + 1)); break;  // truncated
      case 1: input.insert(input.begin() + static_cast<std::ptrdiff_t>(rng() % (input.size() + 1)), static_cast<char>(rng())); break;
      default: break;
      }
      for (int flips = static_cast<int>(rng() % 4); flips > 0 && !input.empty(); --flips)
        input[rng() % input.size()] ^= static_cast<char>(1 + rng() % 255);
    }
    fuzz::ReadAnySavedOrder(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
}

TEST(SavedOrderFuzz, TheSeedsAreReadWhole) {
  for (const std::string& seed : Seeds()) {
    std::string error;
    const auto head = TpOrderHead::CreateFromJson(DecodeUnicodeText(seed), error);
    ASSERT_TRUE(head) << error;
    EXPECT_FALSE(head->OrderItems.empty());
  }
}

} // namespace
} // namespace tonvel
