/*
 * Registers "config show", which reads the encrypted Config file in the installation's LocalDBDir,
 * turns it into JSON and prints it with an indent of two.
 */
#include "tool/ConfigCommands.h"

#include "client/core/AppFolders.h"
#include "client/core/GlobalConfig.h"
#include "tool/SecretText.h"
#include "tool/ToolCommandRegistry.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace tonvel {

void RegisterConfigCommands(ToolCommandRegistry& registry) {
  registry.add({
      "config show",
      "[--home DIR] [--show-secrets]",
      "Prints the decrypted settings of the installation in DIR (default: the client's\n"
      "folder: TONVEL_HOME, else beside the programs, else ~/.local/share/tonvel-client\n"
      "when installed) as JSON, members in their stored order.\n"
      "A saved password shows as \"********\" unless --show-secrets is given.",
      [](ToolArgs& args, ToolContext& ctx) {
        std::string home = args.takeValue("--home").value_or(FindAppDir());
        const bool showSecrets = args.takeFlag(ShowSecretsFlag);
        args.positional({});
        ctx.requireKeys();
        auto config = ReadGlobalConfig(AppPaths::under(home).LocalDBDir + "Config");
        // ordered_json keeps the members in the order toJson wrote them, as the help text
        // promises.
        auto json = nlohmann::ordered_json::parse(config->toJson());
        // Only a string password is masked; an empty one prints as empty, because MaskedSecret
        // returns empty for it.
        if (!showSecrets && json.contains("password") && json["password"].is_string())
          json["password"] = MaskedSecret(json["password"].get<std::string>());
        ctx.out << json.dump(2) << '\n';
        return 0;
      },
  });
}

} // namespace tonvel
