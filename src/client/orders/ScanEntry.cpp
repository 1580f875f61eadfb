/*
 * Turns a scanned bar code into a cart change, and tells a scanner apart from typing.
 * AddScannedCode trims the code, looks it up in the bar code table, reaches the product through
 * the link view and adds the pieces of the code's sale unit, returning a TScanResult whose text is
 * ready to show. TScanDetector collects digit keystrokes with their times; IsScan compares them
 * with the finished text, checks the GTIN check digit and the typing speed, and then resets for
 * the next entry.
 */
#include "client/orders/ScanEntry.h"

#include "client/core/LinkCalculation.h"
#include "client/core/TMainDM.h"
#include "client/orders/ItemQuantity.h"

#include <algorithm>
#include <exception>

namespace tonvel {

namespace {

// Strips spaces, tabs, CR and LF from both ends.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The bar code's unit in pieces; a code without a unit (0) is one piece.
int32_t PiecesOfUnit(TMainDM& dm, int32_t unitId) {
  // Unit IDs outside 1..3 count as one piece.
  if (unitId < 1 || unitId > 3) return 1;
  return dm.GetSaleUnitQty(unitId, dm.vtProductLink);
}

} // namespace

bool IsValidGtin(std::string_view code) {
  if (!AllDigits(code)) return false;
  // Only GTIN-8, 12, 13 and 14 lengths are accepted.
  if (code.size() != 8 && code.size() != 12 && code.size() != 13 && code.size() != 14) return false;
  // Weights 3 and 1 alternate from the digit left of the check digit.
  int sum = 0;
  int weight = 3;
  // Walks from the digit left of the check digit toward the start; for "00000017" only the 1
  // counts, weighted 3, giving sum 3 and check digit (10 - 3) % 10 = 7, which matches.
  for (size_t i = code.size() - 1; i-- > 0;) {
    sum += (code[i] - '0') * weight;
    weight = 4 - weight;
  }
  return (10 - sum % 10) % 10 == code.back() - '0';
}

TScanResult AddScannedCode(TMainDM& dm, std::string_view rawCode) {
  TScanResult r;
  const std::string_view code = Trimmed(rawCode);
  r.Code = std::string(code);
  // Digits only, at most 30; anything else leaves the cart untouched.
  if (!AllDigits(code) || code.size() > 30) {
    r.Status = TScanStatus::Invalid;
    r.Text = "Neplatný čárový kód \"" + r.Code + "\", košík zůstal beze změn.";
    return r;
  }
  const auto unknown = [&r] {
    r.Status = TScanStatus::Unknown;
    r.Text = "Čárový kód (EAN) " + r.Code + " nebyl nalezen, košík zůstal beze změn.";
    return r;
  };
  // Inactive tables make every code unknown.
  if (!dm.vtBarcode.Active() || !dm.vtProductLink.Active()) return unknown();
  try {
    if (!dm.vtBarcode.FindKey({Variant(r.Code)})) return unknown();
    // The row is written through the link view, priced there as it changes;
    // an unfinished edit is cancelled on the way out.
    LinkCalculation linkCalculation(dm);
    const int32_t cis = dm.vtBarcode.FieldByName("Cis").AsInteger();
    const int32_t unitId = dm.vtBarcode.FieldByName("UnitID").AsInteger();
    if (cis <= 0 || !dm.SyncProductLink(cis, false, false, false)) return unknown();
    TMemTable& t = dm.vtProductLink;
    r.Cis = cis;
    r.Naz = t.FieldByName("Naz").AsString();
    if (dm.PreOrderMode && !t.FieldByName("FlagPreO").AsBoolean()) {
      r.Status = TScanStatus::Refused;
      r.Text = r.Naz + " není v nabídce předobjednávky, košík zůstal beze změn.";
      return r;
    }
    const int32_t pieces = PiecesOfUnit(dm, unitId);
    TField& mnoz = t.FieldByName("Mnoz");
    // A negative quantity counts as 0.
    const int32_t before = std::max(0, mnoz.AsInteger());
    // The sum is checked before editing, so a refusal leaves the row unchanged.
    if (!ItemQtySumFits(Currency::fromInt(before), Currency::fromInt(pieces))) {
      r.Status = TScanStatus::Refused;
      r.Text = ItemQtySumTooLargeText() + " (" + r.Naz + "), košík zůstal beze změn.";
      return r;
    }
    t.Edit();
    mnoz.SetAsInteger(before + pieces);
    // The line is priced anew, as any change of quantity is.
    t.FieldByName("CID").SetAsInteger(0);
    t.Post();
    // Rounding may change the quantity, so Added is taken after it: if one piece is rounded up to
    // 6, Added is 6.
    dm.RoundToWholePackages(t);
    r.Mnoz = mnoz.AsInteger();
    r.Added = r.Mnoz - before;
    r.Status = TScanStatus::Added;
    r.Text = "Přidáno do košíku: " + r.Naz + " (+" + std::to_string(r.Added) + " ks, celkem " +
             std::to_string(r.Mnoz) + " ks)";
  } catch (const std::exception& e) {
    // A damaged table row: reported, and nothing half-added.
    r.Status = TScanStatus::Unknown;
    r.Text = "Čárový kód (EAN) " + r.Code + " nelze použít (" + e.what() + "), košík zůstal beze změn.";
    return r;
  }
  // The order is recalculated only after a successful add; every refusal returns earlier.
  dm.RecalcOrder(false, false, true);
  return r;
}

void TScanDetector::KeyTyped(char32_t ch, int64_t timeMs) {
  // Any non-digit marks the entry as not a scan until Reset.
  if (ch < U'0' || ch > U'9') {
    broken_ = true;
    return;
  }
  digits_.push_back(static_cast<char>(ch));
  times_.push_back(timeMs);
}

void TScanDetector::Reset() {
  digits_.clear();
  times_.clear();
  broken_ = false;
}

bool TScanDetector::IsScan(std::string_view text) {
  // The check digit test comes before the times are read, so an empty times_ is never read because
  // IsValidGtin rejects empty text. The whole span must fit the average gap times the gap count:
  // 13 digits with a 20 ms limit allow 240 ms.
  const bool scan = !broken_ && digits_ == text && IsValidGtin(digits_) &&
                    (times_.back() - times_.front()) <= MaxAverageGapMs * static_cast<int64_t>(times_.size() - 1);
  Reset();
  return scan;
}

} // namespace tonvel
