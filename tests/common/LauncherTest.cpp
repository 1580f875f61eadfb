/*
 * Tests the launchers that open a path or address, and the system facts gathered from the machine.
 * XdgOpenLauncher starts an external opener, here a helper that dumps its arguments to a file;
 * RecordingLauncher only records requests and answers as configured. LocaleIdOf maps a locale name
 * to a number, and FillSystemInfo fills host, kernel, locale and privilege details.
 */
#include "common/RecordingLauncher.h"
#include "common/SystemFacts.h"
#include "common/XdgOpenLauncher.h"

#include "common/TestTempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace tonvel {
namespace {

using test::ReadFileBytes;
using test::TempDir;

TEST(XdgOpenLauncher, PassesThePathAsOneArgument) {
  TempDir dir;
  std::string out = (dir.path() / "args.bin").string();
  // The helper opener writes its arguments to this file.
  setenv("TONVEL_ARGDUMP_OUT", out.c_str(), 1);
  // The opener stands in for xdg-open: a path with blanks and shell
  // characters must arrive unchanged.
  XdgOpenLauncher launcher(TONVEL_ARGDUMP);
  std::string error;
  // A blank, a semicolon and $HOME would split or run commands if passed through a shell; the
  // opener must get them as one argument.
  const std::string target = "/tmp/Faktura 2026; rm -rf $HOME.pdf";
  ASSERT_TRUE(launcher.open(target, error)) << error;
  std::string expected = target + '\0';
  // The opener writes its output after open returns, so this waits up to 500 × 10 ms for it.
  for (int i = 0; i < 500 && ReadFileBytes(out) != expected; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadFileBytes(out), expected);
  unsetenv("TONVEL_ARGDUMP_OUT");
}

TEST(XdgOpenLauncher, AMissingOpenerIsReported) {
  XdgOpenLauncher launcher("tonvel-no-such-opener");
  std::string error;
  EXPECT_FALSE(launcher.open("/tmp/x.pdf", error));
  // The start failure is reported as the system error text for a missing program.
  EXPECT_EQ(error, "No such file or directory");
}

TEST(RecordingLauncher, RecordsAndAnswersAsSet) {
  auto launcher = std::make_unique<RecordingLauncher>();
  Launcher& l = *launcher;
  std::string error;
  EXPECT_TRUE(l.open("https://example.invalid/a", error));
  // From here on open fails with the given text.
  launcher->fail(true, "no viewer");
  EXPECT_FALSE(l.open("/tmp/b.pdf", error));
  EXPECT_EQ(error, "no viewer");
  // Requests are recorded even when open reports a failure.
  EXPECT_EQ(launcher->opened(), (std::vector<std::string>{"https://example.invalid/a", "/tmp/b.pdf"}));
}

TEST(SystemFacts, LocaleNumbers) {
  EXPECT_EQ(LocaleIdOf("cs_CZ.UTF-8"), 1029);
  EXPECT_EQ(LocaleIdOf("sk_SK"), 1051);
  // Encoding and modifier after the territory are ignored.
  EXPECT_EQ(LocaleIdOf("sk_SK.UTF-8@euro"), 1051);
  EXPECT_EQ(LocaleIdOf("C.UTF-8"), 0);
  EXPECT_EQ(LocaleIdOf(""), 0);
}

TEST(SystemFacts, FillsWhatTheMachineCanTell) {
  // LC_ALL is set only while the facts are read, then removed.
  setenv("LC_ALL", "sk_SK.UTF-8", 1);
  SystemFacts facts;
  FillSystemInfo(facts);
  unsetenv("LC_ALL");
  EXPECT_FALSE(facts.hostName.empty());
  EXPECT_LE(facts.hostName.size(), 256u * 4);
  EXPECT_GT(facts.kernelMajor, 0);
  EXPECT_EQ(facts.localeName, "sk_SK.UTF-8");
  EXPECT_EQ(facts.localeId, 1051);
  EXPECT_EQ(facts.elevated, geteuid() == 0);
  // The display fields stay at zero in this test.
  EXPECT_EQ(facts.dotsPerInch, 0);
  EXPECT_EQ(facts.monitorWidth, 0);
}

} // namespace
} // namespace tonvel
