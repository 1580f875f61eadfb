#pragma once
// Command line of tonvel-demo-server.
//
// Throws: std::invalid_argument from parse() for an unknown switch, a
// missing or malformed value or a value outside its bounds; the message
// names the switch.

#include "demo-server/server/ScenarioSwitches.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tonvel {

struct DemoServerOptions {
  static constexpr int DefaultB2BPort = 1225;
  static constexpr int DefaultDocPort = 1224;
  static constexpr std::int32_t DefaultProducts = 2000;
  static constexpr std::int32_t MaxProducts = 200000;
  static constexpr std::uint32_t DefaultSeed = 1;

  // CA, server certificate, order database and cached table files.
  std::filesystem::path dataFolder = "tonvel-demo-data";
  // 0 picks a free port.
  int b2bPort = DefaultB2BPort;
  int docPort = DefaultDocPort;
  std::int32_t products = DefaultProducts;
  std::uint32_t seed = DefaultSeed;
  bool plainHttp = false;
  // The stand-in pricing (base price less the basic discount) instead of the client's.
  bool simplePricing = false;
  bool help = false;
  bool version = false;
  ScenarioSwitches scenario;

  // args without the program name.
  static DemoServerOptions parse(const std::vector<std::string>& args);
  static std::string helpText();
};

} // namespace tonvel
