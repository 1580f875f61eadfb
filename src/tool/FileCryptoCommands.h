#pragma once
// tonvel-tool encrypt / decrypt: any file of the program in and out of its
// encrypted format, under a table key, the machine key or a given password.

#include <string>

namespace tonvel {

class ToolArgs;
class ToolContext;
class ToolCommandRegistry;

// The password named by --key NAME (a table key or MachineKey, with --home
// DIR) or given by --password TEXT, taking those options out of `args`;
// loads the table keys. Throws ToolUsageError for a missing, doubled or
// unknown choice, std::runtime_error when a key cannot be had.
std::string ResolveToolPassword(ToolArgs& args, ToolContext& ctx);

void RegisterFileCryptoCommands(ToolCommandRegistry& registry);

} // namespace tonvel
