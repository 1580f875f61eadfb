/*
 * Turns one product row's price calculation into readable Czech steps. Each TPriceRecorder method
 * formats one sentence, with amounts in EUR and percentages to two decimals, and appends a step
 * holding its kind, whether it was taken and the price it stands for. ExplainPrice prices the
 * current row again with a recorder attached, then reads the steps back. ConditionShortfall
 * describes how far an order falls short of a quantity or value condition.
 */
#include "client/catalogue/PriceExplanation.h"

#include "client/catalogue/PriceCalculation.h"
#include "client/catalogue/PriceFlags.h"
#include "client/core/TMainDM.h"
#include "common/LocaleText.h"
#include "common/ProgramTexts.h"

namespace tonvel {

using namespace PriceFlags;

namespace {

std::string money(Currency v) { return FormatNumber(v, 2) + " EUR"; }

std::string percent(Currency v) { return FormatNumber(v, 2) + " %"; }

// Three constant groups get a named price list, and any other group id is shown by its number.
std::string groupText(int32_t group) {
  switch (group) {
  case GroupBaseWholesale: return "z velkoobchodního ceníku";
  case GroupBaseRetail: return "z maloobchodního ceníku";
  case GroupRetail214: return "z ceníku 214";
  default: return "z cenové skupiny " + std::to_string(group);
  }
}

// An unknown rabat type gives an empty word, which Discount then leaves out together with its
// trailing space.
std::string rabatText(int32_t type) {
  switch (type) {
  case RabatGeneral: return "všeobecná";
  case RabatPerProduct: return "na výrobek";
  case RabatPerCode: return "na kód zboží";
  case RabatPerMaker: return "na výrobce";
  default: return "";
  }
}

// Every enumerator returns inside the switch, so the empty string after it is reached only for a
// value outside the enumeration.
std::string outcomeText(TActionOutcome o) {
  switch (o) {
  case TActionOutcome::Taken: return "uplatněna";
  case TActionOutcome::NotLower: return "neuplatněna, cena není nižší než dosud dosažená";
  case TActionOutcome::Expired: return "neuplatněna, akce již skončila";
  case TActionOutcome::OtherWarehouse: return "neuplatněna, platí pro jiný sklad";
  case TActionOutcome::OtherDiscountGroup: return "neuplatněna, sleva patří k jiné cenové skupině";
  case TActionOutcome::NotMember: return "neuplatněna, nejste členem této akce";
  case TActionOutcome::UnknownType: return "neuplatněna, neznámý druh akce";
  case TActionOutcome::PreOrderOnly: return "neuplatněna, platí jen pro předobjednávky";
  case TActionOutcome::NotThisPreOrder: return "neuplatněna, nepatří k této předobjednávce";
  case TActionOutcome::ConditionNotMet: return "neuplatněna, nesplněna podmínka";
  case TActionOutcome::InvalidPrice: return "neuplatněna, neplatná cena";
  }
  return {};
}

} // namespace

// Each part appears only when its condition is active and unmet. The piece part needs more than
// one piece to be required, and the value part needs a positive minimum. For example, qty 5 and
// ordered 3 give "chybí 2 ks (objednáno 3 z 5)". A negative ordered count shows as 0 in the
// bracket but still raises the missing count: ordered -1 gives 6 missing. When both parts appear,
// a comma joins them.
std::string ConditionShortfall(int32_t qty, Currency minValue, int32_t ordered, Currency orderValue) {
  std::string text;
  if (qty > 1 && ordered < qty)
    text = "chybí " + std::to_string(qty - ordered) + " ks (objednáno " + std::to_string(std::max(ordered, 0)) +
           " z " + std::to_string(qty) + ")";
  if (minValue > Currency() && orderValue < minValue) {
    if (!text.empty()) text += ", ";
    text += "objednávce chybí " + money(minValue - orderValue) + " do " + money(minValue) + " v základních cenách";
  }
  return text;
}

void TPriceRecorder::add(TPriceStepKind kind, bool taken, Currency price, std::string text) {
  Steps.push_back({kind, taken, price, std::move(text)});
}

// With no list price, the sentence only says the list is unavailable and prints no amount,
// although the amount is still stored in the step.
void TPriceRecorder::ListPrice(bool retail, Currency price, bool taken) {
  const std::string list = retail ? "Maloobchodní ceníková cena" : "Velkoobchodní ceníková cena";
  add(TPriceStepKind::ListPrice, taken, price, taken ? list + ": " + money(price) : list + " není k dispozici");
}

void TPriceRecorder::IndividualPrice(const std::string& source, Currency price) {
  add(TPriceStepKind::IndividualPrice, true, price,
      "Pevná cena (" + source + "): " + money(price) + "; slevy ani akce se na ni neuplatňují");
}

// A negative percentage is worded as a surcharge with its absolute value. The amount is printed
// only for a positive candidate. An untaken step is worded one of two ways: there was no valid
// price, or the price was valid but lost, because discounts do not add up and the lowest price
// applies.
void TPriceRecorder::Discount(bool headOffice, int32_t rabatType, int32_t group, Currency base, Currency pct,
                              Currency candidate, bool taken) {
  const bool markup = pct < Currency();
  std::string text = markup ? "Přirážka " : "Sleva ";
  const std::string kind = rabatText(rabatType);
  if (!kind.empty()) text += kind + " ";
  text += percent(markup ? -pct : pct) + (headOffice ? " (centrála) " : " ") + groupText(group) + " (" + money(base) +
          ")";
  if (candidate > Currency()) text += ": " + money(candidate);
  if (taken) text += " – uplatněna";
  else if (candidate <= Currency()) text += " – neuplatněna, nevychází platná cena";
  else text += " – neuplatněna, slevy se nesčítají a platí nejnižší cena";
  add(TPriceStepKind::Discount, taken, candidate, std::move(text));
}

// An action type with no known text falls back to its number. Discount actions print any positive
// candidate, while price actions print it only when it differs from the offered price. A detail
// attached to a taken action is worded as a condition not yet met.
void TPriceRecorder::Action(int32_t actionType, bool isDiscount, DateTime from, DateTime to, int32_t warehouse,
                            Currency offer, Currency candidate, TActionOutcome outcome, const std::string& detail) {
  std::string name = PriceTypeText(actionType, 0);
  if (name.empty()) name = "Akce druhu " + std::to_string(actionType);
  std::string text = "Akce " + name + " [" + ShortDateText(from) + " - " + ShortDateText(to) + "]";
  if (warehouse > 0) text += ", sklad " + std::to_string(warehouse);
  text += isDiscount ? ", sleva " + percent(offer) : ", akční cena " + money(offer);
  if (candidate > Currency() && (isDiscount || candidate != offer)) text += " → " + money(candidate);
  text += " – " + outcomeText(outcome);
  if (!detail.empty()) text += (outcome == TActionOutcome::Taken ? " (podmínka zatím nesplněna: " : " (") + detail + ")";
  add(TPriceStepKind::Action, outcome == TActionOutcome::Taken, candidate, std::move(text));
}

void TPriceRecorder::ActionList(Currency price, bool taken) {
  add(TPriceStepKind::ActionList, taken, price,
      "Akční velkoobchodní ceník: " + money(price) + (taken ? " – uplatněn" : " – neuplatněn, cena není nižší"));
}

void TPriceRecorder::PackagingSurcharge(int32_t loosePieces, int32_t pieces, Currency rate, Currency fee,
                                        Currency price) {
  add(TPriceStepKind::PackagingSurcharge, true, price,
      "Příplatek za rozbité balení " + percent(rate) + " z " + std::to_string(loosePieces) + " ks mimo celá balení: " +
          money(fee) + ", rozpočteno na " + std::to_string(pieces) + " ks: " + money(price));
}

void TPriceRecorder::Markup(Currency pct, Currency price) {
  add(TPriceStepKind::Markup, true, price, "Obchodní přirážka " + percent(pct) + ": " + money(price));
}

void TPriceRecorder::FixedFee(Currency fee, Currency price) {
  add(TPriceStepKind::FixedFee, true, price, "Pevný poplatek +" + money(fee) + ": " + money(price));
}

void TPriceRecorder::Budget(Currency price, bool applied) {
  add(TPriceStepKind::Budget, applied, price,
      applied ? "Rozpočtová cena: " + money(price)
              : "Rozpočtová cena " + money(price) + " se neuplatní (předobjednávka nebo vypnuté rozpočty)");
}

// The local result is printed only when it differs from the server's price, which is the one
// stored in the step.
void TPriceRecorder::ServerPrice(Currency serverPrice, Currency localPrice) {
  std::string text = "Cenu stanovil server: " + money(serverPrice);
  text += serverPrice == localPrice ? " (shodná s místním výpočtem)" : " (místní výpočet: " + money(localPrice) + ")";
  add(TPriceStepKind::ServerPrice, true, serverPrice, std::move(text));
}

void TPriceRecorder::Final(Currency price) {
  add(TPriceStepKind::Final, true, price, "Vaše cena: " + money(price));
}

// Returns an empty explanation with Valid false for any table other than the two product views,
// for an inactive table, or when there is no current record.
TPriceExplanation ExplainPrice(TMainDM& dm, TCustomMemTable& table) {
  TPriceExplanation result;
  if (&table != &dm.vtProduct && &table != &dm.vtProductLink) return result;
  if (!table.Active() || table.RecNo() <= 0) return result;
  // The row is priced once more by a calculation of its own with the
  // recorder attached; the table's own handler is put back afterwards.
  TPriceRecorder recorder;
  TPriceCalculation calculation(dm);
  calculation.SetRecorder(&recorder);
  // The destructor restores the saved handler on every exit from this function, including when
  // RecalcFields throws.
  struct Swap {
    TCustomMemTable& table;
    TCustomMemTable::TNotifyEvent saved;
    ~Swap() { table.SetOnCalcFields(std::move(saved)); }
  } swap{table, table.OnCalcFields()};
  table.SetOnCalcFields([&calculation](TCustomMemTable& t) { calculation.Calculate(t); });
  // Runs the temporary handler on the current row, which prices it and fills the recorder.
  table.RecalcFields();
  if (const TField* f = table.FindField("Naz")) result.ProductName = f->AsString();
  result.Steps = std::move(recorder.Steps);
  // The explanation counts as valid only when the last recorded step is the final price, whose
  // amount becomes FinalPrice.
  if (!result.Steps.empty() && result.Steps.back().Kind == TPriceStepKind::Final) {
    result.FinalPrice = result.Steps.back().Price;
    result.Valid = true;
  }
  return result;
}

} // namespace tonvel
