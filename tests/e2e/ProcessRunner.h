#pragma once
// Runs one of the project's executables as a child process (no shell) with
// extra environment variables, and captures its exit code and output.

#include <map>
#include <string>
#include <vector>

namespace tonvel::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {});

// Path of an executable built into bin/.
std::string BinPath(const std::string& name);

} // namespace tonvel::test
