#include "client/core/CommandLine.h"

#include "client/core/ClientUsage.h"

#include <gtest/gtest.h>

namespace tonvel {
namespace {

TEST(CommandLine, SwitchesIgnoreCaseAndBareWordsNeedNoValue) {
  CommandLine cl({"batch", "username=novak", "ServerURL=", "Export-DB", "Password=a=b", "BATCH"});
  EXPECT_TRUE(cl.has("Batch"));
  EXPECT_TRUE(cl.has("export-db"));
  EXPECT_EQ(cl.value("Username"), "novak");
  EXPECT_EQ(cl.value("PASSWORD"), "a=b");
  EXPECT_EQ(cl.value("ServerURL"), "");
  EXPECT_EQ(cl.value("FileName"), "");
  EXPECT_EQ(cl.entries().size(), 5u) << "duplicates ignoring case are dropped";
}

TEST(CommandLine, BatchWithAValueIsNotTheBareWord) {
  CommandLine cl({"Batch=1"});
  EXPECT_FALSE(cl.has("Batch"));
  EXPECT_EQ(cl.value("Batch"), "1");
}

TEST(CommandLine, FileToOpenIsAPathThatIsNoSwitch) {
  struct Case {
    std::vector<std::string> args;
    std::string file;
  };
  const Case cases[] = {
      {{"/home/novak/Stažené/objednávka.csv"}, "/home/novak/Stažené/objednávka.csv"},
      {{"Batch", "/tmp/a=b/list.txt"}, "/tmp/a=b/list.txt"},
      {{"objednavka.CSV", "Username=demo"}, "objednavka.CSV"},
      {{"FileName=/tmp/order.csv", "Import-Order", "Batch"}, ""},
      {{"--help", ".csv", "Export-DB"}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileToOpen(CommandLine(c.args)), c.file) << c.args.size();
}

} // namespace
} // namespace tonvel

#include "client/ClientTestSupport.h"
#include "client/core/ClientApplication.h"
#include "client/core/TMainDM.h"
#include "common/AppPaths.h"

#include <filesystem>

namespace tonvel {
namespace {

class ProcessCommandLineTest : public test::ClientFixture {};

TEST_F(ProcessCommandLineTest, SwitchesReachTheConnectionAndTheLogin) {
  TMainDM dm;
  const std::string url = "https://127.0.0.1:1225/TonvelTARVO/bin";
  EXPECT_EQ(ProcessCommandLine(dm, CommandLine({"serverurl=" + url, "CAFile=/tmp/ca.pem", "USERNAME=demo",
                                                "Password=tajne"})),
            -1);
  EXPECT_EQ(dm.ServerURL(), url);
  EXPECT_EQ(dm.GlobalConfig->fServerURL, url);
  EXPECT_EQ(dm.RemoteService().settings().tls.extraCaFile, "/tmp/ca.pem");
  EXPECT_EQ(dm.GlobalConfig->fCaFile, "") << "trusted for this run, not saved";
  SaveGlobalConfig(*dm.GlobalConfig, dm.ConfigFileName());
  EXPECT_EQ(ReadGlobalConfig(dm.ConfigFileName())->fCaFile, "");
  EXPECT_EQ(dm.GlobalConfig->toJson().find("/tmp/ca.pem"), std::string::npos);
  EXPECT_EQ(dm.LoginParams.Username, "demo");
  EXPECT_EQ(dm.LoginParams.Password, "tajne");
  EXPECT_FALSE(BatchMode());

  ProcessCommandLine(dm, CommandLine({"ServerURL="}));
  EXPECT_EQ(dm.ServerURL(), url) << "an empty value leaves the address alone";
}

TEST_F(ProcessCommandLineTest, PasswordMayComeFromTheEnvironment) {
  TMainDM dm;
  setenv("TONVEL_PASSWORD", "z-prostredi", 1);
  ProcessCommandLine(dm, CommandLine({"Batch"}));
  EXPECT_EQ(dm.LoginParams.Password, "z-prostredi");
  EXPECT_TRUE(BatchMode());
  EXPECT_EQ(std::getenv("TONVEL_PASSWORD"), nullptr) << "started programs would inherit it";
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
  EXPECT_FALSE(std::filesystem::exists(Paths().AppDir + "TEMP/export-db.csv"));
  ASSERT_GE(dialogs->count(), 1u);
  EXPECT_EQ(dialogs->messages().front().instruction, "Během požadavku došlo k chybě!");
}

} // namespace
} // namespace tonvel
