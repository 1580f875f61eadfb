// The record of an order on its way and how the server's order list
// settles it: which listed order is the one that was sent.
#include "client/orders/TSendAttempt.h"

#include <gtest/gtest.h>

namespace tonvel {
namespace {

// An attempt with the reference, final price, line count and customer that entry() copies, so a
// fresh entry matches it unless a case changes something.
TSendAttempt attemptAt(DateTime when) {
  TSendAttempt a;
  a.AttemptTime = when;
  a.OrderRef = "ERP 4711";
  a.FinalPrice = Currency::parse("180.61");
  a.ItemCount = 3;
  a.CustomerID = 1001;
  return a;
}

// A listed order agreeing with attemptAt on reference, value and line count. Only the number, the
// creation time and, if given, the value text vary.
TOrderListEntry entry(std::string number, DateTime created, std::string price = "180.61") {
  TOrderListEntry e;
  e.RID = 900000001;
  e.Number = std::move(number);
  e.Created = created;
  e.HasTime = true;
  e.Value = Currency::parse(price);
  e.Reference = "ERP 4711";
  e.ItemCount = 3;
  return e;
}

TEST(SendAttempt, SurvivesItsFileWithEveryFieldAndTheCart) {
  TSendAttempt a = attemptAt(DateTime::encode(2026, 12, 13, 14, 30, 5));
  a.UserID = 77;
  a.BasePrice = Currency::parse("200.10");
  a.ServerTime = DateTime::encode(2026, 12, 13, 14, 29, 58);
  a.KeepAsTemplate = true;
  a.DraftID = 12;
  a.Order.OrderDesc = "ERP 4711";
  a.Order.OrderItems.push_back({20, "8590000000001", Currency::fromInt(4), "Farba biela", Currency::parse("12.3456"), false});
  std::string error;
  // A ToJson / FromJson round trip must return every field, including the cart line's price to
  // four decimal places.
  const std::optional<TSendAttempt> back = TSendAttempt::FromJson(a.ToJson(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->AttemptTime, a.AttemptTime);
  EXPECT_EQ(back->ServerTime, a.ServerTime);
  EXPECT_EQ(back->OrderRef, "ERP 4711");
  EXPECT_EQ(back->FinalPrice, a.FinalPrice);
  EXPECT_EQ(back->BasePrice, a.BasePrice);
  EXPECT_EQ(back->ItemCount, 3);
  EXPECT_EQ(back->CustomerID, 1001);
  EXPECT_EQ(back->UserID, 77);
  EXPECT_TRUE(back->KeepAsTemplate);
  EXPECT_EQ(back->DraftID, 12);
  ASSERT_EQ(back->Order.OrderItems.size(), 1u);
  EXPECT_EQ(back->Order.OrderItems[0].ItemPrice, Currency::parse("12.3456"));

  // An empty text, a JSON array, a time given as a number and an object with only a reference are
  // each refused with a nonempty error.
  for (const char* broken : {"", "[]", "{\"attemptTime\": 5}", "{\"orderRef\": \"x\"}"}) {
    EXPECT_FALSE(TSendAttempt::FromJson(broken, error)) << broken;
    EXPECT_FALSE(error.empty()) << broken;
  }
}

TEST(SendAttempt, TheListedOrderThatIsTheAttemptsIsFound) {
  const DateTime sent = DateTime::encode(2026, 12, 13, 14, 30, 0);
  const TSendAttempt a = attemptAt(sent);
  // One minute as a fraction of a day, 1/1440; times below are shifted with addDays.
  const DateTime minute = DateTime::fromDays(1.0 / 1440);
  struct Case {
    const char* what;
    TOrderListEntry listed;
    bool found;
  };
  // noColumns lacks reference and line count, so it must match on the remaining fields.
  TOrderListEntry noColumns = entry("2026/0010", sent.addDays(minute.days()));
  noColumns.Reference.reset();
  noColumns.ItemCount.reset();
  // dayOnly carries a date without a time (HasTime false) and matches only on the same calendar
  // day.
  TOrderListEntry dayOnly = entry("2026/0010", sent.datePart());
  dayOnly.HasTime = false;
  TOrderListEntry dayBefore = dayOnly;
  dayBefore.Created = sent.datePart().addDays(-1);
  TOrderListEntry otherCount = entry("2026/0010", sent);
  otherCount.ItemCount = 2;
  TOrderListEntry trimmedRef = entry("2026/0010", sent);
  trimmedRef.Reference = "ERP 4711  ";
  // Without a server time, a listing may be a minute older than the attempt but not an hour.
  // Value, line count and reference must agree, with the reference compared after its trailing
  // spaces are trimmed; a value 0.01 off already fails.
  const Case cases[] = {
      {"received a second later", entry("2026/0010", sent.addDays(minute.days() / 60)), true},
      {"server clock a minute behind", entry("2026/0010", sent.addDays(-minute.days())), true},
      {"an hour before the attempt", entry("2026/0009", sent.addDays(-60 * minute.days())), false},
      {"another value", entry("2026/0010", sent, "180.62"), false},
      {"another line count", otherCount, false},
      {"the server trimmed the reference", trimmedRef, true},
      {"a list without reference and line count", noColumns, true},
      {"a list of days, the same day", dayOnly, true},
      {"a list of days, the day before", dayBefore, false},
  };
  for (const Case& c : cases) {
    const TOrderListEntry list[] = {c.listed};
    // The empty last argument is the list of archived orders.
    EXPECT_EQ(FindSentOrder(a, list, {}).has_value(), c.found) << c.what;
  }
  // With the server's clock known, an hour's difference of the clocks
  // does not matter, and an order two minutes older is an earlier one.
  TSendAttempt timed = a;
  // The attempt's server time is an hour before its local time. Listings are then judged against
  // the server time, so one second after it matches.
  timed.ServerTime = sent.addDays(-60 * minute.days());
  const TOrderListEntry serverClock[] = {entry("2026/0011", timed.ServerTime.addDays(minute.days() / 60))};
  EXPECT_TRUE(FindSentOrder(timed, serverClock, {})) << "server clock an hour behind";
  const TOrderListEntry twoMinutesOlder[] = {entry("2026/0011", timed.ServerTime.addDays(-2 * minute.days()))};
  EXPECT_FALSE(FindSentOrder(timed, twoMinutesOlder, {})) << "an earlier order of the same cart";

  TOrderListEntry otherRef = entry("2026/0010", sent);
  otherRef.Reference = "ERP 4712";
  const TOrderListEntry list[] = {otherRef};
  EXPECT_FALSE(FindSentOrder(a, list, {})) << "another reference";
}

TEST(SendAttempt, AnOrderArchivedBeforeTheAttemptIsAnEarlierSendNotThisOne) {
  const DateTime sent = DateTime::encode(2026, 12, 13, 14, 30, 0);
  const TSendAttempt a = attemptAt(sent);
  const double minute = 1.0 / 1440;
  // The same cart sent a minute earlier and archived then, and this attempt.
  const TOrderListEntry list[] = {entry("2026/0009", sent.addDays(-minute)), entry("2026/0010", sent.addDays(minute / 60))};
  // Archived at its own time, before the attempt, the earlier order is passed over and the later
  // listing is the match.
  const TArchivedOrder earlier[] = {{"2026/0009", sent.addDays(-minute)}};
  const std::optional<TSentOrderMatch> m = FindSentOrder(a, list, earlier);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Entry.Number, "2026/0010");
  EXPECT_FALSE(m->AlreadyArchived);

  // Archived after the attempt: this very order, settled before a crash.
  const TArchivedOrder settled[] = {{"2026/0009", sent.addDays(-minute)}, {"2026/0010", sent.addDays(minute)}};
  const std::optional<TSentOrderMatch> again = FindSentOrder(a, list, settled);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Entry.Number, "2026/0010");
  EXPECT_TRUE(again->AlreadyArchived);

  const TOrderListEntry onlyEarlier[] = {list[0]};
  EXPECT_FALSE(FindSentOrder(a, onlyEarlier, earlier)) << "only the earlier send is listed";
}

} // namespace
} // namespace tonvel
