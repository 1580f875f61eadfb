#include "client/core/AppFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tonvel {

namespace fs = std::filesystem;

std::string FindAppDir() {
  if (const char* home = std::getenv("TONVEL_HOME"); home && *home) return home;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path dir = exe.parent_path();
    if (::access(dir.c_str(), W_OK) == 0) return dir.string();
  }
  std::string data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) data = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) data = std::string(home) + "/.local/share";
  else return FallbackAppDir();
  return data + "/tonvel-client";
}

// Never a folder shared by all users.
std::string FallbackAppDir() { return "/tmp/tonvel-client-" + std::to_string(::geteuid()); }

void InitFolders(const std::string& appDir) {
  Paths() = AppPaths::under(fs::absolute(appDir).lexically_normal().string());
  const AppPaths& p = Paths();
  std::error_code ec;
  // The program's files (profiles, orders, the log, installers waiting to
  // be started) are the user's alone.
  for (const auto* dir : {&p.DBDir, &p.LogDir, &p.OrdersDir, &p.UpdatesDir, &p.LocalDBDir}) {
    fs::create_directories(*dir, ec);
    fs::permissions(*dir, fs::perms::owner_all, ec);
  }
  fs::current_path(p.AppDir, ec);
}

} // namespace tonvel
