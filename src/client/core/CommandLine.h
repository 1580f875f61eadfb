#pragma once
// The program's command-line switches: a sorted list that ignores case and
// duplicates. Bare-word switches (Batch, Export-DB) are present only as
// the bare word; valued switches (Name=Value) match on the name part.

#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

class CommandLine {
public:
  CommandLine() = default;
  explicit CommandLine(const std::vector<std::string>& args);  // without the program path
  CommandLine(int argc, const char* const* argv);              // skips argv[0]

  bool has(std::string_view bareWord) const;
  // Text after the first '=' of the entry whose name part equals `name`
  // ignoring case; empty when absent.
  std::string value(std::string_view name) const;
  const std::vector<std::string>& entries() const { return entries_; }

private:
  std::vector<std::string> entries_;
};

} // namespace tonvel
