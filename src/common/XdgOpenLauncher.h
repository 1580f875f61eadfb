#pragma once
// Opens files and addresses with the desktop's opener ("xdg-open"), started
// directly with an argument vector (never through a shell) and not waited
// for.
//
// Throws: nothing but std::bad_alloc.

#include "common/Launcher.h"

namespace tonvel {

class XdgOpenLauncher final : public Launcher {
public:
  // `program` is looked up in PATH when it has no '/'.
  explicit XdgOpenLauncher(std::string program = "xdg-open") : program_(std::move(program)) {}
  bool open(const std::string& pathOrUrl, std::string& errorText) override;

private:
  std::string program_;
};

} // namespace tonvel
