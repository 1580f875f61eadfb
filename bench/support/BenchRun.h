#pragma once
// What every benchmark program run needs around its measurements.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace tonvel::bench {

// A new folder of this run under the temporary folder. Throws
// std::runtime_error when none can be made.
inline std::filesystem::path MakeRunFolder() {
  std::string name = (std::filesystem::temp_directory_path() / "tonvel-bench-XXXXXX").string();
  if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a folder for the run");
  return name;
}

// The exit code of `run`, or 1 with "<program>: <reason>" on standard
// error when it throws.
inline int RunReportingFailure(const char* program, const std::function<int()>& run) {
  try {
    return run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 1;
  }
}

} // namespace tonvel::bench
