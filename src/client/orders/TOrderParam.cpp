#include "client/orders/TOrderParam.h"

#include "common/TextTrim.h"
#include "common/Utf8.h"

namespace tonvel {

namespace {

// The dialog cuts what is typed or pasted at the limit and then trims.
bool fit(std::string& text, int limit) {
  const std::string_view kept = Utf8Prefix(text, static_cast<size_t>(limit));
  const bool cut = kept.size() < text.size();
  text = Trim(kept);
  return cut;
}

} // namespace

bool TOrderParam::FitToDialogLimits() {
  bool cut = fit(OrderRef, OrderRefMaxLength);
  cut = fit(SalesNoteText, OrderNoteMaxLength) || cut;
  cut = fit(ShippingNoteText, OrderNoteMaxLength) || cut;
  return cut;
}

} // namespace tonvel
