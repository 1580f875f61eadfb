#pragma once
// The arguments of one tool command, taken apart by the command itself:
// options first (takeValue, takeFlag), then the positional arguments.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

class ToolArgs {
public:
  explicit ToolArgs(std::vector<std::string> args) : args_(std::move(args)) {}

  // Removes "--name VALUE" or "--name=VALUE" and returns VALUE; nullopt when
  // absent. Throws ToolUsageError when the value is missing or the option is
  // given twice.
  std::optional<std::string> takeValue(std::string_view name);

  // Removes "--name" and returns whether it was there.
  bool takeFlag(std::string_view name);

  // The remaining arguments, which must be exactly `names.size()` positional
  // ones (the names are for the error message). Throws ToolUsageError when
  // an unknown option is left or the count differs.
  std::vector<std::string> positional(const std::vector<std::string_view>& names);

  const std::vector<std::string>& rest() const { return args_; }

private:
  std::vector<std::string> args_;
};

} // namespace tonvel
