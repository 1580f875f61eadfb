#pragma once
// How the demo server prices one order line in the online recalculation:
// the product's base price less the customer's discount, rounded once.
//
// This is the seam where the client's own pricing code (discount table,
// actions, budgets) will be reused later: derive, override price() and
// hand the object to DemoServiceState::setPricer().
//
// Throws nothing but std::bad_alloc.

#include "common/Currency.h"
#include "demo-server/server/DemoServiceData.h"

namespace tonvel {

struct PricedLine {
  Currency basePrice;
  Currency salePrice;
  Currency finalPrice;
  // Discount applied, in per cent.
  Currency discountLevel;
};

class LinePricer {
public:
  LinePricer() = default;
  virtual ~LinePricer() = default;
  LinePricer(const LinePricer&) = delete;
  LinePricer& operator=(const LinePricer&) = delete;

  virtual PricedLine price(const ServiceCustomer& customer, const ServiceProduct& product, Currency qty) const;
};

} // namespace tonvel
