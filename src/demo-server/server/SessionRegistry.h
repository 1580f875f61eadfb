#pragma once
// The sessions the ordering service opened with Login. A session is named
// by its access id (random, so a restarted server knows none of the old
// ones) and belongs to one user acting for one customer. Safe from any
// thread; the oldest sessions are forgotten beyond MaxSessions.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>

namespace tonvel {

struct DemoSession {
  std::int64_t accessId = 0;
  std::string username;
  std::int32_t cdo = 0;
  // User id the client sends back: the staff member's, 0 for a customer.
  std::int64_t userId = 0;
};

class SessionRegistry {
public:
  static constexpr std::size_t MaxSessions = 10000;

  SessionRegistry();

  // Opens a session and returns its access id.
  std::int64_t open(const std::string& username, std::int32_t cdo, std::int64_t userId);
  std::optional<DemoSession> find(std::int64_t accessId) const;

private:
  mutable std::mutex mutex_;
  std::mt19937_64 random_;
  std::unordered_map<std::int64_t, DemoSession> sessions_;
  std::deque<std::int64_t> order_;
};

} // namespace tonvel
