#pragma once
// Whether the running program was installed system-wide, by the package
// manager: then it never writes beside itself and never replaces itself
// (a new version the server demands waits for the package manager).
//
// Throws: nothing.

#include <string>

namespace tonvel {

// True when `exeDir` is one of the system's program folders (/usr/bin,
// /usr/local/bin, /bin, the sbin folders; root can write them too) or a
// folder this user cannot write.
bool InstalledSystemWide(const std::string& exeDir, bool exeDirWritable);

// The folder of the running executable (empty when unknown).
std::string ExecutableDir();

// InstalledSystemWide for the running executable.
bool RunningInstalledSystemWide();

// What InitFolders found for this process (tests set it).
bool& ProgramInstalledSystemWide();

} // namespace tonvel
