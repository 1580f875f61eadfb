#pragma once
// The commands of tonvel-tool and the one place that turns their errors into
// a message line and an exit code (0 done, 1 failed, 2 wrong use).

#include "tool/ToolCommand.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tonvel {

class ToolCommandRegistry {
public:
  // Throws std::logic_error when the name is taken.
  void add(ToolCommand command);

  // Runs the command named by the leading words of `args`. Global options,
  // accepted anywhere: --keys FILE, --help (overall or of the named command).
  // Does not throw.
  int dispatch(std::vector<std::string> args, std::ostream& out, std::ostream& err) const;

  void printHelp(std::ostream& os) const;

private:
  // The command whose name matches most leading words of `args`, or nullptr;
  // `words` receives the length of its name in words.
  const ToolCommand* find(const std::vector<std::string>& args, std::size_t& words) const;

  std::vector<ToolCommand> commands_;
};

} // namespace tonvel
