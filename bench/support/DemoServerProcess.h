#pragma once
// The demo server program in the background on free loopback ports, with
// a generated catalogue of the given size, for the benchmarks that measure
// what a customer waits for against a real server.

#include "e2e/ProcessRunner.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tonvel::bench {

class DemoServerProcess {
public:
  DemoServerProcess(const std::filesystem::path& dataFolder, int products) {
    server_.emplace(test::BinPath("tonvel-demo-server"),
                    std::vector<std::string>{"--data", dataFolder.string(), "--b2b-port", "0", "--doc-port", "0",
                                             "--products", std::to_string(products)});
    while (b2bUrl.empty() || caFile.empty()) {
      const std::optional<std::string> line = server_->readLine(std::chrono::seconds(600));
      if (!line) throw std::runtime_error("the demo server did not say where it listens");
      if (line->rfind("B2B ", 0) == 0) b2bUrl = line->substr(4);
      if (line->rfind("CA ", 0) == 0) caFile = line->substr(3);
    }
  }
  ~DemoServerProcess() { server_->stop(SIGTERM, std::chrono::seconds(60)); }
  DemoServerProcess(const DemoServerProcess&) = delete;
  DemoServerProcess& operator=(const DemoServerProcess&) = delete;

  std::string b2bUrl;
  std::string caFile;

private:
  std::optional<test::BackgroundProgram> server_;
};

} // namespace tonvel::bench
