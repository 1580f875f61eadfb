#pragma once
// Start and stop of the client, shared by the windows and the batch mode:
// key file, folders, instance lock, data module, the start sequence with the
// command line, and the settings written at exit.
//
// Throws: nothing; returns the process exit code.

#include "client/core/CommandLine.h"

#include <functional>

namespace tonvel {

class TMainDM;

struct ClientRun {
  CommandLine args;
  // Runs the windows once the data module exists (absent: headless run);
  // the windows run the start sequence and ProcessCommandLine themselves.
  std::function<int(TMainDM&)> runWindows;
};

// Exit codes of a headless run. ExitOutcomeUnknown: an order went out but
// the server's answer was lost; a rerun asks the server before sending again.
enum ClientExit : int { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitOutcomeUnknown = 3, ExitLocked = 4 };

int RunClient(const ClientRun& run);

// Whether the command line runs an unattended job (Import-Order, Export-DB):
// such a run works on an empty cart of its own and leaves the window's
// automatic backup as it was.
bool HasUnattendedJob(const CommandLine& args);

// The command-line part of the start sequence: batch mode, server address
// (refused, and not saved, when it is no usable https address), user name
// and password (the default profile's, overridden by the switches and the
// other password sources of PasswordSources.h), then the unattended jobs:
// Export-DB logs in and writes the goods database to FileName. Returns the
// exit code when a job ended the program (ExitOk, or ExitFailed when its
// address or password could not be used or its login or export failed), or
// -1 when the program goes on.
int ProcessCommandLine(TMainDM& dm, const CommandLine& args);

} // namespace tonvel
