#pragma once
// What `tonvel-client --help` and `--version` print: the switches, the
// unattended jobs, their exit codes, the environment and the files.
//
// Throws: nothing.

#include "client/core/CommandLine.h"

#include <string>

namespace tonvel {

// The switch the command line asks for before anything starts.
enum class UsageRequest { None, Help, Version };

// --help or -h, --version; None for every other command line (the
// program's own switches carry no dashes).
UsageRequest RequestedUsage(const CommandLine& args);

std::string ClientHelpText();

// The file the program was asked to open (the desktop passes it as an
// absolute path, a user may name a ".csv" file): the first entry of `args`
// that is no switch and begins with '/' or ends in ".csv"; empty when none.
std::string FileToOpen(const CommandLine& args);

} // namespace tonvel
