#pragma once
// tonvel-tool table dump / table build: the rows of a table file as CSV or
// JSON, and a table file of a catalogue schema built from a CSV file.

namespace tonvel {

class ToolCommandRegistry;

void RegisterTableCommands(ToolCommandRegistry& registry);

} // namespace tonvel
