#pragma once
// The send-order dialog as the ordering code sees it: the window shows the
// recapitulation and the order head, an unattended job fills it from its
// switches, tests script it.
//
// Throws: whatever the implementation throws.

#include "client/orders/TOrderParam.h"

namespace tonvel {

class TSendOrderDialog {
public:
  virtual ~TSendOrderDialog() = default;
  // Lets the user complete `params`; true to send. `keepAsTemplate` asks to
  // keep the sent cart as a template for repeated orders.
  virtual bool ShowAsOrder(TOrderParam& params, bool& keepAsTemplate) = 0;
};

} // namespace tonvel
