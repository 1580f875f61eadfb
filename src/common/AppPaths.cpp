/*
 * Builds the installation's folder layout below one directory and keeps one process-wide instance.
 */
#include "common/AppPaths.h"

namespace tonvel {

AppPaths AppPaths::under(std::string appDir) {
  // Gives each derived path exactly one separator: "/opt/x" yields "/opt/x/DB/".
  if (appDir.empty() || appDir.back() != '/') appDir += '/';
  AppPaths p;
  p.AppDir = appDir;
  p.AppLockFile = appDir + "AppLock.dat";
  p.DBDir = appDir + "DB/";
  p.LogDir = appDir + "Log/";
  p.OrdersDir = appDir + "Orders/";
  p.UpdatesDir = appDir + "Updates/";
  p.LocalDBDir = appDir + "DB/Local/";
  return p;
}

AppPaths& Paths() {
  static AppPaths paths;
  return paths;
}

} // namespace tonvel
