#pragma once
// Starting other programs. Nothing here goes through a shell: a command
// line is expanded and split into an argument vector by the Windows rules
// the program's command lines were written for, and the program is started
// directly (posix_spawn). A program name without '/' is looked up in PATH.
// Open files of this process are not passed on.
//
// Throws: RunLauncher throws TonvelError with the system's message when
// the installer cannot be started; the rest report failure through their
// result (std::bad_alloc aside).

#include <string>
#include <string_view>
#include <vector>

namespace tonvel {

// The longest command line, as the Windows expansion buffer allowed.
inline constexpr size_t CommandLineLimit = 32768;

// Window modes of the started program; they have no meaning here and are
// accepted for the callers' sake.
inline constexpr int ShowWindowHidden = 0;
inline constexpr int ShowWindowNormal = 1;

// Each %NAME% replaced by the environment variable NAME; a reference to an
// unknown variable, "%%" and a lone '%' stay as they are.
std::string ExpandEnvironmentText(std::string_view text);

// The argument vector of a command line: blanks (space, tab) separate
// arguments; double quotes group; inside quotes "" is one quote; 2n
// backslashes before a quote give n backslashes and the quote groups,
// 2n+1 give n backslashes and a literal quote; other backslashes are
// literal. The first argument (the program) ends at its closing quote or
// at a blank and takes backslashes literally.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// The same rules for a list of arguments only (no program first).
std::vector<std::string> SplitArguments(std::string_view arguments);

// Starts argv[0] with the arguments; with `wait`, returns after it ends
// (its exit code does not matter). On failure false and the system's
// message in errorText.
bool StartProcess(const std::vector<std::string>& argv, bool wait, std::string& errorText);

// Expands and splits `commandLine` and starts it as StartProcess does.
// An expanded line longer than CommandLineLimit - 1 characters fails.
bool RunProcess(std::string_view commandLine, int showWindow, std::string& errorText, bool wait);

// Starts the update installer without waiting, as
//   "<updateFile>" "/PASSWORD=<password>" "/DIR=<AppDir>" <params>
// with environment references expanded in the password and the
// parameters; the file's and the folder's paths are taken as they are. The first three
// pieces are passed as single arguments whatever characters they hold;
// only `params` is split. The password is never logged. With
// `programFd`, the program started is the file open under that
// descriptor (the file that was checked), not whatever the path names by
// then; the installer still sees the path as its first argument.
void RunLauncher(std::string_view updateFile, std::string_view password, std::string_view params,
                 int programFd = -1);

} // namespace tonvel
