#pragma once
// How the demo server prices the lines of an online recalculation. The
// default is a stand-in: the product's base price less the customer's
// discount, rounded once, line by line.
//
// A pricer that needs the whole order (conditions on the order's value,
// the warehouse, the surcharge for broken packages) overrides priceOrder(),
// which gets what the request says about the order as an OrderTerms; the
// others override price(). Install one with DemoServiceState::setPricer().
//
// Throws nothing but std::bad_alloc (the default pricer); a derived pricer
// says what it throws.

#include "common/Currency.h"
#include "demo-server/server/DemoServiceData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tonvel {

// How a final price came about, in the client's terms: price group, kind
// of final price, action and discount that made it, their flag words.
struct PriceClassification {
  std::int32_t priceGroupId = 0;
  std::int32_t priceCalcType = 0;
  std::int32_t finalPriceType = 0;
  std::int64_t actionRid = 0;
  std::int32_t actionType = 0;
  std::int32_t actionFlags = 0;
  std::int32_t commonFlags = 0;
  std::int64_t discountRid = 0;
  std::int32_t discountFlags = 0;
  Currency addedDiscountLevel;
  Currency packagingFee;
  // The final price before a budget price replaced it.
  Currency origFinalPrice;
};

struct PricedLine {
  Currency basePrice;
  Currency salePrice;
  Currency finalPrice;
  // Discount applied, in per cent.
  Currency discountLevel;
  // Absent: the answer keeps the classification the client sent.
  std::optional<PriceClassification> classification;
};

// One line of an order to price; `product` is never null.
struct LineToPrice {
  const ServiceProduct* product = nullptr;
  Currency qty;
};

// What a recalculation request says about the order as a whole. The lines
// sent need not be the whole cart, so the pricer takes these from the
// request instead of working them out from the lines.
struct OrderTerms {
  // The pre-order action the order belongs to; 0 for none.
  std::int64_t preOrderId = 0;
  // The order's value at base prices over the available pieces, as the
  // client totals its cart (the request's BasePriceTotal); the order-value
  // conditions of actions are met or missed against it.
  Currency orderValue;
  // The warehouse of the order (the request's StockID) and the goods
  // table's column of its stock.
  std::int32_t stockId = 0;
  std::string stockField;
  // Only the line the user is on was sent (the request's CurrentRecord): the
  // cart's share of pieces in whole packages is unknown, so the surcharge
  // for broken packages is left out.
  bool currentLineOnly = false;
};

class LinePricer {
public:
  LinePricer() = default;
  virtual ~LinePricer() = default;
  LinePricer(const LinePricer&) = delete;
  LinePricer& operator=(const LinePricer&) = delete;

  virtual PricedLine price(const ServiceCustomer& customer, const ServiceProduct& product, Currency qty) const;

  // The lines of one order, in order, one answer per line, on the terms
  // of the request. The default prices each line on its own with price().
  virtual std::vector<PricedLine> priceOrder(const ServiceCustomer& customer, const std::vector<LineToPrice>& lines,
                                             const OrderTerms& terms) const;
};

} // namespace tonvel
