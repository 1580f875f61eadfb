/*
 * Checks how programs are started. A command line is split by quoting rules and %NAME% references
 * are expanded before a program is run without any shell, and the launcher runs an installer with
 * password, folder and parameters. The fixture copies a helper program into a folder whose name
 * holds a blank, and TONVEL_ARGDUMP_OUT tells that helper where to write the arguments it gets,
 * separated by NUL. RunProcess tests read that dump at once. RunLauncher tests poll for it with
 * dumpedEventually, because the launched process is not waited for.
 */
#include "common/AppPaths.h"
#include "common/Process.h"
#include "common/TonvelError.h"

#include "common/TestTempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tonvel {
namespace {

using Args = std::vector<std::string>;
using test::ReadFileBytes;
using test::TempDir;

// Backslashes are literal unless a quote follows them. Two n backslashes before a quote give n
// backslashes and the quote opens or closes quoting; 2n+1 give n backslashes and a literal quote.
// Inside quotes a doubled quote gives one quote, and an unterminated quote runs to the end. The
// program name keeps every backslash and ends at its closing quote.
TEST(CommandLine, SplitsByTheWindowsQuotingRules) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog \t a   b  ", {"prog", "a", "b"}},
      {"\"/opt/my app/run\" \"x y\" z", {"/opt/my app/run", "x y", "z"}},
      {"prog \"a \"\"q\"\" b\"", {"prog", "a \"q\" b"}},
      {"prog a\\\"b", {"prog", "a\"b"}},
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
      {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},
      {"prog a\\b\\\\c", {"prog", "a\\b\\\\c"}},
      {"prog \"\"", {"prog", ""}},
      {"prog x\"y z\"w", {"prog", "xy zw"}},
      {"prog \"unterminated arg", {"prog", "unterminated arg"}},
      {"\"C:\\dir\\\" next", {"C:\\dir\\", "next"}},  // the program takes backslashes literally
      {"", {}},
      {"   ", {}},
  };
  // The line is streamed on failure, so the message names the failing case.
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
  // Parameters without a program name are split by the same word rules.
  EXPECT_EQ(SplitArguments("/SILENT \"/LOG=a b\""), (Args{"/SILENT", "/LOG=a b"}));
}

// Only variables that are set are replaced, and one set to empty text counts and expands to
// nothing. An unknown reference stays as written, and its closing % does not open a new reference:
// in %TONVEL_T_NONE%TONVEL_T_A% nothing is expanded. A lone, doubled or unclosed % is kept.
TEST(CommandLine, ExpandsKnownEnvironmentReferencesOnly) {
  setenv("TONVEL_T_A", "alpha", 1);
  setenv("TONVEL_T_EMPTY", "", 1);
  unsetenv("TONVEL_T_NONE");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"%TONVEL_T_A%", "alpha"},
      {"x%TONVEL_T_A%y%TONVEL_T_A%", "xalphayalpha"},
      {"%TONVEL_T_NONE%", "%TONVEL_T_NONE%"},
      {"%TONVEL_T_NONE%TONVEL_T_A%", "%TONVEL_T_NONE%TONVEL_T_A%"},
      {"[%TONVEL_T_EMPTY%]", "[]"},
      {"100% sure", "100% sure"},
      {"%%", "%%"},
      {"a%", "a%"},
      {"%TONVEL_T_A", "%TONVEL_T_A"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandEnvironmentText(c.in), c.out) << c.in;
}

class ProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    outFile = (dir.path() / "args.bin").string();
    // The child inherits this variable and learns from it where to write its dump.
    setenv("TONVEL_ARGDUMP_OUT", outFile.c_str(), 1);
    // A copy of the helper under a path with a blank, as installers live.
    std::filesystem::create_directories(dir.path() / "my tools");
    helper = (dir.path() / "my tools" / "arg dump").string();
    std::filesystem::copy_file(TONVEL_ARGDUMP, helper);
  }
  void TearDown() override {
    unsetenv("TONVEL_ARGDUMP_OUT");
    // Tests change the global paths; resetting them keeps that from reaching later tests.
    Paths() = AppPaths{};
  }

  Args dumped() const {
    std::string data = ReadFileBytes(outFile);
    Args args;
    size_t pos = 0;
    // Splits at each NUL and keeps a last argument that has no NUL after it. Both "a\0b\0" and
    // "a\0b" give {a, b}.
    for (size_t nul; (nul = data.find('\0', pos)) != std::string::npos; pos = nul + 1)
      args.push_back(data.substr(pos, nul - pos));
    if (pos < data.size()) args.push_back(data.substr(pos));
    return args;
  }

  // A launched process is not waited for: poll for its output.
  Args dumpedEventually() const {
    // Waits up to about 5 seconds (500 × 10 ms) for the file to appear, then up to a further
    // second for it to hold data, since it can exist before the child has written anything.
    for (int i = 0; i < 500 && !std::filesystem::exists(outFile); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int i = 0; i < 100; ++i) {
      Args a = dumped();
      if (!a.empty()) return a;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // After the wait, whatever is there, possibly nothing, is returned so the comparison reports
    // it.
    return dumped();
  }

  TempDir dir;
  std::string outFile, helper;
};

TEST_F(ProcessTest, RunsTheProgramWithTheQuotedAndExpandedArguments) {
  setenv("TONVEL_T_WORD", "two words", 1);
  // error starts non-empty, so the check below shows that a successful run clears it.
  std::string error = "stale";
  // Expansion comes before splitting, so the unquoted reference becomes two words. With no shell
  // involved, $HOME, backticks, ; and | arrive as plain arguments.
  ASSERT_TRUE(RunProcess("\"" + helper + "\" plain \"%TONVEL_T_WORD%\" %TONVEL_T_WORD% "
                         "\"say \"\"hi\"\"\" a\\\"b $HOME `id` ;x |y",
                         ShowWindowNormal, error, true))
      << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(dumped(), (Args{"plain", "two words", "two", "words", "say \"hi\"", "a\"b", "$HOME",
                            "`id`", ";x", "|y"}));
}

TEST_F(ProcessTest, ProgramsWithoutASlashAreFoundInThePath) {
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // PATH holds only the helper's folder, so the name with a blank can be found only there. PATH is
  // restored before the ASSERT, which could otherwise return early.
  setenv("PATH", (dir.path() / "my tools").c_str(), 1);
  std::string error;
  bool ok = RunProcess("\"arg dump\" found", ShowWindowHidden, error, true);
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(dumped(), (Args{"found"}));
}

TEST_F(ProcessTest, OpenFilesAreNotPassedOn) {
  int fd = open(outFile.c_str(), O_RDONLY | O_CREAT, 0644);  // deliberately without O_CLOEXEC
  ASSERT_GE(fd, 0);
  std::string error;
  // The helper reports any inherited descriptor in its dump, so a dump of just "x" shows that fd
  // was not passed on.
  bool ok = RunProcess("\"" + helper + "\" x", ShowWindowNormal, error, true);
  close(fd);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(dumped(), (Args{"x"}));
}

// Each failure gives the system's error text. The cases are a missing path, a name not on PATH, a
// folder, an empty line, and a line longer than CommandLineLimit.
TEST_F(ProcessTest, FailureGivesTheSystemMessage) {
  struct Case {
    std::string line;
    const char* message;
  } cases[] = {
      {"/nonexistent/tonvel-installer.exe /S", "No such file or directory"},
      {"tonvel-no-such-program-anywhere", "No such file or directory"},
      {"\"" + dir.path().string() + "\"", "Permission denied"},  // a folder
      {"", "No such file or directory"},
      {"\"" + helper + "\" " + std::string(CommandLineLimit, 'x'), "Argument list too long"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(RunProcess(c.line, ShowWindowNormal, error, true)) << c.line.substr(0, 80);
    EXPECT_EQ(error, c.message) << c.line.substr(0, 80);
  }
  // No case may have run the helper, which would have created the dump file.
  EXPECT_FALSE(std::filesystem::exists(outFile));
}

TEST_F(ProcessTest, TheLauncherPassesFileFolderPasswordAndParameters) {
  // The folder holds a blank, which must stay inside a single /DIR= argument, and it reaches the
  // installer with a trailing '/'.
  Paths() = AppPaths::under("/opt/tonvel client");
  setenv("TONVEL_T_SECRET", "s3cret", 1);
  // Password and parameters are expanded. The password keeps its quote and stays a single
  // /PASSWORD= argument despite its blanks, while the parameters are split by the quoting rules.
  RunLauncher(helper, "pa\"ss %TONVEL_T_SECRET% word", "/SILENT \"/LOG=x y\" %TONVEL_T_SECRET%");
  EXPECT_EQ(dumpedEventually(), (Args{"/PASSWORD=pa\"ss s3cret word", "/DIR=/opt/tonvel client/",
                                      "/SILENT", "/LOG=x y", "s3cret"}));
}

TEST_F(ProcessTest, TheLauncherTakesPathsAsTheyAre) {
  setenv("TONVEL_T_SECRET", "s3cret", 1);
  // Folder and installer paths here contain a reference that must reach the installer unexpanded,
  // while the password is still expanded.
  Paths() = AppPaths::under(dir.dir() + "%TONVEL_T_SECRET%");
  const std::string installer = (dir.path() / "my tools" / "setup %TONVEL_T_SECRET%").string();
  std::filesystem::copy_file(helper, installer);
  RunLauncher(installer, "%TONVEL_T_SECRET%", "/S");
  EXPECT_EQ(dumpedEventually(), (Args{"/PASSWORD=s3cret", "/DIR=" + dir.dir() + "%TONVEL_T_SECRET%/", "/S"}));
}

TEST_F(ProcessTest, TheLauncherStartsTheFileThatWasChecked) {
  // The file is opened before it is replaced. Passing fd makes the launcher start what fd refers
  // to, so the dump comes from the helper and not from the script now under its name.
  int fd = open(helper.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Someone puts another program under the checked file's name.
  std::filesystem::remove(helper);
  {
    std::ofstream swapped(helper);
    swapped << "#!/bin/sh\necho swapped > \"$TONVEL_ARGDUMP_OUT\"\n";
  }
  // The replacement is made executable, so it would have run had the launcher used the name.
  std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
  Paths() = AppPaths::under("/opt/tonvel");
  RunLauncher(helper, "pw", "/S", fd);
  close(fd);
  // The installer keeps its own file open (a script's interpreter reads it
  // there), and nothing else.
  EXPECT_EQ(dumpedEventually(), (Args{"/PASSWORD=pw", "/DIR=/opt/tonvel/", "/S", "<inherited descriptor>"}));
}

TEST_F(ProcessTest, ALauncherThatCannotStartThrowsTheSystemMessage) {
  Paths() = AppPaths::under(dir.dir());
  try {
    // No such installer exists, so TonvelError carries just the system text, with neither path nor
    // password in it.
    RunLauncher(dir.dir() + "Updates/setup.exe", "secret-password", "/S");
    ADD_FAILURE() << "no error";
  } catch (const TonvelError& e) {
    EXPECT_STREQ(e.what(), "No such file or directory");
  }
}

} // namespace
} // namespace tonvel
