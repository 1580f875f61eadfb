#pragma once
// The head of the order being sent: notes for the sales office and the
// carrier, delivery, and the customer's own reference.
//
// Throws: nothing but std::bad_alloc.

#include "common/DateTime.h"

#include <string>

namespace tonvel {

// The longest texts (in characters) the send-order dialog takes; an order
// from anywhere else is cut to them the same way.
inline constexpr int OrderRefMaxLength = 30;
inline constexpr int OrderNoteMaxLength = 80;

struct TOrderParam {
  bool ShippingRequired = false;
  std::string ShippingNoteText;
  std::string SalesNoteText;
  DateTime ShippingDate;
  std::string OrderRef;

  void Reset() { *this = TOrderParam(); }
  // The texts trimmed and cut to the dialog's lengths, as the dialog leaves
  // them; true when something had to be cut.
  bool FitToDialogLimits();
};

} // namespace tonvel
