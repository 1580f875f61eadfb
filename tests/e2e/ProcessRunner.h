#pragma once
// Runs one of the project's executables as a child process (no shell) with
// extra environment variables, and captures its exit code and output.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tonvel::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {});

// A program left running in the background (a server) whose standard
// output is read line by line; killed and reaped on destruction if it is
// still running.
class BackgroundProgram {
public:
  BackgroundProgram(const std::string& program, const std::vector<std::string>& args);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  // The next line of standard output; nothing when the program ended or
  // none came within `limit` (a guard against a hung test, not a measure).
  std::optional<std::string> readLine(std::chrono::seconds limit);
  // Sends `signal` and waits for the end; the exit code, 128 + the signal
  // number when a signal ended it, or -1 when it did not end within `limit`.
  int stop(int signal, std::chrono::seconds limit);

private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// Path of an executable built into bin/.
std::string BinPath(const std::string& name);

} // namespace tonvel::test
