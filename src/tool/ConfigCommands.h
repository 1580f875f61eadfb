#pragma once

namespace tonvel {

class ToolCommandRegistry;

// "config show": the decrypted settings of an installation.
void RegisterConfigCommands(ToolCommandRegistry& registry);

} // namespace tonvel
