#pragma once
// Start-up of the folder layout.
//
// Throws: nothing; folders that cannot be created surface as failures of
// the first file operation in them.

#include "common/AppPaths.h"

#include <string>

namespace tonvel {

// True for a program installed system-wide (by the package manager): its
// folder is one of the system's program folders (/usr/bin, /usr/local/bin,
// /bin, the sbin folders), or one this user cannot write. Such a program never writes beside
// itself and never replaces itself.
bool InstalledSystemWide(const std::string& exeDir, bool exeDirWritable);

// The folder of the running executable (empty when unknown).
std::string ExecutableDir();

// The installation folder: TONVEL_HOME when set; else the executable's
// folder unless the program is installed system-wide; else
// $XDG_DATA_HOME/tonvel-client (~/.local/share/tonvel-client).
std::string FindAppDir();

// Computes Paths() below `appDir`, creates every folder of the layout (the
// installation folder itself 0700 when it is new) and makes AppDir the
// current directory.
void InitFolders(const std::string& appDir);

} // namespace tonvel
