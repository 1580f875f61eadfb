// The client started headless against an empty installation folder, and the
// support tool reading what it left behind.
#include "ProcessRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace tonvel::test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own freshly created temporary folder, which the client and the tool are
// pointed at as their home.
class BatchStart : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in tmpl's buffer in place, so after the call tmpl holds
    // the name of the folder it created; a failed creation returns null and ends the test here.
    std::string tmpl = (fs::temp_directory_path() / "tonvel-batch-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    home = tmpl;
  }
  // Removes the whole tree, including the folders and files the client created inside it.
  void TearDown() override { fs::remove_all(home); }
  fs::path home;
};

TEST_F(BatchStart, EmptyHomeGetsTheLayoutAndSettingsTheToolCanShow) {
  // The client finds its home only through the TONVEL_HOME environment variable; "Batch" starts it
  // headless, with no prompts.
  auto run = RunProgram(BinPath("tonvel-client"), {"Batch"}, {{"TONVEL_HOME", home.string()}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* dir : {"DB", "DB/Local", "Log", "Orders", "Updates"})
    EXPECT_TRUE(fs::is_directory(home / dir)) << dir;
  EXPECT_TRUE(fs::exists(home / "AppLock.dat"));
  ASSERT_TRUE(fs::exists(home / "DB/Local/Config"));

  auto show = RunProgram(BinPath("tonvel-tool"), {"config", "show", "--home", home.string()});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  // ordered_json keeps keys in the order the tool printed them, which the order check below needs;
  // plain json would sort them alphabetically.
  auto j = nlohmann::ordered_json::parse(show.out);
  std::vector<std::string> names;
  for (auto it = j.begin(); it != j.end(); ++it) names.push_back(it.key());
  const std::vector<std::string> leading{"cDo", "userID", "username", "password", "serverURL", "internalGUID",
                                         "docServiceURL", "clientDataLife", "sessionTimeout"};
  // Keys after the leading nine are allowed; only the first nine are checked, and in this order.
  ASSERT_GE(names.size(), leading.size());
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + leading.size()), leading);
  std::string guid = j["internalGUID"];
  // 38 characters is a GUID in registry form: 32 hex digits, 4 hyphens and the two braces.
  ASSERT_EQ(guid.size(), 38u);
  EXPECT_EQ(guid.front(), '{');
  EXPECT_EQ(guid.back(), '}');

  // The identity is kept by the next start.
  ASSERT_EQ(RunProgram(BinPath("tonvel-client"), {"Batch"}, {{"TONVEL_HOME", home.string()}}).exitCode, 0);
  auto again = RunProgram(BinPath("tonvel-tool"), {"config", "show", "--home", home.string()});
  EXPECT_EQ(nlohmann::json::parse(again.out)["internalGUID"], guid);
}

TEST_F(BatchStart, ServerUrlSwitchIsStoredInTheSettings) {
  auto run = RunProgram(BinPath("tonvel-client"), {"Batch", "serverurl=https://127.0.0.1:1/TonvelTARVO/bin"},
                        {{"TONVEL_HOME", home.string()}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto show = RunProgram(BinPath("tonvel-tool"), {"config", "show", "--home", home.string()});
  EXPECT_EQ(nlohmann::json::parse(show.out)["serverURL"], "https://127.0.0.1:1/TonvelTARVO/bin");
}

TEST_F(BatchStart, ToolRefusesSettingsItCannotRead) {
  fs::create_directories(home / "DB/Local");
  // These bytes are not a readable encrypted settings file, so the tool must exit non-zero and
  // name the decryption error on stderr.
  std::ofstream(home / "DB/Local/Config") << "0123456789abcdefXYZ";
  auto show = RunProgram(BinPath("tonvel-tool"), {"config", "show", "--home", home.string()});
  EXPECT_NE(show.exitCode, 0);
  EXPECT_NE(show.err.find("Stream Decryption Error!"), std::string::npos) << show.err;
}

} // namespace
} // namespace tonvel::test
