// What the goods window says a final price is made of.
#include "client/catalogue/PriceComposition.h"

#include <gtest/gtest.h>

namespace tonvel {
namespace {

TEST(PriceCompositionTest, TextFromTheRowFlags) {
  struct Case {
    TPriceCompositionFlags flags;
    const char* text;
  } cases[] = {
      {{.PriceGroupID = 201}, "Základná VO cena"},
      {{.ActionType = 2, .PriceGroupID = 201, .FinalPriceType = 5}, "Cena z Akční sady"},
      {{.FinalPriceType = 6}, "Cena ze Zboží zdarma"},
      {{.ActionType = 2, .ActionFlags = 8}, "Akce: VO Akcia [dodatková sleva]"},
      // Discounts are named only for a discounted price or an additional one.
      {{.PriceGroupID = 201, .DiscountFlags = 2 | 32}, "Základná VO cena"},
      {{.PriceGroupID = 201, .DiscountFlags = 2 | 32, .FinalPriceType = 3},
       "Základná VO cena + Sleva na zboží + Sleva na skupinu zboží"},
      {{.PriceGroupID = 201, .DiscountFlags = 4 | 8 | 8192, .FinalPriceType = 3},
       "Základná VO cena + Sleva na kód zboží - přirážka + Sleva na dodavatele - přirážka"},
      // An unknown price group gives no first element and no leading " + ".
      {{.ActionFlags = 1 | 16, .CommonFlags = 4 | 65536},
       "Smluvní cena + Cena od množství + Omezení na minimální cenu + Spotřební daň"},
      {{.PriceGroupID = 201, .ActionFlags = 1, .FinalPriceType = 4}, "Základná VO cena"},
  };
  for (const Case& c : cases) EXPECT_EQ(PriceCompositionText(c.flags), c.text);
}

} // namespace
} // namespace tonvel
