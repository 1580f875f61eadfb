#pragma once
// A plain HTTP server on 127.0.0.1 that answers the first request it gets,
// keeping the connection open for more, and closes the connection on every
// later request without a word: the server that drops a reused connection.
// It counts every request it has read in full.

#include <atomic>
#include <string>
#include <thread>

namespace tonvel::testing {

class ClosingServer {
public:
  explicit ClosingServer(std::string firstAnswer);
  ~ClosingServer();
  ClosingServer(const ClosingServer&) = delete;
  ClosingServer& operator=(const ClosingServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/TonvelTARVO/bin"; }
  int requests() const { return requests_.load(); }

private:
  void serve();
  // Reads one request (headers and Content-Length body); false when the
  // peer closed or the server stops.
  bool readRequest(int fd);

  std::string firstAnswer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> requests_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

} // namespace tonvel::testing
