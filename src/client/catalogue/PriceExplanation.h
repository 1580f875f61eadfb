#pragma once
// Why a price is what it is: the steps of the price calculation that shaped
// the customer's price of one product row, as data and as Czech sentences.
//
// The calculation reports to a TPriceRecorder only when one is attached
// (TPriceCalculation::SetRecorder), so ordinary pricing does no extra work.
// ExplainPrice prices the row once more with one attached.
//
//   TPriceExplanation e = ExplainPrice(dm, dm.vtProduct);
//   for (const TPriceStep& s : e.Steps) ... s.Text, s.Taken ...
//
// Throws: only what the table engine throws for a broken table.

#include "common/Currency.h"
#include "common/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tonvel {

class TMainDM;
class TCustomMemTable;

enum class TPriceStepKind : uint8_t {
  ListPrice,      // the base list price of the customer's calculation type
  IndividualPrice,  // a set (individual) price: final, nothing else applies
  Discount,       // a customer discount from the discount table
  Action,         // a promotional sale item
  ActionList,     // the action wholesale list price
  PackagingSurcharge,
  Markup,         // the trade markup of the sales staff
  FixedFee,
  Budget,         // the client budget price
  ServerPrice,    // the price the server set for a cart line
  Final,
};

struct TPriceStep {
  TPriceStepKind Kind = TPriceStepKind::Final;
  // The step set the price (for Discount, Action, ListPrice: it won).
  bool Taken = false;
  // The price this step offered or produced (zero when none).
  Currency Price;
  std::string Text;
};

// Why a sale item did not set the price.
enum class TActionOutcome : uint8_t {
  Taken,
  NotLower,         // its price is not below the price reached so far
  Expired,
  OtherWarehouse,
  OtherDiscountGroup,
  NotMember,        // the customer is not a member of the action's club
  UnknownType,
  PreOrderOnly,     // a pre-order action outside the pre-order mode
  NotThisPreOrder,  // in pre-order mode: another action
  ConditionNotMet,  // quantity or order value below the condition
  InvalidPrice,
};

// What an action's quantity or order-value condition still lacks, e.g.
// "chybí 4 ks (objednáno 6 z 10)"; empty when it is met.
std::string ConditionShortfall(int32_t qty, Currency minValue, int32_t ordered, Currency orderValue);

// Collects the steps while the calculation runs (the recorder's methods are
// the calculation's hooks).
class TPriceRecorder {
public:
  void ListPrice(bool retail, Currency price, bool taken);
  void IndividualPrice(const std::string& source, Currency price);
  // `headOffice`: the discount is the head office's, not the customer's own.
  void Discount(bool headOffice, int32_t rabatType, int32_t group, Currency base, Currency percent,
                Currency candidate, bool taken);
  // `offer` is the item's price (for a discount item its per cent),
  // `candidate` the price it offered against the price reached so far.
  void Action(int32_t actionType, bool isDiscount, DateTime from, DateTime to, int32_t warehouse, Currency offer,
              Currency candidate, TActionOutcome outcome, const std::string& detail = {});
  void ActionList(Currency price, bool taken);
  void PackagingSurcharge(int32_t loosePieces, int32_t pieces, Currency rate, Currency fee, Currency price);
  void Markup(Currency percent, Currency price);
  void FixedFee(Currency fee, Currency price);
  void Budget(Currency price, bool applied);
  void ServerPrice(Currency serverPrice, Currency localPrice);
  void Final(Currency price);

  std::vector<TPriceStep> Steps;

private:
  void add(TPriceStepKind kind, bool taken, Currency price, std::string text);
};

struct TPriceExplanation {
  std::string ProductName;
  std::vector<TPriceStep> Steps;
  // The price the row shows (the Final step's price).
  Currency FinalPrice;
  bool Valid = false;
};

// Explains the price of the current row of `table` (vtProduct or
// vtProductLink; for a cart line use its product's row). Not valid without
// a current row or for a table the calculation does not price.
TPriceExplanation ExplainPrice(TMainDM& dm, TCustomMemTable& table);

} // namespace tonvel
