/*
 * Builds the " + "-joined account of what a final price is made of from the flags left on a
 * product row. Final price types 5 and 6 return a fixed phrase on their own. Otherwise the
 * price-type text comes first, prefixed when an action applies, followed by discount,
 * contract-price, quantity, minimum-price and excise parts, each added as its bit is set.
 */
#include "client/catalogue/PriceComposition.h"

#include "common/ProgramTexts.h"

#include <vector>

namespace tonvel {

std::string PriceCompositionText(const TPriceCompositionFlags& f) {
  if (f.FinalPriceType == 5) return "Cena z Akční sady";
  if (f.FinalPriceType == 6) return "Cena ze Zboží zdarma";
  std::vector<std::string> parts;
  std::string price = PriceTypeText(f.ActionType, f.PriceGroupID);
  if (f.ActionType > 0) {
    price = "Akce: " + price;
    if (f.ActionFlags & 8) price += " [dodatková sleva]";
  }
  parts.push_back(price);
  // Discount parts are listed only for final price type 3 or when action bit 8 is set. Bits 4 and
  // 16 carry the same text, so a row with both lists it twice.
  if (f.FinalPriceType == 3 || (f.ActionFlags & 8)) {
    const std::string surcharge = (f.DiscountFlags & 8192) ? " - přirážka" : "";
    const struct {
      uint32_t bit;
      const char* text;
    } discounts[] = {{2, "Sleva na zboží"},          {4, "Sleva na kód zboží"},  {16, "Sleva na kód zboží"},
                     {32, "Sleva na skupinu zboží"}, {8, "Sleva na dodavatele"}, {64, "Sleva na ostatní"}};
    for (const auto& d : discounts)
      if (f.DiscountFlags & d.bit) parts.push_back(d.text + surcharge);
  }
  // The contract-price part is left out for final price type 4 even when its bit is set.
  if ((f.ActionFlags & 1) && f.FinalPriceType != 4) parts.push_back("Smluvní cena");
  if (f.ActionFlags & 16) parts.push_back("Cena od množství");
  if (f.CommonFlags & 4) parts.push_back("Omezení na minimální cenu");
  if (f.CommonFlags & 65536) parts.push_back("Spotřební daň");
  std::string text;
  for (const std::string& p : parts) {
    // Empty elements at the start leave no separator behind.
    if (p.empty()) continue;
    if (!text.empty()) text += " + ";
    text += p;
  }
  return text;
}

} // namespace tonvel
