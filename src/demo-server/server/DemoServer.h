#pragma once
// The demo server: the ordering service and the document service over
// HTTPS (or plain HTTP for debugging) on 127.0.0.1, each on its own port,
// plus GET addresses for the product pictures and sheets the document
// service lists. On first start it creates its data folder (0700, also
// when it exists) with a CA and a server certificate (tls/), whose CA file
// clients trust, and the order database (orders.sqlite, 0600).
//
//   DemoServer server(settings, std::move(data));
//   server.start();
//   ... server.b2bUrl(), server.docUrl(), server.caFile() ...
//   server.stop();   // also on destruction
//
// Each request is logged in one line (method, user, result; never a
// password) to the log sink, stderr by default.
//
// Throws: DemoServerError from the constructor when the folder, the
// certificates, the order database or a port cannot be set up.

#include "demo-server/server/DemoServiceData.h"
#include "demo-server/server/ScenarioSwitches.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tonvel {

class DemoServiceState;

class DemoServerError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct DemoServerSettings {
  std::filesystem::path dataFolder;
  // 0 picks a free port.
  int b2bPort = 1225;
  int docPort = 1224;
  bool plainHttp = false;
  ScenarioSwitches scenario;
};

class DemoServer {
public:
  static constexpr const char* B2BPath = "/TonvelTARVO/bin";
  static constexpr const char* DocPath = "/TonvelDocServer/bin";

  using LogSink = std::function<void(std::string_view line)>;

  DemoServer(DemoServerSettings settings, DemoServiceData data, LogSink log = {});
  ~DemoServer();
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  // Begins serving on both ports (the ports are bound by the constructor).
  void start();
  // Stops both services and waits for them; idempotent.
  void stop();

  int b2bPort() const;
  int docPort() const;
  std::string b2bUrl() const;
  std::string docUrl() const;
  // The CA certificate clients trust; empty with plain HTTP.
  std::filesystem::path caFile() const;

  // Scenario switches for the following requests.
  void setScenario(const ScenarioSwitches& scenario);
  DemoServiceState& state();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace tonvel
