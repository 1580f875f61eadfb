#pragma once
// Bulk work on the product rows goes through vtProductLink with the pricing
// handler moved there for one scope; on every exit an unfinished edit of
// the link view is cancelled and the handler goes back to vtProduct.
//
// Throws: nothing beyond what the table engine throws.

#include "client/core/TMainDM.h"

namespace tonvel {

class LinkCalculation {
public:
  explicit LinkCalculation(TMainDM& dm) : dm_(dm) { dm_.UseProductLinkCalc(true); }
  ~LinkCalculation() {
    if (dm_.vtProductLink.IsEditMode()) dm_.vtProductLink.Cancel();
    dm_.UseProductCalc();
  }
  LinkCalculation(const LinkCalculation&) = delete;
  LinkCalculation& operator=(const LinkCalculation&) = delete;

private:
  TMainDM& dm_;
};

} // namespace tonvel
