#pragma once
// What every request of the demo services shares: the sample data with its
// lookups, the open sessions, the order database, the pricing of order
// lines, the scenario switches and the addresses of the document service.
// Safe from any thread: the data is read-only, the rest locks itself.

#include "demo-server/server/DemoServiceData.h"
#include "demo-server/server/LinePricer.h"
#include "demo-server/server/OrderStore.h"
#include "demo-server/server/ScenarioSwitches.h"
#include "demo-server/server/SessionRegistry.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tonvel {

class DemoServiceState {
public:
  // Record ids of the orders received start here, apart from the sample documents.
  static constexpr std::int64_t StoredOrderRidBase = 900000000;

  DemoServiceState(DemoServiceData data, std::unique_ptr<OrderStore> orders);

  const DemoServiceData& data() const { return data_; }
  const ServiceProduct* product(std::int32_t cis) const;
  const ServiceCustomer* customer(std::int32_t cdo) const;

  SessionRegistry& sessions() { return sessions_; }
  OrderStore& orders() { return *orders_; }

  const LinePricer& pricer() const { return *pricer_; }
  // Not while requests are served.
  void setPricer(std::unique_ptr<LinePricer> pricer);

  ScenarioSwitches scenario() const;
  // Also restarts the count of connections to drop.
  void setScenario(const ScenarioSwitches& scenario);
  // True (once per dropped connection) while connections are to be dropped.
  bool takeDroppedConnection();
  // True (once per lost answer) while answers of `method` are to be lost.
  bool takeLostAnswer(const std::string& method);

  // URL of the document service (login parameter 30) and the address
  // prefix of the pictures and sheets it lists ("https://127.0.0.1:1224").
  void setDocumentAddresses(std::string serviceUrl, std::string fileBaseUrl);
  std::string documentServiceUrl() const;
  std::string documentFileBaseUrl() const;

private:
  DemoServiceData data_;
  std::unordered_map<std::int32_t, const ServiceProduct*> products_;
  std::unordered_map<std::int32_t, const ServiceCustomer*> customers_;
  SessionRegistry sessions_;
  std::unique_ptr<OrderStore> orders_;
  std::unique_ptr<LinePricer> pricer_;

  mutable std::mutex mutex_;
  ScenarioSwitches scenario_;
  std::string docServiceUrl_;
  std::string docFileBaseUrl_;
  std::atomic<std::int32_t> connectionsToDrop_{0};
  std::atomic<std::int32_t> answersToLose_{0};
};

} // namespace tonvel
