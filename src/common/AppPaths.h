#pragma once
// The folder layout of an installation, computed once at start-up by
// InitFolders (client) and read everywhere else. Every folder path ends
// with '/'.

#include <string>

namespace tonvel {

struct AppPaths {
  std::string AppDir;       // the installation folder (TONVEL_HOME, else the executable's)
  std::string AppLockFile;  // AppDir + "AppLock.dat"
  std::string DBDir;        // AppDir + "DB/": server-fed table files
  std::string LogDir;       // AppDir + "Log/": daily logs
  std::string OrdersDir;    // AppDir + "Orders/": saved orders and "AutoBackup.txt"
  std::string UpdatesDir;   // AppDir + "Updates/": downloaded program updates
  std::string LocalDBDir;   // AppDir + "DB/Local/": local tables and "Config"

  // The layout below `appDir` (a trailing '/' is added when missing).
  static AppPaths under(std::string appDir);
};

// The process-wide layout; empty strings until set.
AppPaths& Paths();

} // namespace tonvel
