#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tonvel::testing {

// One request as the server saw it.
struct RecordedRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
  std::string body;

  // The value of the first header of that name (case-blind), if present.
  std::optional<std::string> header(const std::string& name) const;
};

struct LoopbackResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/octet-stream";
  std::vector<std::pair<std::string, std::string>> headers;
};

// Answers every request (any method, any path). Runs on a server thread.
using LoopbackHandler = std::function<LoopbackResponse(const RecordedRequest&)>;

// A real HTTP or HTTPS server on 127.0.0.1 with an ephemeral port, for tests.
// It records every request and answers through the test's handler; an
// exception in the handler becomes a 500 answer. Stops on destruction.
// Each connection carries one request. Request headers with an empty value
// are not recorded (the underlying HTTP library drops them).
class LoopbackServer {
public:
  struct Tls {
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
  };

  // Plain HTTP without tls, HTTPS with it. Throws std::runtime_error when
  // the server cannot start.
  explicit LoopbackServer(LoopbackHandler handler, std::optional<Tls> tls = std::nullopt);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const noexcept { return port_; }
  // "http://127.0.0.1:<port>" or "https://...", followed by path.
  std::string url(const std::string& path = "/") const;

  std::vector<RecordedRequest> requests() const;

  // Stops accepting and waits for the server thread; idempotent.
  void stop();

  // For handlers that must hold an answer back (a silent server): waits
  // until stop() begins or the time runs out. Returns true when stopping.
  bool waitForStop(std::chrono::milliseconds limit) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
  bool https_ = false;
};

} // namespace tonvel::testing
