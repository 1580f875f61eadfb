#pragma once
// The program's version as the project names it (project(... VERSION) of
// the top CMakeLists.txt), for --version and the packages. The number the
// client sends at login, ClientVersion, is checked against it when this
// is built.
//
// Throws: nothing.

#include <string>

namespace tonvel {

// "1.9.2".
std::string ProgramVersion();

// "NAME VERSION\n": what --version prints in each of the programs.
std::string VersionLine(const std::string& program);

} // namespace tonvel
