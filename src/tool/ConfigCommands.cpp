#include "tool/ConfigCommands.h"

#include "client/core/AppFolders.h"
#include "client/core/GlobalConfig.h"
#include "tool/ToolCommandRegistry.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace tonvel {

void RegisterConfigCommands(ToolCommandRegistry& registry) {
  registry.add({
      "config show",
      "[--home DIR]",
      "Prints the decrypted settings of the installation in DIR (default: TONVEL_HOME,\n"
      "else the folder of tonvel-client) as JSON, members in their stored order.",
      [](ToolArgs& args, ToolContext& ctx) {
        std::string home = args.takeValue("--home").value_or(FindAppDir());
        args.positional({});
        ctx.requireKeys();
        auto config = ReadGlobalConfig(AppPaths::under(home).LocalDBDir + "Config");
        ctx.out << nlohmann::ordered_json::parse(config->toJson()).dump(2) << '\n';
        return 0;
      },
  });
}

} // namespace tonvel
