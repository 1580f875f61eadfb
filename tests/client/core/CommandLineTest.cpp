/*
 * Tests how the client parses its arguments and how ProcessCommandLine applies them. Switch names
 * match ignoring case, a name=value splits at the first '=', bare words are flags, duplicates are
 * dropped, and a lone argument that is no switch is the file to open. ProcessCommandLine hands the
 * server address, CA file and credentials to the connection and login; the CA file is used for the
 * run but never saved. The password comes from the Password switch, a password file,
 * TONVEL_PASSWORD, or the service credential folder, in that order. An unusable address or a
 * failed job gives a dialog, and a job returns ExitFailed; otherwise -1 is returned.
 */
#include "client/core/CommandLine.h"

#include "client/core/ClientUsage.h"

#include <gtest/gtest.h>

namespace tonvel {
namespace {

TEST(CommandLine, SwitchesIgnoreCaseAndBareWordsNeedNoValue) {
  // Six arguments give five entries because "BATCH" repeats "batch".
  CommandLine cl({"batch", "username=novak", "ServerURL=", "Export-DB", "Password=a=b", "BATCH"});
  EXPECT_TRUE(cl.has("Batch"));
  EXPECT_TRUE(cl.has("export-db"));
  EXPECT_EQ(cl.value("Username"), "novak");
  // Splitting at the first '=' keeps the rest, "a=b", as the value.
  EXPECT_EQ(cl.value("PASSWORD"), "a=b");
  // An empty value and a missing switch both read as "".
  EXPECT_EQ(cl.value("ServerURL"), "");
  EXPECT_EQ(cl.value("FileName"), "");
  EXPECT_EQ(cl.entries().size(), 5u) << "duplicates ignoring case are dropped";
}

TEST(CommandLine, BatchWithAValueIsNotTheBareWord) {
  // With a value, Batch is an entry with a value, not the bare flag.
  CommandLine cl({"Batch=1"});
  EXPECT_FALSE(cl.has("Batch"));
  EXPECT_EQ(cl.value("Batch"), "1");
}

TEST(CommandLine, FileToOpenIsAPathThatIsNoSwitch) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
  };
  // A path with a slash is a file even with '=' inside; "objednavka.CSV" is one without a slash; a
  // FileName switch, "--help" and a bare ".csv" give no file.
  const Case cases[] = {
      {{"/home/novak/Stažené/objednávka.csv"}, "/home/novak/Stažené/objednávka.csv"},
      {{"Batch", "/tmp/a=b/list.txt"}, "/tmp/a=b/list.txt"},
      {{"objednavka.CSV", "Username=demo"}, "objednavka.CSV"},
      {{"FileName=/tmp/order.csv", "Import-Order", "Batch"}, ""},
      {{"--help", ".csv", "Export-DB"}, ""},
      {{}, ""},
  };
  // The argument count is streamed to tell failing cases apart.
  for (const Case& c : cases) EXPECT_EQ(FileToOpen(CommandLine(c.args)), c.file) << c.args.size();
}

} // namespace
} // namespace tonvel

#include "client/ClientTestSupport.h"
#include "client/core/ClientApplication.h"
#include "client/core/TMainDM.h"
#include "common/AppPaths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace tonvel {
namespace {

class ProcessCommandLineTest : public test::ClientFixture {};

TEST_F(ProcessCommandLineTest, SwitchesReachTheConnectionAndTheLogin) {
  TMainDM dm;
  const std::string url = "https://127.0.0.1:1225/TonvelTARVO/bin";
  // -1 is returned when no job ends the program.
  EXPECT_EQ(ProcessCommandLine(dm, CommandLine({"serverurl=" + url, "CAFile=/tmp/ca.pem", "USERNAME=demo",
                                                "Password=tajne"})),
            -1);
  EXPECT_EQ(dm.ServerURL(), url);
  EXPECT_EQ(dm.GlobalConfig->fServerURL, url);
  EXPECT_EQ(dm.RemoteService().settings().tls.extraCaFile, "/tmp/ca.pem");
  // The CA file reaches the connection's TLS settings only; the saved configuration, its JSON and
  // a save and reload all stay without it.
  EXPECT_EQ(dm.GlobalConfig->fCaFile, "") << "trusted for this run, not saved";
  SaveGlobalConfig(*dm.GlobalConfig, dm.ConfigFileName());
  EXPECT_EQ(ReadGlobalConfig(dm.ConfigFileName())->fCaFile, "");
  EXPECT_EQ(dm.GlobalConfig->toJson().find("/tmp/ca.pem"), std::string::npos);
  EXPECT_EQ(dm.LoginParams.Username, "demo");
  EXPECT_EQ(dm.LoginParams.Password, "tajne");
  EXPECT_FALSE(BatchMode());

  // An empty ServerURL value keeps the address set before.
  ProcessCommandLine(dm, CommandLine({"ServerURL="}));
  EXPECT_EQ(dm.ServerURL(), url) << "an empty value leaves the address alone";
}

TEST_F(ProcessCommandLineTest, PasswordMayComeFromTheEnvironment) {
  TMainDM dm;
  // The environment password is taken and then unset, so programs started later do not inherit it.
  setenv("TONVEL_PASSWORD", "z-prostredi", 1);
  ProcessCommandLine(dm, CommandLine({"Batch"}));
  EXPECT_EQ(dm.LoginParams.Password, "z-prostredi");
  EXPECT_TRUE(BatchMode());
  EXPECT_EQ(std::getenv("TONVEL_PASSWORD"), nullptr) << "started programs would inherit it";
  // Set again to show that a Password switch wins and the variable is still removed.
  setenv("TONVEL_PASSWORD", "z-prostredi", 1);
  ProcessCommandLine(dm, CommandLine({"Password=na-radku"}));
  EXPECT_EQ(dm.LoginParams.Password, "na-radku") << "the switch wins";
  EXPECT_EQ(std::getenv("TONVEL_PASSWORD"), nullptr) << "removed also when the switch wins";
}

TEST_F(ProcessCommandLineTest, DefaultProfileGivesTheCredentialsAndSwitchesOverrideThem) {
  struct Case {
    const char* what;
    int32_t defaultCDo;
    int64_t defaultUserID;
    std::vector<std::string> args;
    std::string username, password;
  };
  // The default profile is looked up by the configured CDo and UserID; UserID 7 matches no user
  // row, and CDo 0 means no default profile.
  const Case cases[] = {
      {"default profile", 1001, 0, {}, "barvy", "heslo"},
      {"user name switch", 1001, 0, {"Username=demo"}, "demo", "heslo"},
      {"both switches", 1001, 0, {"Username=demo", "Password=tajne"}, "demo", "tajne"},
      {"no such profile", 1001, 7, {}, "", ""},
      {"no default profile", 0, 0, {"Username=demo"}, "demo", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMainDM dm;
    // One user row, CDo 1001 and UserID 0, serves as the default profile.
    dm.vtUser.Append();
    dm.vtUser.FieldByName("CDo").SetAsInteger(1001);
    dm.vtUser.FieldByName("UserID").SetAsLargeInt(0);
    dm.vtUser.FieldByName("Username").SetAsString("barvy");
    dm.vtUser.FieldByName("Password").SetAsString("heslo");
    dm.vtUser.Post();
    dm.GlobalConfig->fCDo = c.defaultCDo;
    dm.GlobalConfig->fUserID = c.defaultUserID;
    EXPECT_EQ(ProcessCommandLine(dm, CommandLine(c.args)), -1);
    EXPECT_EQ(dm.LoginParams.Username, c.username);
    EXPECT_EQ(dm.LoginParams.Password, c.password);
  }
}

TEST_F(ProcessCommandLineTest, ExportEndsTheProgramWithAnErrorWhenTheLoginFails) {
  TMainDM dm;
  // Nothing listens on port 1 of the loopback address.
  EXPECT_EQ(ProcessCommandLine(dm, CommandLine({"ServerURL=https://127.0.0.1:1/TonvelTARVO/bin",
                                                "Username=demo", "Password=demo", "Export-DB"})),
            ExitFailed);
  // The failed login stops the export before any file is written.
  EXPECT_FALSE(std::filesystem::exists(Paths().AppDir + "TEMP/export-db.csv"));
  ASSERT_GE(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->messages().front().instruction, "Během požadavku došlo k chybě!");
}

// An address the transfer library reads as plain http is refused before
// anything is sent and is not kept for the next start; a job named with it
// does not run against the saved server instead.
TEST_F(ProcessCommandLineTest, AnUnusableServerAddressIsNeitherUsedNorSaved) {
  const std::string saved = "https://127.0.0.1:1225/TonvelTARVO/bin";
  struct Case {
    std::string url;
    bool job;
  };
  // A malformed http address, an upper-case scheme and a file address are all refused; the cases
  // with a job return ExitFailed.
  const Case cases[] = {{"http:/127.0.0.1:1/TonvelTARVO/bin", false}, {"http:///127.0.0.1:1/TonvelTARVO/bin", true},
                        {"HTTP://127.0.0.1:1/TonvelTARVO/bin", true}, {"file:///etc/passwd", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    dialogs->clear();
    TMainDM dm;
    dm.SetServerURL(saved);
    dm.GlobalConfig->fServerURL = saved;
    std::vector<std::string> args = {"ServerURL=" + c.url, "Username=demo", "Password=demo"};
    if (c.job) args.push_back("Export-DB");
    EXPECT_EQ(ProcessCommandLine(dm, CommandLine(args)), c.job ? ExitFailed : -1);
    EXPECT_EQ(dm.ServerURL(), saved);
    EXPECT_EQ(dm.GlobalConfig->fServerURL, saved);
    // Exactly one dialog, the refusal, shows no login was attempted.
    ASSERT_EQ(dialogs->count(), 1u) << "no login was tried";
    EXPECT_EQ(dialogs->last().instruction, "Adresu serveru nelze použít!");
    EXPECT_NE(dialogs->last().content.find(c.url), std::string::npos);
    // A save and reload keeps the earlier address.
    SaveGlobalConfig(*dm.GlobalConfig, dm.ConfigFileName());
    EXPECT_EQ(ReadGlobalConfig(dm.ConfigFileName())->fServerURL, saved);
  }
}

// Scheduled jobs need no secret in their command line or environment: a
// file only the user can read, or the service manager's credential.
class PasswordSourcesTest : public ProcessCommandLineTest {
protected:
  // Both variables are cleared so the outer environment supplies no password.
  void SetUp() override {
    ProcessCommandLineTest::SetUp();
    unsetenv("TONVEL_PASSWORD");
    unsetenv("CREDENTIALS_DIRECTORY");
  }
  void TearDown() override {
    unsetenv("CREDENTIALS_DIRECTORY");
    ProcessCommandLineTest::TearDown();
  }
  // Writes the file under the fixture's home, then sets its mode; returns the path.
  std::string secretFile(const std::string& name, const std::string& text, mode_t mode) {
    const std::string path = home + "/" + name;
    test::WriteText(path, text);
    ::chmod(path.c_str(), mode);
    return path;
  }
  std::string passwordFrom(const std::vector<std::string>& args, int expectedCode = -1) {
    TMainDM dm;
    EXPECT_EQ(ProcessCommandLine(dm, CommandLine(args)), expectedCode);
    return dm.LoginParams.Password;
  }
  // Counts every occurrence across all files in the log folder; searching again from pos + 1 also
  // finds overlapping ones.
  static int logCount(const std::string& text) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Paths().LogDir)) {
      const std::string log = test::ReadText(entry.path());
      for (size_t pos = log.find(text); pos != std::string::npos; pos = log.find(text, pos + 1)) ++count;
    }
    return count;
  }
};

TEST_F(PasswordSourcesTest, AFileOnlyTheUserCanReadGivesThePassword) {
  // Only the first line is read, without its CRLF ending.
  const std::string file = secretFile("heslo", "ze-souboru\r\ndruhý řádek se nečte\n", 0600);
  EXPECT_EQ(passwordFrom({"PasswordFile=" + file}), "ze-souboru");
  EXPECT_EQ(dialogs->count(), 0u);
  EXPECT_EQ(logCount("Password="), 0) << "no warning for a file";
}

TEST_F(PasswordSourcesTest, AFileOthersCanReadIsRefused) {
  struct Case {
    const char* what;
    mode_t mode;
    std::string text;
    std::string why;
  };
  // A file readable by the group or others is refused with its mode in the message; a file holding
  // only a newline is refused as empty.
  const Case cases[] = {
      {"readable by all", 0644, "tajne\n", "práva 0644"},
      {"readable by the group", 0640, "tajne\n", "práva 0640"},
      {"empty", 0600, "\n", "je prázdný"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs->clear();
    const std::string file = secretFile("heslo", c.text, c.mode);
    // With a job the refusal returns ExitFailed and no password is set.
    EXPECT_EQ(passwordFrom({"PasswordFile=" + file, "Export-DB"}, ExitFailed), "")
        << "a job does not run with another password";
    ASSERT_EQ(dialogs->count(), 1u);
    EXPECT_EQ(dialogs->last().instruction, "Heslo nelze načíst!");
    EXPECT_NE(dialogs->last().content.find(file), std::string::npos) << dialogs->last().content;
    EXPECT_NE(dialogs->last().content.find(c.why), std::string::npos) << dialogs->last().content;
  }
  dialogs->clear();
  // A missing file shows one dialog, but without a job the program goes on.
  EXPECT_EQ(passwordFrom({"PasswordFile=" + home + "/chybi"}), "") << "the window goes on";
  EXPECT_EQ(dialogs->count(), 1u);
}

TEST_F(PasswordSourcesTest, TheServiceManagersCredentialGivesThePassword) {
  const std::string folder = home + "/credentials";
  std::filesystem::create_directory(folder);
  // The credential is read from tonvel-password in the folder named by CREDENTIALS_DIRECTORY.
  secretFile("credentials/tonvel-password", "z-povereni", 0400);
  setenv("CREDENTIALS_DIRECTORY", folder.c_str(), 1);
  EXPECT_EQ(passwordFrom({}), "z-povereni");

  // The explicit sources come first.
  setenv("TONVEL_PASSWORD", "z-prostredi", 1);
  EXPECT_EQ(passwordFrom({}), "z-prostredi");
  const std::string file = secretFile("heslo", "ze-souboru", 0600);
  EXPECT_EQ(passwordFrom({"PasswordFile=" + file}), "ze-souboru");
  EXPECT_EQ(passwordFrom({"PasswordFile=" + file, "Password=z-radku"}), "z-radku");

  // A folder without this program's credential gives none.
  unsetenv("CREDENTIALS_DIRECTORY");
  // The home folder has no tonvel-password file, so no password results, and silently.
  setenv("CREDENTIALS_DIRECTORY", home.c_str(), 1);
  EXPECT_EQ(passwordFrom({}), "");
  EXPECT_EQ(dialogs->count(), 0u);
}

TEST_F(PasswordSourcesTest, PasswordOnTheCommandLineWorksWithAWarningInTheLog) {
  EXPECT_EQ(passwordFrom({"Password=z-radku"}), "z-radku");
  // One log warning names the switch, and the password itself is never logged.
  EXPECT_EQ(logCount("přepínačem Password="), 1);
  EXPECT_EQ(logCount("z-radku"), 0) << "the warning does not repeat the password";
}

} // namespace
} // namespace tonvel
