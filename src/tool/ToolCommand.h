#pragma once
// One command of tonvel-tool. A command group lives in its own file and
// offers one function that adds its commands to the registry (see
// FileCryptoCommands.h); main.cpp calls each group's function.

#include "tool/ToolArgs.h"

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace tonvel {

// Wrong use of the command line: reported with a hint to --help, exit code 2.
struct ToolUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a command gets besides its arguments.
class ToolContext {
public:
  ToolContext(std::ostream& out, std::ostream& err, std::string keysFile = {})
      : out(out), err(err), keysFile(std::move(keysFile)) {}

  std::ostream& out;     // payload output (the command's result)
  std::ostream& err;     // messages
  std::string keysFile;  // --keys FILE; empty: the default key file

  // Loads the table keys (--keys FILE or the default key file) once.
  // Throws std::runtime_error naming the file.
  void requireKeys();

private:
  bool keysLoaded_ = false;
};

struct ToolCommand {
  std::string name;      // one or more words, e.g. "decrypt" or "table dump"
  std::string synopsis;  // arguments after the name, e.g. "(--key NAME | --password TEXT) IN OUT"
  std::string help;      // what it does and its options, lines indented by the registry
  // Returns the exit code; throws ToolUsageError or any std::exception.
  std::function<int(ToolArgs&, ToolContext&)> run;
};

} // namespace tonvel
