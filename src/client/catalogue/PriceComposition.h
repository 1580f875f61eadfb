#pragma once
// The words of "Vaši konečnou cenu tvoří:": what a product's final price is
// made of, from the flags the price calculation left on its row.
//
// Throws: nothing.

#include <cstdint>
#include <string>

namespace tonvel {

struct TPriceCompositionFlags {
  int32_t ActionType = 0;
  int32_t PriceGroupID = 0;
  uint32_t ActionFlags = 0;
  uint32_t CommonFlags = 0;
  uint32_t DiscountFlags = 0;
  int32_t FinalPriceType = 0;
};

std::string PriceCompositionText(const TPriceCompositionFlags& f);

} // namespace tonvel
