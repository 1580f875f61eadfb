/*
 * Holds what all requests share: the sample data with hash indexes over products and customers
 * built once in the constructor, the order store, and the line pricer. The scenario switches and
 * the document addresses are read and written under mutex_, and each read returns a copy. The
 * connection-drop and lost-answer counters are atomics that setScenario refills and the take
 * methods lower by one per call.
 */
#include "demo-server/server/DemoServiceState.h"

#include <algorithm>
#include <stdexcept>

namespace tonvel {

// The order store is required and checked; the pricer starts as a default LinePricer that
// setPricer can replace.
DemoServiceState::DemoServiceState(DemoServiceData data, std::unique_ptr<OrderStore> orders)
    : data_(std::move(data)), orders_(std::move(orders)), pricer_(std::make_unique<LinePricer>()) {
  if (!orders_) throw std::invalid_argument("DemoServiceState: no order store");
  // The index maps hold pointers into data_'s vectors, so data_ must not change after
  // construction; emplace keeps the first entry when two products or customers share a number.
  for (const ServiceProduct& p : data_.products) products_.emplace(p.cis, &p);
  for (const ServiceCustomer& c : data_.customers) customers_.emplace(c.cdo, &c);
}

const ServiceProduct* DemoServiceState::product(std::int32_t cis) const {
  const auto it = products_.find(cis);
  return it == products_.end() ? nullptr : it->second;
}

const ServiceCustomer* DemoServiceState::customer(std::int32_t cdo) const {
  const auto it = customers_.find(cdo);
  return it == customers_.end() ? nullptr : it->second;
}

void DemoServiceState::setPricer(std::unique_ptr<LinePricer> pricer) {
  if (!pricer) throw std::invalid_argument("DemoServiceState: no pricer");
  pricer_ = std::move(pricer);
}

ScenarioSwitches DemoServiceState::scenario() const {
  std::lock_guard lock(mutex_);
  return scenario_;
}

void DemoServiceState::setScenario(const ScenarioSwitches& scenario) {
  ScenarioSwitches s = scenario;
  // Delay and drop count are clamped into range, so -5 becomes 0 and 5000 drops become
  // MaxDropConnections; the lost-answer count is stored as given.
  s.delayMs = std::clamp(s.delayMs, 0, ScenarioSwitches::MaxDelayMs);
  s.dropConnections = std::clamp(s.dropConnections, 0, ScenarioSwitches::MaxDropConnections);
  std::lock_guard lock(mutex_);
  scenario_ = s;
  // Every call refills both counters, so setting the same scenario again restarts its drops and
  // lost answers.
  connectionsToDrop_ = s.dropConnections;
  answersToLose_ = s.loseAnswers;
}

namespace {

// Takes one from `count` while it is above zero.
bool takeOne(std::atomic<std::int32_t>& count) {
  // On a failed compare_exchange_weak, left is reloaded with the current value and the loop
  // retries. With two threads racing at a count of 1, only one of them gets true, and the count
  // never drops below zero.
  std::int32_t left = count.load();
  while (left > 0)
    if (count.compare_exchange_weak(left, left - 1)) return true;
  return false;
}

} // namespace

bool DemoServiceState::takeDroppedConnection() { return takeOne(connectionsToDrop_); }

bool DemoServiceState::takeLostAnswer(const std::string& method) {
  {
    std::lock_guard lock(mutex_);
    // The method is compared under the lock and the counter is taken after it; with no method
    // configured, no call ever loses its answer.
    if (scenario_.loseAnswerMethod.empty() || scenario_.loseAnswerMethod != method) return false;
  }
  return takeOne(answersToLose_);
}

void DemoServiceState::setDocumentAddresses(std::string serviceUrl, std::string fileBaseUrl) {
  std::lock_guard lock(mutex_);
  docServiceUrl_ = std::move(serviceUrl);
  docFileBaseUrl_ = std::move(fileBaseUrl);
}

std::string DemoServiceState::documentServiceUrl() const {
  std::lock_guard lock(mutex_);
  return docServiceUrl_;
}

std::string DemoServiceState::documentFileBaseUrl() const {
  std::lock_guard lock(mutex_);
  return docFileBaseUrl_;
}

} // namespace tonvel
