/*
 * Holds the tool's commands in registration order and runs one of them. dispatch first strips the
 * global options from anywhere in the arguments. It then picks the command whose name matches the
 * most leading words and hands it the words after that name. Any exception becomes one line on
 * err, with exit code 2 for a ToolUsageError and 1 for anything else. Table keys are loaded only
 * when a command calls requireKeys.
 */
#include "tool/ToolCommandRegistry.h"

#include "common/ProgramVersion.h"
#include "crypto/TableKeys.h"

#include <ostream>
#include <sstream>

namespace tonvel {

namespace Internal {
namespace {

// Splits on any whitespace, so extra spaces inside a command name don't affect matching.
std::vector<std::string> splitWords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

void printCommandHelp(std::ostream& os, const ToolCommand& c, const char* lead, const char* indent) {
  os << lead << c.name << (c.synopsis.empty() ? "" : " ") << c.synopsis << "\n";
  std::istringstream lines(c.help);
  // Empty help lines get no indent, so they are written without trailing spaces.
  for (std::string line; std::getline(lines, line);) os << (line.empty() ? "" : indent) << line << "\n";
}

} // namespace
} // namespace Internal

void ToolContext::requireKeys() {
  // The flag is set only after BuildTableKeys returns, so a load that threw is tried again on the
  // next call.
  if (keysLoaded_) return;
  BuildTableKeys(keysFile);
  keysLoaded_ = true;
}

void ToolCommandRegistry::add(ToolCommand command) {
  for (const auto& c : commands_)
    if (c.name == command.name) throw std::logic_error("Tool command defined twice: " + command.name);
  commands_.push_back(std::move(command));
}

// Longest match wins. With "table" and "table dump" both registered, the arguments "table dump x"
// give "table dump" and words = 2. A name longer than the arguments can't match. The comparison is
// strict, so on equal length the earlier command stays.
const ToolCommand* ToolCommandRegistry::find(const std::vector<std::string>& args, std::size_t& words) const {
  const ToolCommand* best = nullptr;
  words = 0;
  for (const auto& c : commands_) {
    const auto name = Internal::splitWords(c.name);
    if (name.size() <= args.size() && name.size() > words &&
        std::equal(name.begin(), name.end(), args.begin())) {
      best = &c;
      words = name.size();
    }
  }
  return best;
}

void ToolCommandRegistry::printHelp(std::ostream& os) const {
  os << "Usage: tonvel-tool [--keys FILE] COMMAND [ARGUMENTS]\n"
        "Support tool of the Tonvel Client: works on the program's encrypted files.\n\n"
        "Commands:\n";
  for (const auto& c : commands_) Internal::printCommandHelp(os, c, "  ", "      ");
  os << "\nOptions of every command:\n"
        "  --keys FILE   the table key file; default: $TONVEL_KEYS, else table-keys.json\n"
        "                beside tonvel-tool, else /etc/tonvel/table-keys.json\n"
        "  --help        this text, or with a command the text of that command\n"
        "  --version     the program's version\n\n"
        "Exit codes: 0 done, 1 failed, 2 wrong use of the command line.\n";
}

int ToolCommandRegistry::dispatch(std::vector<std::string> args, std::ostream& out, std::ostream& err) const {
  ToolContext ctx(out, err);
  try {
    ToolArgs global(std::move(args));
    ctx.keysFile = global.takeValue("--keys").value_or("");
    bool help = global.takeFlag("--help");
    // takeFlag sits on the left of ||, so "-h" is removed even when --help was already found.
    // Otherwise it would stay behind as an argument.
    help = global.takeFlag("-h") || help;
    const bool version = global.takeFlag("--version");
    args = global.rest();
    // With both --help and --version given, help wins.
    if (version && !help) {
      out << VersionLine("tonvel-tool");
      return 0;
    }

    std::size_t words = 0;
    const ToolCommand* command = find(args, words);
    // The command is looked up before the help branch, so "--help table dump" shows that command's
    // text, and unknown words fall back to the overall help.
    if (help) {
      if (command) {
        Internal::printCommandHelp(out, *command, "Usage: tonvel-tool [--keys FILE] ", "  ");
      } else {
        printHelp(out);
      }
      return 0;
    }
    if (!command) {
      if (args.empty()) throw ToolUsageError("No command given");
      throw ToolUsageError("Unknown command: " + args.front());
    }
    // The command sees only the words after its name. The global options were already removed
    // above.
    ToolArgs commandArgs(std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(words), args.end()));
    return command->run(commandArgs, ctx);
  } catch (const ToolUsageError& e) {
    err << e.what() << " (see tonvel-tool --help)" << std::endl;
    return 2;
  } catch (const std::exception& e) {
    err << e.what() << std::endl;
    return 1;
  }
}

} // namespace tonvel
