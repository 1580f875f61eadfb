#pragma once
// The sessions the ordering service opened with Login. A session is named
// by its access id, drawn from the system's cryptographic generator (so no
// one can guess another's session, and a restarted server knows none of the
// old ones), and belongs to one user acting for one customer. Safe from any
// thread; the oldest sessions are forgotten beyond MaxSessions.
//
// Throws: open() throws std::runtime_error when the generator fails.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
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

  // Opens a session and returns its access id.
  std::int64_t open(const std::string& username, std::int32_t cdo, std::int64_t userId);
  std::optional<DemoSession> find(std::int64_t accessId) const;

private:
  mutable std::mutex mutex_;
  std::unordered_map<std::int64_t, DemoSession> sessions_;
  std::deque<std::int64_t> order_;
};

} // namespace tonvel
