/*
 * Chooses the folder the client keeps its data in and prepares it. FindAppDir tries TONVEL_HOME
 * first, then the executable's own folder unless the install is system-wide, then XDG_DATA_HOME or
 * HOME/.local/share with "tonvel-client", and finally a per-user folder in /tmp. InitFolders sets
 * Paths() and the install flag, creates the subfolders as owner-only, and makes AppDir the current
 * directory.
 */
#include "client/core/AppFolders.h"

#include "client/core/InstalledProgram.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tonvel {

namespace fs = std::filesystem;

bool InstalledSystemWide(const std::string& exeDir, bool exeDirWritable) {
  // A folder the user cannot write counts as system-wide even when it is outside the listed
  // folders.
  if (!exeDirWritable) return true;
  // lexically_normal keeps a trailing slash ("/usr/bin/" stays "/usr/bin/"), so both spellings are
  // compared.
  const std::string dir = fs::path(exeDir).lexically_normal().string();
  for (const char* system : {"/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin", "/bin", "/sbin"})
    if (dir == system || dir == std::string(system) + "/") return true;
  return false;
}

std::string ExecutableDir() {
  std::error_code ec;
  // On error the result is empty, and RunningInstalledSystemWide then returns false.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

bool RunningInstalledSystemWide() {
  const std::string dir = ExecutableDir();
  return !dir.empty() && InstalledSystemWide(dir, ::access(dir.c_str(), W_OK) == 0);
}

bool& ProgramInstalledSystemWide() {
  static bool installed = false;
  return installed;
}

std::string FindAppDir() {
  if (const char* home = std::getenv("TONVEL_HOME"); home && *home) return home;
  if (const std::string dir = ExecutableDir(); !dir.empty() && !RunningInstalledSystemWide()) return dir;
  std::string data;
  // A relative XDG_DATA_HOME is ignored and the HOME default is used instead.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') data = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) data = std::string(home) + "/.local/share";
  else return FallbackAppDir();
  return data + "/tonvel-client";
}

// Never a folder shared by all users.
std::string FallbackAppDir() { return "/tmp/tonvel-client-" + std::to_string(::geteuid()); }

void InitFolders(const std::string& appDir) {
  Paths() = AppPaths::under(fs::absolute(appDir).lexically_normal().string());
  ProgramInstalledSystemWide() = RunningInstalledSystemWide();
  const AppPaths& p = Paths();
  std::error_code ec;
  // The program's files (profiles, orders, the log, installers waiting to
  // be started) are the user's alone.
  if (!fs::exists(p.AppDir, ec) && fs::create_directories(p.AppDir, ec))
    fs::permissions(p.AppDir, fs::perms::owner_all, ec);
  for (const auto* dir : {&p.DBDir, &p.LogDir, &p.OrdersDir, &p.UpdatesDir, &p.LocalDBDir}) {
    fs::create_directories(*dir, ec);
    fs::permissions(*dir, fs::perms::owner_all, ec);
  }
  // After this, relative paths used by the program resolve under AppDir.
  fs::current_path(p.AppDir, ec);
}

} // namespace tonvel
