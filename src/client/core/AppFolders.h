#pragma once
// Start-up of the folder layout.
//
// Throws: nothing; folders that cannot be created surface as failures of
// the first file operation in them.

#include "common/AppPaths.h"

#include <string>

namespace tonvel {

// The installation folder: TONVEL_HOME when set, else the executable's
// folder unless the program is installed system-wide (InstalledProgram.h),
// else $XDG_DATA_HOME/tonvel-client (~/.local/share/tonvel-client), else (no
// home either) FallbackAppDir().
std::string FindAppDir();

// The user's own folder below /tmp, for a run with no home folder.
std::string FallbackAppDir();

// Computes Paths() below `appDir`, creates every folder of the layout (the
// installation folder itself 0700 when it is new), notes whether the
// program is installed system-wide and makes AppDir the current directory.
void InitFolders(const std::string& appDir);

} // namespace tonvel
