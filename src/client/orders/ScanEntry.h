#pragma once
// Bar-code entry into the cart: a scanned (or typed) EAN puts one sale unit
// of its product into the cart, or one more when the product is already
// there. The sale unit is the one the bar code stands for (a piece, a
// package or a pallet). Also tells a scanner's burst of digits from a
// person typing, so a window can route a scan past its own search.
//
// Throws: nothing; every refusal is a result with its text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

class TMainDM;

enum class TScanStatus {
  Added,    // the quantity went into the cart
  Unknown,  // no product has this bar code
  Invalid,  // not a bar code at all (empty, letters ...)
  Refused,  // the product cannot be ordered now (pre-order mode), or the line holds no more
};

struct TScanResult {
  TScanStatus Status = TScanStatus::Invalid;
  std::string Code;
  int32_t Cis = 0;
  std::string Naz;
  int32_t Added = 0;  // pieces added
  int32_t Mnoz = 0;   // pieces in the cart afterwards
  // What the window shows about it.
  std::string Text;
};

// Looks the code up and, when it names an orderable product, adds the
// quantity and recalculates the cart. Nothing changes otherwise.
TScanResult AddScannedCode(TMainDM& dm, std::string_view code);

// True for 8, 12, 13 or 14 digits whose last one is the GTIN check digit.
bool IsValidGtin(std::string_view code);

// Watches the keys typed into one edit: a burst of digits that forms a valid
// bar code and came faster than anyone types (on average at most
// MaxAverageGapMs between keys) is a scanner's. Times are milliseconds of a
// monotonic clock, passed in so the rule can be checked without waiting.
class TScanDetector {
public:
  static constexpr int64_t MaxAverageGapMs = 50;

  // A printable key arrived at `timeMs`; anything but a digit ends the burst.
  void KeyTyped(char32_t ch, int64_t timeMs);
  // The edit's text changed in some other way (pasted, cleared, set).
  void Reset();
  // Enter arrived: true when `text` is exactly the burst and the burst was a
  // scanner's. The burst is forgotten either way.
  bool IsScan(std::string_view text);

private:
  std::string digits_;
  std::vector<int64_t> times_;
  bool broken_ = false;
};

} // namespace tonvel
