#pragma once
// tonvel-tool encrypt / decrypt: any file of the program in and out of its
// encrypted format, under a table key, the machine key or a given password.

namespace tonvel {

class ToolCommandRegistry;

void RegisterFileCryptoCommands(ToolCommandRegistry& registry);

} // namespace tonvel
