/*
 * Keeps sessions in a map keyed by a random access id, plus a queue of the ids in opening order
 * that drops the oldest past MaxSessions; both are touched only under mutex_.
 */
#include "demo-server/server/SessionRegistry.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace tonvel {

namespace {

std::uint64_t randomWord() {
  std::uint64_t word = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&word), sizeof word) != 1)
    throw std::runtime_error("no random numbers for a session id");
  return word;
}

} // namespace

std::int64_t SessionRegistry::open(const std::string& username, std::int32_t cdo, std::int64_t userId) {
  std::lock_guard lock(mutex_);
  std::int64_t id = 0;
  // Shifting off two bits leaves a value that fits a non-negative int64; the loop redraws a 0 or
  // an id already in use.
  do {
    // Positive and never 0, which the client sends before any login.
    id = static_cast<std::int64_t>(randomWord() >> 2);
  } while (id == 0 || sessions_.count(id) != 0);
  sessions_[id] = DemoSession{id, username, cdo, userId};
  order_.push_back(id);
  // Eviction follows opening order, not last use.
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
  // A copy is returned, so the caller holds nothing inside the map once the lock is released.
  return it->second;
}

} // namespace tonvel
