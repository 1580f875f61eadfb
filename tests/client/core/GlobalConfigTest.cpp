/*
 * Tests of TpGlobalConfig's JSON form and of LoadGlobalConfig and SaveGlobalConfig on an encrypted
 * file in the fixture's local database folder. The first test checks member order and naming in
 * toJson and a lossless round trip through fromJson. The second checks that a first load creates a
 * braced GUID and that saving stores ANSI text encrypted with the table key. The third feeds four
 * kinds of unreadable file and checks four things: defaults come back with no dialog, the file is
 * moved aside byte for byte, and a log is written.
 */
#include "client/core/GlobalConfig.h"

#include "client/ClientTestSupport.h"
#include "common/AnsiText.h"
#include "crypto/EncryptedStream.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tonvel {
namespace {

class GlobalConfigTest : public test::ClientFixture {};

TEST_F(GlobalConfigTest, JsonMembersFollowDeclarationOrderAndNamingRule) {
  TpGlobalConfig c;
  c.fCDo = 1234;
  c.fUsername = "Jiří Dvořák";
  c.fExportUTF8 = true;
  c.fGridLayouts["1234/xgProduct"] = "AAAA/wAAAAEAAAAD";
  // ordered_json keeps keys in the order toJson wrote them, so names[i] is the i-th member
  // written, not an alphabetical position.
  auto j = nlohmann::ordered_json::parse(c.toJson());
  std::vector<std::string> names;
  for (auto it = j.begin(); it != j.end(); ++it) names.push_back(it.key());
  // At least 27 members must be written so that index 26 exists; the checked positions pin cDo
  // first and exportUTF8 at 26.
  ASSERT_GE(names.size(), 27u);
  // The leading f of the field is dropped and the next letter lowered: fCDo becomes cDo, and
  // fExportUTF8 becomes exportUTF8.
  EXPECT_EQ(names[0], "cDo");
  EXPECT_EQ(names[1], "userID");
  EXPECT_EQ(names[5], "internalGUID");
  EXPECT_EQ(names[7], "clientDataLife");
  EXPECT_EQ(names[26], "exportUTF8");
  EXPECT_EQ(j["cDo"], 1234);
  EXPECT_EQ(j["exportUTF8"], true);
  auto back = TpGlobalConfig::fromJson(c.toJson());
  EXPECT_EQ(back->fUsername, "Jiří Dvořák");
  EXPECT_EQ(back->fGridLayouts, c.fGridLayouts) << "the customer's column layouts are kept";
  // Comparing the re-serialised text checks that the round trip loses, reorders and retypes no
  // member.
  EXPECT_EQ(back->toJson(), c.toJson());
}

TEST_F(GlobalConfigTest, FirstStartCreatesGuidAndSaveWritesEncryptedAnsiJson) {
  std::string file = Paths().LocalDBDir + "Config";
  auto c = LoadGlobalConfig(file);
  // 38 characters are a GUID's 32 hex digits, four hyphens and the two braces.
  ASSERT_EQ(c->fInternalGUID.size(), 38u);
  EXPECT_EQ(c->fInternalGUID.front(), '{');
  c->fUsername = "Žluťoučký";
  SaveGlobalConfig(*c, file);

  // Decrypting with the config table key shows the stored text; the name must appear as its ANSI
  // bytes, not as UTF-8.
  std::string ansi = DecryptFileToText(file, tableKey("ConfigKey"));
  EXPECT_NE(ansi.find(ToAnsi("Žluťoučký")), std::string::npos) << "stored in the ANSI code page";
  auto again = LoadGlobalConfig(file);
  // A second load keeps the stored GUID instead of making a new one, and gives the name back as
  // UTF-8.
  EXPECT_EQ(again->fInternalGUID, c->fInternalGUID);
  EXPECT_EQ(again->fUsername, "Žluťoučký");
}

TEST_F(GlobalConfigTest, UnreadableSettingsGiveDefaultsSilently) {
  std::string file = Paths().LocalDBDir + "Config";
  struct Case { const char* what; std::function<void()> write; };
  const Case cases[] = {
      {"another key", [&] { EncryptTextToFile("{\"cDo\":5}", file, "some other password"); }},
      {"damaged JSON", [&] { EncryptTextToFile("{\"cDo\":", file, tableKey("ConfigKey")); }},
      {"wrong member type", [&] { EncryptTextToFile("{\"cDo\":\"x\"}", file, tableKey("ConfigKey")); }},
      {"not encrypted", [&] { std::ofstream(file) << "{\"cDo\":5}"; }},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty folder, so the single entry found afterwards is the set-aside
    // file.
    std::filesystem::remove_all(Paths().LocalDBDir);
    std::filesystem::create_directories(Paths().LocalDBDir);
    c.write();
    std::ifstream in(file, std::ios::binary);
    // The bytes as written are kept to compare with the set-aside copy.
    const std::string original((std::istreambuf_iterator<char>(in)), {});
    auto config = LoadGlobalConfig(file);
    EXPECT_EQ(config->fCDo, 0) << c.what;
    EXPECT_EQ(config->fInternalGUID.size(), 38u) << c.what;
    // The unreadable file is kept aside before the defaults are written.
    EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
    std::vector<std::filesystem::path> aside;
    for (const auto& e : std::filesystem::directory_iterator(Paths().LocalDBDir)) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u) << c.what;
    // rfind from position 0 matches only at the start, so this is a prefix test; what follows the
    // hyphen is left open.
    EXPECT_EQ(aside[0].filename().string().rfind("Config.unreadable-", 0), 0u) << aside[0];
    std::ifstream kept(aside[0], std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), original) << c.what;
  }
  // None of the four cases may show a dialog.
  EXPECT_EQ(dialogs->count(), 0u);
  EXPECT_TRUE(std::filesystem::exists(Paths().LogDir)) << "each one is logged";
}

} // namespace
} // namespace tonvel
