// tonvel-tool: the support staff's command line. Each command group adds
// its commands here; the registry parses, dispatches and reports errors.

#include "tool/ConfigCommands.h"
#include "tool/FileCryptoCommands.h"
#include "tool/TableCommands.h"
#include "tool/ToolCommandRegistry.h"

#include <iostream>

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  tonvel::ToolCommandRegistry registry;
  tonvel::RegisterFileCryptoCommands(registry);
  tonvel::RegisterTableCommands(registry);
  tonvel::RegisterConfigCommands(registry);
  return registry.dispatch(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
