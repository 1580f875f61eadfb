/*
 * Writes a send attempt to JSON before the request and reads it back later. FindSentOrder then
 * compares it with the server's order list and the local archive to decide whether that send
 * arrived. The cart travels inside the attempt as the JSON text of TpOrderHead, so it is parsed a
 * second time when read.
 */
#include "client/orders/TSendAttempt.h"

#include "common/TextTrim.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tonvel {

namespace {

using Json = nlohmann::ordered_json;

} // namespace

std::string TSendAttempt::ToJson() const {
  // Amounts as whole ten-thousandths: the match compares them exactly.
  const Json j = {{"attemptTime", AttemptTime.toIso8601Utc()},
                  {"serverTime", ServerTime.isZero() ? std::string() : ServerTime.toIso8601Utc()},
                  {"orderRef", OrderRef},
                  {"finalPrice", FinalPrice.raw()},
                  {"basePrice", BasePrice.raw()},
                  {"itemCount", ItemCount},
                  {"customerID", CustomerID},
                  {"userID", UserID},
                  {"keepAsTemplate", KeepAsTemplate},
                  {"draftID", DraftID},
                  {"order", Order.ToJson()}};
  // Invalid UTF-8 in any text is replaced instead of making the dump throw.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<TSendAttempt> TSendAttempt::FromJson(std::string_view text, std::string& ErrorInfo) {
  ErrorInfo.clear();
  try {
    const Json j = Json::parse(text);
    if (!j.is_object()) throw std::invalid_argument("the attempt is not an object");
    TSendAttempt a;
    // at() throws when a member is missing, and the catch below turns that into a refusal of the
    // whole attempt.
    a.AttemptTime = DateTime::parseIso8601(j.at("attemptTime").get<std::string>());
    // An absent or empty serverTime leaves ServerTime zero, which is how ToJson writes an unknown
    // server clock.
    if (const std::string server = j.value("serverTime", std::string()); !server.empty())
      a.ServerTime = DateTime::parseIso8601(server);
    a.OrderRef = j.at("orderRef").get<std::string>();
    a.FinalPrice = Currency::fromRaw(j.at("finalPrice").get<int64_t>());
    a.BasePrice = Currency::fromRaw(j.at("basePrice").get<int64_t>());
    a.ItemCount = j.at("itemCount").get<int32_t>();
    a.CustomerID = j.at("customerID").get<int32_t>();
    a.UserID = j.at("userID").get<int64_t>();
    a.KeepAsTemplate = j.at("keepAsTemplate").get<bool>();
    a.DraftID = j.at("draftID").get<int32_t>();
    // The order is stored as a string holding its own JSON. When it fails to parse, ErrorInfo
    // keeps the reason CreateFromJson gave.
    std::optional<TpOrderHead> order = TpOrderHead::CreateFromJson(j.at("order").get<std::string>(), ErrorInfo);
    if (!order) return std::nullopt;
    a.Order = std::move(*order);
    return a;
  } catch (const std::exception& e) {
    ErrorInfo = e.what();
    return std::nullopt;
  }
}

std::optional<TSentOrderMatch> FindSentOrder(const TSendAttempt& attempt, std::span<const TOrderListEntry> list,
                                             std::span<const TArchivedOrder> archive) {
  // With the server's clock known, an order may be dated up to 3 seconds before it. Otherwise the
  // window is 2 minutes before the local attempt time.
  const DateTime earliest = attempt.ServerTime.isZero() ? attempt.AttemptTime.addDays(-AttemptClockSkewDays)
                                                        : attempt.ServerTime.addDays(-ServerClockSlackDays);
  for (const TOrderListEntry& e : list) {
    if (e.Value != attempt.FinalPrice) continue;
    // Rows that show only a day are compared with the attempt's day, so any order from that day or
    // later passes.
    if (e.HasTime ? e.Created < earliest : e.Created.datePart() < attempt.AttemptTime.datePart()) continue;
    // The server may trim the reference it stores.
    if (e.Reference && Trim(*e.Reference) != Trim(attempt.OrderRef)) continue;
    if (e.ItemCount && *e.ItemCount != attempt.ItemCount) continue;
    // An order archived before this attempt was an earlier send of the same
    // cart, not this one; one archived since is this one, settled already.
    bool earlier = false, settled = false;
    for (const TArchivedOrder& a : archive) {
      // A list row without a number never counts as archived.
      if (e.Number.empty() || a.Number != e.Number) continue;
      (a.Archived < attempt.AttemptTime ? earlier : settled) = true;
    }
    if (earlier) continue;
    // The first row in list order that passes every test is taken.
    return TSentOrderMatch{e, settled};
  }
  return std::nullopt;
}

} // namespace tonvel
