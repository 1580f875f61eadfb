/*
 * Tests WriteLog, which appends entries to one file per day under Paths().LogDir, named by the
 * entry's date. Each entry is a timestamp, a level and the message, an optional trimmed detail,
 * CRLF and a blank CRLF line, with control characters and invalid UTF-8 escaped. Failures such as
 * an uncreatable folder, an unwritable file or a held lock drop the entry without throwing. The
 * fixture points the paths at a temporary home for each test and resets them afterwards.
 */
#include "common/AppPaths.h"
#include "common/DailyLog.h"

#include "common/TestTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

namespace tonvel {
namespace {

using test::ReadFileBytes;
using test::TempDir;

class DailyLogTest : public ::testing::Test {
protected:
  // Every test writes only inside its own temporary folder.
  void SetUp() override { Paths() = AppPaths::under(home.dir()); }
  void TearDown() override { Paths() = AppPaths{}; }

  std::filesystem::path logFile(const char* day) const {
    return std::filesystem::path(Paths().LogDir) / (std::string(day) + ".txt");
  }

  TempDir home;
};

TEST_F(DailyLogTest, EntriesAreAppendedInOrderEachFollowedByAnEmptyLine) {
  // The detail is trimmed of blanks and the trailing CRLF before it is written.
  WriteLog(DateTime::encode(2026, 3, 5, 14, 7, 9), true, "Chyba spojení", "  timeout \r\n");
  // A detail made only of blanks is left out, together with its separator.
  WriteLog(DateTime::encode(2026, 3, 5, 14, 7, 10), false, "Hotovo", "   ");
  WriteLog(DateTime::encode(2026, 3, 5, 14, 7, 11), false, "Žluťoučký kůň");
  EXPECT_EQ(ReadFileBytes(logFile("2026-03-05")),
            "05.03.2026-14:07:09 ERROR >> Chyba spojení >> timeout\r\n\r\n"
            "05.03.2026-14:07:10 INFO >> Hotovo\r\n\r\n"
            "05.03.2026-14:07:11 INFO >> Žluťoučký kůň\r\n\r\n");
}

// The file is chosen from the entry's own timestamp, so one second apart can mean two files.
TEST_F(DailyLogTest, AnEntryJustAfterMidnightGoesToTheNewDaysFile) {
  WriteLog(DateTime::encode(2025, 12, 31, 23, 59, 59), false, "old");
  WriteLog(DateTime::encode(2026, 1, 1, 0, 0, 0), false, "new");
  EXPECT_EQ(ReadFileBytes(logFile("2025-12-31")), "31.12.2025-23:59:59 INFO >> old\r\n\r\n");
  EXPECT_EQ(ReadFileBytes(logFile("2026-01-01")), "01.01.2026-00:00:00 INFO >> new\r\n\r\n");
}

TEST_F(DailyLogTest, TheCurrentClockNamesTheFile) {
  DateTime before = DateTime::now();
  WriteLog(false, "now");
  DateTime after = DateTime::now();
  // Either day's file, should the test straddle midnight.
  std::string text = ReadFileBytes(logFile(before.format("yyyy-mm-dd").c_str())) +
                     ReadFileBytes(logFile(after.format("yyyy-mm-dd").c_str()));
  EXPECT_NE(text.find(" INFO >> now\r\n\r\n"), std::string::npos) << text;
}

TEST_F(DailyLogTest, AFolderThatCannotBeCreatedLosesTheEntrySilently) {
  // A plain file where the folder should be: no user, root included, can
  // create the folder below it.
  std::ofstream(home.path() / "blocker") << "x";
  Paths().LogDir = (home.path() / "blocker" / "Log").string() + "/";
  // The failed write must neither throw nor abort.
  EXPECT_NO_FATAL_FAILURE(WriteLog(DateTime::encode(2026, 3, 5), true, "lost"));
  EXPECT_FALSE(std::filesystem::exists(home.path() / "blocker" / "Log"));
}

TEST_F(DailyLogTest, AnUnwritableDayFileLosesTheEntrySilently) {
  // A folder in place of the day's file.
  std::filesystem::create_directories(logFile("2026-03-05"));
  // Writing fails because a folder stands where the file should be, and nothing may replace it.
  WriteLog(DateTime::encode(2026, 3, 5), true, "lost");
  EXPECT_TRUE(std::filesystem::is_directory(logFile("2026-03-05")));
}

TEST_F(DailyLogTest, AMissingFolderIsCreatedAndBothAreTheUsersAlone) {
  namespace fs = std::filesystem;
  // Two missing intermediate folders must be created on the way.
  Paths().LogDir = home.dir() + "a/b/Log/";
  WriteLog(DateTime::encode(2026, 3, 5), false, "x");
  EXPECT_EQ(ReadFileBytes(logFile("2026-03-05")), "05.03.2026-00:00:00 INFO >> x\r\n\r\n");
  // Masking with perms::all ignores special bits; the folder is owner-only 0700 and the file 0600.
  EXPECT_EQ(fs::status(Paths().LogDir).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(logFile("2026-03-05")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// Texts from a server or a broken answer can neither forge an entry nor
// leave bytes that are not UTF-8 in the file.
TEST_F(DailyLogTest, ControlCharactersAndMalformedBytesAreEscapedOnOneLine) {
  const struct {
    const char* message;
    const char* detail;
    const char* logged;
  } cases[] = {
      {"Chyba\r\n05.03.2026-09:00:00 INFO >> forged", "", "Chyba\\r\\n05.03.2026-09:00:00 INFO >> forged"},
      {"unknown structure type \"tv\xFF\nX\"", "", "unknown structure type \"tv\\xFF\\nX\""},
      {"Tab\there", "bell\a esc\x1B del\x7F", "Tab\\there >> bell\\x07 esc\\x1B del\\x7F"},
      {"c1 \xC2\x85 sep \xE2\x80\xA8 ok ž", "", "c1 \\x85 sep \\u2028 ok ž"},
      {"cut \xC5", "\xE2\x82", "cut \\xC5 >> \\xE2\\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    // Removing the file first leaves exactly one entry to compare for each case.
    std::filesystem::remove(logFile("2026-03-05"));
    WriteLog(DateTime::encode(2026, 3, 5), true, c.message, c.detail);
    // The whole entry, message and detail included, must fit on a single line.
    EXPECT_EQ(ReadFileBytes(logFile("2026-03-05")), std::string("05.03.2026-00:00:00 ERROR >> ") + c.logged + "\r\n\r\n");
  }
}

TEST_F(DailyLogTest, AWriterFindingTheLockHeldDropsItsEntry) {
  std::promise<void> locked, release;
  // The holder keeps LogLock until released, so WriteLog runs while the lock is taken.
  std::thread holder([&] {
    std::lock_guard<std::mutex> guard(LogLock());
    locked.set_value();
    release.get_future().wait();
  });
  locked.get_future().wait();
  // WriteLog must return without waiting for the lock: the holder releases only after this call,
  // so blocking here would deadlock the test.
  WriteLog(DateTime::encode(2026, 3, 5), false, "dropped");
  release.set_value();
  holder.join();
  // No file at all means the entry was dropped, not delayed.
  EXPECT_FALSE(std::filesystem::exists(logFile("2026-03-05")));

  // The lock is free again afterwards.
  WriteLog(DateTime::encode(2026, 3, 5), false, "kept");
  EXPECT_EQ(ReadFileBytes(logFile("2026-03-05")), "05.03.2026-00:00:00 INFO >> kept\r\n\r\n");
}

} // namespace
} // namespace tonvel
