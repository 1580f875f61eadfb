#pragma once
// The counting rules shared by action sets and goods-free actions: how many
// units of a product count, whether a condition is reached and how often,
// and the condition text the customer reads.
//
// Throws: nothing but std::bad_alloc (and std::overflow_error for amounts
// outside the Currency range).

#include "common/Currency.h"

#include <cstdint>
#include <string>

namespace tonvel {

// Bits of the Flags column of vtActionSet and vtGoodsFree.
inline constexpr int32_t ActionForEveryone = 1 << 0;
inline constexpr int32_t ActionForRetailNetwork = 1 << 1;
inline constexpr int32_t ActionEveryProduct = 1 << 20;
inline constexpr int32_t SetByValue = 1 << 21;
inline constexpr int32_t GoodsFreeOneHit = 1 << 21;
inline constexpr int32_t GoodsFreeByValue = 1 << 22;

inline bool HasActionFlag(int32_t flags, int32_t bit) { return (flags & bit) != 0; }
// Piece, package or pallet.
inline bool IsSaleUnit(int32_t unitId) { return unitId >= 1 && unitId <= 3; }

// Status of a set, variant or goods-free action.
enum TActionStatus : int32_t { asNotStarted = 0, asStarted = 1, asReached = 2 };

// Units that count: whole multiples of `saleBy` units of `unit` pieces out
// of `available` pieces. Nothing counts for a unit or multiple below 1.
int32_t ActionValidQty(int32_t available, int32_t unit, int32_t saleBy);

struct TActionOutcome {
  TActionStatus Status = asNotStarted;
  int64_t Hits = 0;
};

// Decides a condition: `need` against the `amount` counted, `minQty` the
// fewest units counted of any listed product (used when every product must
// be bought). A need of 0 or less is never reached.
TActionOutcome EvaluateActionCondition(Currency need, Currency amount, int64_t minQty, bool everyProduct);

// "Akce platí pro odběr ..." with the multiple and every-product notes. An
// empty `unitPlural` stands for a unit the program does not know: the text
// says that nothing of the cart counts.
std::string ActionConditionText(bool byValue, Currency need, const std::string& unitPlural, int32_t saleBy,
                                bool everyProduct);

} // namespace tonvel
