#pragma once
// The head of the order being sent: notes for the sales office and the
// carrier, delivery, and the customer's own reference.
//
// Throws: nothing.

#include "common/DateTime.h"

#include <string>

namespace tonvel {

struct TOrderParam {
  bool ShippingRequired = false;
  std::string ShippingNoteText;
  std::string SalesNoteText;
  DateTime ShippingDate;
  std::string OrderRef;

  void Reset() { *this = TOrderParam(); }
};

} // namespace tonvel
