/*
 * Tests of the TMainDM data module's session and start-up behaviour. They cover the idle timer
 * that logs the user out, the login check before an operation, and settings written when the
 * module is destroyed and read at the next construction. They also cover unreadable local tables
 * being moved aside rather than overwritten, the single-instance lock and the owner-only
 * permissions of the program's folders. The fixture's paths place every file, and its dialogs
 * recorder, through its count and last entry, shows what the user would see.
 */
#include "client/core/TMainDM.h"

#include "client/ClientTestSupport.h"
#include "client/core/InstanceLock.h"
#include "store/catalogue/TTableSchema.h"
#include "store/catalogue/TableFile.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace tonvel {
namespace {

class TMainDMTest : public test::ClientFixture {};

TEST_F(TMainDMTest, TimerDisconnectsAfter5401IdleSecondsOnlyWhenLoggedIn) {
  TMainDM dm;
  // While logged out the timer does nothing: 10000 ticks leave Ticker at 0 and show no dialog.
  for (int i = 0; i < 10000; ++i) dm.MainTimerTimer();
  EXPECT_EQ(dm.Ticker, 0);
  EXPECT_EQ(dialogs->count(), 0u) << "nobody logged in, nobody disconnected";

  dm.LoggedIn = true;
  dm.Operation = "Přepočet objednávky";
  int refreshed = 0;
  dm.OnRefreshForm = [&] { ++refreshed; };
  // Logged in, each tick adds one to Ticker; 5400 ticks reach the limit without logging out.
  for (int i = 0; i < 5400; ++i) dm.MainTimerTimer();
  EXPECT_TRUE(dm.LoggedIn);
  EXPECT_EQ(dm.Ticker, 5400);
  // The 5401st tick logs out and resets Ticker to 0. It also calls OnRefreshForm once and shows
  // one Info dialog whose footer names the current Operation.
  dm.MainTimerTimer();
  EXPECT_FALSE(dm.LoggedIn);
  EXPECT_EQ(dm.Ticker, 0);
  EXPECT_EQ(refreshed, 1);
  ASSERT_EQ(dialogs->count(), 1u);
  auto m = dialogs->last();
  EXPECT_EQ(m.kind, DialogKind::Info);
  EXPECT_EQ(m.instruction, "Proběhlo odhlášení!");
  EXPECT_EQ(m.content, "Proběhlo automatické odhlášení.\nMůžete se přihlásit znovu a pokračovat v práci.");
  EXPECT_EQ(m.detail, "Přihlaste se svým jménem a heslem a opakujte požadavek znovu.");
  EXPECT_EQ(m.footerLine, "Reakce na událost: Přepočet objednávky");
}

TEST_F(TMainDMTest, CheckLoginWarnsWhenOffline) {
  TMainDM dm;
  dm.Operation = "Aktualizace databáze";
  // Logged out, CheckLogin returns false and shows one Warning; logged in, it returns true and
  // adds no dialog.
  EXPECT_FALSE(dm.CheckLogin());
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().kind, DialogKind::Warning);
  EXPECT_EQ(dialogs->last().instruction, "Uživatel není přihlášen!");
  EXPECT_EQ(dialogs->last().content, "Pro tuto operaci je vyžadováno přihlášení.");
  dm.LoggedIn = true;
  EXPECT_TRUE(dm.CheckLogin());
  EXPECT_EQ(dialogs->count(), 1u);
}

TEST_F(TMainDMTest, SettingsAreWrittenAtExitAndKeptAcrossStarts) {
  std::string guid;
  {
    TMainDM dm;
    guid = dm.GlobalConfig->fInternalGUID;
    dm.GlobalConfig->fServerURL = "https://127.0.0.1:1225/TonvelTARVO/bin";
  }
  // The end of the block destroyed the first module, which wrote the settings; this one reads the
  // same GUID and URL back.
  TMainDM again;
  EXPECT_EQ(again.GlobalConfig->fInternalGUID, guid);
  EXPECT_EQ(again.GlobalConfig->fServerURL, "https://127.0.0.1:1225/TonvelTARVO/bin");
  // The machine key has the same 38-character braced form as the GUID.
  EXPECT_EQ(again.MachineKey.size(), 38u);
}

TEST_F(TMainDMTest, UnreadableLocalFilesAreSetAsideBeforeAnythingIsWritten) {
  // Profiles and discounts written on another machine (another machine key),
  // and a damaged order backup.
  const std::string otherKey = "{11111111-2222-3333-4444-555555555555}";
  std::map<std::string, std::string> originals;
  for (const char* name : {"User", "Rabat"}) {
    TMemTable t;
    TTableSchema::Get(name).Build(t);
    // Each table is saved with a password derived from otherKey, so this machine's key cannot open
    // it.
    SaveTableFile(t, Paths().LocalDBDir + name, TTableSchema::Get(name).Password(otherKey));
  }
  std::ofstream(Paths().LocalDBDir + "OrderBackup", std::ios::binary) << "damaged";
  for (const char* name : {"User", "Rabat", "OrderBackup"}) {
    std::ifstream in(Paths().LocalDBDir + name, std::ios::binary);
    // The raw bytes of each file are kept to compare with what is set aside.
    originals[name] = std::string((std::istreambuf_iterator<char>(in)), {});
  }
  {
    TMainDM dm;
    EXPECT_TRUE(dm.vtUser.IsEmpty());
    // Saving over all three tables must not destroy the unreadable originals; each has to be moved
    // aside while the module loads, before this write.
    dm.SaveTables({dbUser, dbRabat, dbBackup});  // what the next login does
  }
  for (const auto& [name, bytes] : originals) {
    std::vector<std::filesystem::path> aside;
    for (const auto& e : std::filesystem::directory_iterator(Paths().LocalDBDir))
      if (e.path().filename().string().rfind(name + ".unreadable-", 0) == 0) aside.push_back(e.path());
    // There must be exactly one set-aside copy per file, holding the original bytes.
    ASSERT_EQ(aside.size(), 1u) << name;
    std::ifstream kept(aside[0], std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), bytes) << name;
  }
  EXPECT_TRUE(std::filesystem::exists(Paths().LogDir)) << "logged";

  // Readable files stay where they are at the next start.
  TMainDM again;
  // User was written readable by SaveTables, so this start leaves it in place instead of moving it
  // aside.
  EXPECT_TRUE(std::filesystem::exists(Paths().LocalDBDir + "User"));
}

TEST_F(TMainDMTest, SecondLockOnTheSameFileShowsAlreadyRunning) {
  InstanceLock first, second;
  ASSERT_TRUE(first.acquire(Paths().AppLockFile));
  // A second lock on the same file fails and shows one Error dialog.
  EXPECT_FALSE(second.acquire(Paths().AppLockFile));
  ASSERT_EQ(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->last().kind, DialogKind::Error);
  EXPECT_EQ(dialogs->last().instruction, "Aplikace je již spuštěna!");
  EXPECT_EQ(dialogs->last().content, "Není povoleno vícenásobné spouštění aplikace.");
}

TEST_F(TMainDMTest, TheProgramsFoldersAreTheUsersAlone) {
  namespace fs = std::filesystem;
  const AppPaths& p = Paths();
  // Masking with perms::all keeps only the permission bits, which must be exactly owner read,
  // write and execute, with nothing for group or others.
  for (const std::string* dir : {&p.DBDir, &p.LogDir, &p.OrdersDir, &p.LocalDBDir, &p.UpdatesDir})
    EXPECT_EQ(fs::status(*dir).permissions() & fs::perms::all, fs::perms::owner_all) << *dir;
}

TEST_F(TMainDMTest, StaleReadOnlyLockFileIsTakenAgain) {
  std::ofstream(Paths().AppLockFile) << "left by a crash";
  ::chmod(Paths().AppLockFile.c_str(), 0444);
  InstanceLock lock;
  // A read-only lock file with content in it is still acquired, and no dialog is shown.
  EXPECT_TRUE(lock.acquire(Paths().AppLockFile));
  EXPECT_EQ(dialogs->count(), 0u);
}

} // namespace
} // namespace tonvel
