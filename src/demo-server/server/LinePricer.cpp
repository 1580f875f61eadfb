/*
 * Default pricing: the final price is the product's base price less the customer's discount
 * percentage, and priceOrder() prices the lines one by one through price(), in the order given.
 */
#include "demo-server/server/LinePricer.h"

namespace tonvel {

PricedLine LinePricer::price(const ServiceCustomer& customer, const ServiceProduct& product, Currency) const {
  PricedLine p;
  p.basePrice = product.basePrice;
  p.salePrice = product.basePrice;
  p.discountLevel = customer.discountPercent;
  // Computed exactly and rounded once, so a base price of 250 at 12 % discount gives 250 × 88 /
  // 100 = 220.
  p.finalPrice = (Exact(product.basePrice) * (Exact(100) - Exact(customer.discountPercent)) / Exact(100)).round();
  return p;
}

std::vector<PricedLine> LinePricer::priceOrder(const ServiceCustomer& customer, const std::vector<LineToPrice>& lines,
                                               const OrderTerms&) const {
  std::vector<PricedLine> out;
  out.reserve(lines.size());
  for (const LineToPrice& line : lines) out.push_back(price(customer, *line.product, line.qty));
  return out;
}

} // namespace tonvel
