/*
 * Implements the counting rules shared by actions: how many whole sale blocks of the available
 * pieces count, whether a need is reached and how many times, and the Czech condition text built
 * from the need, the unit and the multiple.
 */
#include "client/catalogue/ActionRules.h"

#include "common/LocaleText.h"

namespace tonvel {

int32_t ActionValidQty(int32_t available, int32_t unit, int32_t saleBy) {
  if (unit < 1 || saleBy < 1) return 0;
  const int64_t block = static_cast<int64_t>(unit) * saleBy;
  // Integer division drops partial blocks: 25 pieces, unit 4 and saleBy 3 give a block of 12, so
  // 25/12 = 2 blocks, counted as 6 units.
  return static_cast<int32_t>(available / block * saleBy);
}

TActionOutcome EvaluateActionCondition(Currency need, Currency amount, int64_t minQty, bool everyProduct) {
  TActionOutcome out;
  // A zero or negative need, or an amount still short of it, only tells whether anything has been
  // counted yet.
  if (need <= Currency() || need > amount) {
    out.Status = amount > Currency() ? asStarted : asNotStarted;
    return out;
  }
  // Hits are the amount over minQty when every product is needed, otherwise the amount over need,
  // truncated: an amount of 250 against a need of 100 gives 2 hits.
  if (everyProduct) out.Hits = minQty > 0 ? (Exact(amount) / Exact(minQty)).truncate().trunc() : 0;
  else out.Hits = (Exact(amount) / Exact(need)).truncate().trunc();
  out.Status = out.Hits >= 1 ? asReached : asStarted;
  return out;
}

std::string ActionConditionText(bool byValue, Currency need, const std::string& unitPlural, int32_t saleBy,
                                bool everyProduct) {
  // An action in a unit this program does not know counts nothing of the
  // cart (ActionValidQty is 0): the customer is told so rather than left
  // wondering why it never starts.
  const bool knownUnit = !unitPlural.empty();
  const std::string unit = knownUnit ? unitPlural : "jednotek";
  std::string text = byValue ? "Akce platí pro odběr zboží za minimálně " + FormatNumber(need, 0) + " EUR."
                             : "Akce platí pro odběr minimálně " + std::to_string(need.trunc()) + " " + unit + ".";
  if (knownUnit && saleBy > 1)
    text += " Odběr zboží možný pouze po ucelených násobcích " + std::to_string(saleBy) + " " + unit + ".";
  if (everyProduct) text += " Nutno zakoupit všechny položky ze seznamu.";
  if (!knownUnit) text += " Akce je zadána v neznámé prodejní jednotce, zboží z košíku se do ní nezapočítává.";
  return text;
}

} // namespace tonvel
