#pragma once
// Where the password of a run started from the command line comes from.
// `Password=` stays for the scripts that use it, but anyone on the machine
// can read a command line; an unattended job should name a file only the
// user can read (`PasswordFile=`), have the service manager hand it over as
// a credential ($CREDENTIALS_DIRECTORY/tonvel-password), or set
// TONVEL_PASSWORD.
//
// Throws: TonvelError with a Czech sentence naming the file and what is
// wrong with it.

#include "client/core/CommandLine.h"

#include <string>

namespace tonvel {

// The name of the credential a service manager hands over.
inline constexpr const char* PasswordCredentialName = "tonvel-password";

// The password in `path`: its first line, without the line break. The file
// must be a regular file owned by the user, with no access for group or
// others; `ownFileOnly` false accepts any owner and group read access (a
// service manager's credential, in a folder only the service can open).
std::string ReadPasswordFile(const std::string& path, bool ownFileOnly = true);

// The password the command line gives, the first of: `Password=` (a
// warning goes to the log), `PasswordFile=`, TONVEL_PASSWORD (removed from
// the environment once read, so programs the client starts do not inherit
// it), the credential in $CREDENTIALS_DIRECTORY. Empty when none gives one.
std::string CommandLinePassword(const CommandLine& args);

} // namespace tonvel
