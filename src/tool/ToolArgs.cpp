/*
 * Pulls options out of one command's argument list. Each call removes what it matched, so once a
 * command has taken its values and flags, positional() sees only what is left and rejects any
 * dash-prefixed word still there.
 */
#include "tool/ToolArgs.h"

#include "tool/ToolCommand.h"

namespace tonvel {

// Scans the whole list instead of stopping at the first match, so a second occurrence in either
// form is caught. i advances only when nothing was erased at i. Example: with name "--keys", the
// list ["--keys","a","x"] becomes ["x"] and "a" is returned.
std::optional<std::string> ToolArgs::takeValue(std::string_view name) {
  std::optional<std::string> value;
  const std::string prefix = std::string(name) + "=";
  for (std::size_t i = 0; i < args_.size();) {
    std::optional<std::string> found;
    if (args_[i] == name) {
      if (i + 1 >= args_.size()) throw ToolUsageError("Option " + std::string(name) + " needs a value");
      found = args_[i + 1];
      args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i), args_.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    } else if (args_[i].starts_with(prefix)) {
      found = args_[i].substr(prefix.size());
      args_.erase(args_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
      continue;
    }
    if (value) throw ToolUsageError("Option " + std::string(name) + " given twice");
    value = std::move(found);
  }
  return value;
}

bool ToolArgs::takeFlag(std::string_view name) {
  bool found = false;
  // Every exact occurrence is erased, so a repeated flag counts once and raises no error.
  std::erase_if(args_, [&](const std::string& a) { return a == name ? (found = true) : false; });
  return found;
}

std::vector<std::string> ToolArgs::positional(const std::vector<std::string_view>& names) {
  // A lone "-" is not an option here, because the size must exceed 1, so it can be a positional
  // argument.
  for (const auto& a : args_)
    if (a.size() > 1 && a.starts_with("-")) throw ToolUsageError("Unknown option " + a);
  if (args_.size() != names.size()) {
    std::string expected;
    for (auto n : names) expected += (expected.empty() ? "" : " ") + std::string(n);
    throw ToolUsageError("Expected " + std::to_string(names.size()) + " arguments (" + expected + "), got " +
                         std::to_string(args_.size()));
  }
  return args_;
}

} // namespace tonvel
