#pragma once
// Prices the online recalculation exactly as the client prices its cart:
// the client's own data module and price calculation run over the goods
// database the service hands out, for the customer of the request, with
// the order value and warehouse the request names (OrderTerms), as if the
// client had that cart total and had chosen that warehouse.
//
// It keeps a private client installation (folder layout, the table files of
// the goods database, one data module) in a folder of its own. The folder
// layout and the table keys are process-wide, so only a process that is
// nothing but the demo server may create one, and only one at a time.
// Requests are priced one after another under a lock.
//
//   server.state().setPricer(std::make_unique<ClientPricing>(server.state().data(), dataFolder / "client-pricing"));
//
// Throws: std::runtime_error from the constructor when the folder or the
// table files cannot be written or the table keys cannot be loaded;
// priceOrder() propagates what the table engine throws for a broken table.

#include "demo-server/server/LinePricer.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace tonvel {

class TMainDM;

class ClientPricing : public LinePricer {
public:
  // The folder is emptied and rebuilt. `data` must outlive the pricer.
  ClientPricing(const DemoServiceData& data, const std::filesystem::path& folder);
  ~ClientPricing() override;

  PricedLine price(const ServiceCustomer& customer, const ServiceProduct& product, Currency qty) const override;
  // price() prices a one-line order of no order value in the default warehouse.
  std::vector<PricedLine> priceOrder(const ServiceCustomer& customer, const std::vector<LineToPrice>& lines,
                                     const OrderTerms& terms) const override;

private:
  void useCustomer(const ServiceCustomer& customer) const;
  std::vector<PricedLine> priceLocked(const ServiceCustomer& customer, const std::vector<LineToPrice>& lines,
                                      const OrderTerms& terms) const;

  const DemoServiceData& data_;
  mutable std::mutex mutex_;
  std::unique_ptr<TMainDM> dm_;
  // The warehouse of a request that names none.
  std::int32_t defaultStockId_ = 0;
  std::string defaultStockField_;
  // The customer whose discount rows are loaded; 0 for none.
  mutable std::int32_t rabatCustomer_ = 0;
  mutable std::vector<ServiceDiscountRow> packagingRows_;
};

} // namespace tonvel
