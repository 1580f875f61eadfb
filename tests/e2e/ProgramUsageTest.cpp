// --help and --version of the three programs, and their manual pages: the
// version is the project's, and every switch a program's help names is in
// its manual page too.
#include "ProcessRunner.h"

#include "common/ProgramVersion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace tonvel::test {
namespace {

// The manual page as text: roff's escaped dashes as dashes.
std::string manualPage(const std::string& program) {
  std::ifstream in(std::string(TONVEL_SOURCE_DIR) + "/packaging/man/" + program + ".1");
  std::string text(std::istreambuf_iterator<char>(in), {});
  return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// "--switch", "Name=" and the client's jobs ("Export-DB") named in `help`.
std::set<std::string> switchesIn(const std::string& help) {
  std::set<std::string> found;
  const std::regex word(R"((--[a-z][a-z-]*)|\b([A-Z][A-Za-z]+=)|\b([A-Z][a-z]+-[A-Z][A-Za-z]+)\b)");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), word); it != std::sregex_iterator(); ++it)
    found.insert(it->str());
  return found;
}

TEST(ProgramUsage, EachProgramPrintsItsVersionAndHelpAndItsManualPageNamesEverySwitch) {
  for (const std::string program : {"tonvel-client", "tonvel-tool", "tonvel-demo-server"}) {
    SCOPED_TRACE(program);
    const ProcessResult version = RunProgram(BinPath(program), {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, program + " " + ProgramVersion() + "\n");

    const ProcessResult help = RunProgram(BinPath(program), {"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    const std::set<std::string> switches = switchesIn(help.out);
    EXPECT_TRUE(switches.count("--version")) << help.out;
    EXPECT_GT(switches.size(), 5u) << help.out;
    const std::string page = manualPage(program);
    ASSERT_FALSE(page.empty());
    for (const std::string& s : switches) EXPECT_NE(page.find(s), std::string::npos) << s << " is not in the manual page";
  }
}

TEST(ProgramUsage, TheClientsHelpNamesItsJobsAndExitCodes) {
  const ProcessResult help = RunProgram(BinPath("tonvel-client"), {"-h"});
  ASSERT_EQ(help.exitCode, 0);
  for (const char* s : {"Export-DB", "Import-Order", "Send-Order", "Export-Order", "Batch", "PasswordFile=",
                        "TONVEL_HOME", "tonvel-password", "Exit codes", "~/.local/share/tonvel-client"})
    EXPECT_NE(help.out.find(s), std::string::npos) << s;
  // No window and no folder is made for it.
  EXPECT_TRUE(help.err.empty()) << help.err;
}

} // namespace
} // namespace tonvel::test
