#include "demo-server/server/SessionRegistry.h"

namespace tonvel {

SessionRegistry::SessionRegistry() {
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device()};
  random_.seed(seed);
}

std::int64_t SessionRegistry::open(const std::string& username, std::int32_t cdo, std::int64_t userId) {
  std::lock_guard lock(mutex_);
  std::int64_t id = 0;
  do {
    // Positive and never 0, which the client sends before any login.
    id = static_cast<std::int64_t>(random_() >> 2);
  } while (id == 0 || sessions_.count(id) != 0);
  sessions_[id] = DemoSession{id, username, cdo, userId};
  order_.push_back(id);
  while (order_.size() > MaxSessions) {
    sessions_.erase(order_.front());
    order_.pop_front();
  }
  return id;
}

std::optional<DemoSession> SessionRegistry::find(std::int64_t accessId) const {
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(accessId);
  if (it == sessions_.end()) return std::nullopt;
  return it->second;
}

} // namespace tonvel
