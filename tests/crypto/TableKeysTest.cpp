/*
 * Tests the table-key store. BuildTableKeys loads a JSON key file into the passwords read through
 * TableKeys::get and tableKey, and into the stream salt. Each password lists four 1-based piece
 * numbers into eight 64-character pieces, so a password is 256 characters long. The pieces are
 * stored through RotateLetters. A refused file throws std::runtime_error naming its path and keeps
 * the keys already loaded, and KeyFileTest reloads the shipped file after each test.
 */
#include "crypto/TableKeys.h"

#include "crypto/CryptoTestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>

namespace tonvel {
namespace {

TEST(RotateLetters, SwapsCaseAndShiftsThirteenLeavingOthers) {
  // 'A' becomes 'n' and 'N' becomes 'a': the case flips and the letter moves 13 places around the
  // alphabet, while digits, punctuation and other bytes are kept.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"A", "n"}, {"M", "z"}, {"N", "a"}, {"Z", "m"},
      {"a", "N"}, {"m", "Z"}, {"n", "A"}, {"z", "M"},
      {"0123456789", "0123456789"},
      {"Hello-World 42!", "uRYYB-jBEYQ 42!"},
      {"\xE1\x9A{}", "\xE1\x9A{}"},
  };
  for (const auto& c : cases) EXPECT_EQ(RotateLetters(c.in), c.out) << c.in;
}

TEST(RotateLetters, UndoesItself) {
  const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // 13 is half of 26 and the case flips twice, so two rotations restore the input.
  EXPECT_EQ(RotateLetters(RotateLetters(all)), all);
}

// A key file with recognisable pieces: piece i is 64 times the letter of
// index i, stored rotated.
class KeyFileTest : public ::testing::Test {
protected:
  // Restores the shipped keys that a test replaced, so later tests in the program see them.
  void TearDown() override { BuildTableKeys(TONVEL_KEYS_FILE); }

  static std::string plainPiece(int i) { return std::string(64, static_cast<char>('A' + i)); }

  static nlohmann::json validDoc() {
    nlohmann::json doc;
    // 256 alphanumeric characters, the salt length accepted; the broken-file cases below show 255
    // is refused.
    doc["salt"] = std::string(128, 's') + std::string(128, '7');
    for (int i = 0; i < 8; ++i) doc["pieces"].push_back(RotateLetters(plainPiece(i)));
    int n = 0;
    for (std::string_view name : TableKeys::names()) {
      // Piece numbers are 1-based: password n uses pieces n%8+1, (n+3)%8+1, 8 and 1; e.g. n = 6
      // gives 7, 2, 8, 1.
      doc["passwords"][std::string(name)] = {n % 8 + 1, (n + 3) % 8 + 1, 8, 1};
      ++n;
    }
    return doc;
  }

  std::string write(const std::string& text, const std::string& name = "keys.json") {
    const std::string file = test::fileIn(dir, name);
    std::ofstream(file) << text;
    return file;
  }

  test::TempDir dir;
};

TEST_F(KeyFileTest, AssemblesEachPasswordFromFourRotatedPieces) {
  const nlohmann::json doc = validDoc();
  BuildTableKeys(write(doc.dump()));
  EXPECT_EQ(streamSalt(), doc["salt"].get<std::string>());
  int n = 0;
  for (std::string_view name : TableKeys::names()) {
    // The 1-based numbers map to 0-based plain pieces: for n = 6 the expected password is
    // plainPiece(6), plainPiece(1), plainPiece(7) and plainPiece(0), each un-rotated.
    const std::string expected =
        plainPiece(n % 8) + plainPiece((n + 3) % 8) + plainPiece(7) + plainPiece(0);
    EXPECT_EQ(TableKeys::get(name), expected) << name;
    EXPECT_EQ(tableKey(name), expected) << name;
    ++n;
  }
}

TEST_F(KeyFileTest, ShippedKeyFileGivesTenDistinctPasswordsOf256LettersAndDigits) {
  BuildTableKeys(TONVEL_KEYS_FILE);
  std::set<std::string> seen;
  for (std::string_view name : TableKeys::names()) {
    const std::string pw = TableKeys::get(name);
    EXPECT_EQ(pw.size(), 256u) << name;
    EXPECT_TRUE(std::all_of(pw.begin(), pw.end(), [](unsigned char c) { return std::isalnum(c); })) << name;
    seen.insert(pw);
  }
  // Equal sizes mean no two names share a password.
  EXPECT_EQ(seen.size(), TableKeys::names().size());
  EXPECT_EQ(streamSalt().size(), 256u);
}

TEST_F(KeyFileTest, UnknownPasswordNameIsRefused) {
  BuildTableKeys(TONVEL_KEYS_FILE);
  // Names must match exactly: a name outside the list and a different-case spelling are both
  // refused.
  EXPECT_THROW(TableKeys::get("MachineKey"), std::invalid_argument);
  EXPECT_THROW(TableKeys::get("productkey"), std::invalid_argument);
}

TEST_F(KeyFileTest, BrokenKeyFilesGiveAnErrorNamingTheFileAndKeepTheKeysInUse) {
  BuildTableKeys(TONVEL_KEYS_FILE);
  // Captured to prove that a refused file leaves the loaded keys untouched.
  const std::string before = tableKey("ProductKey");

  using Edit = void (*)(nlohmann::json&);
  // Each edit breaks one rule of the format: salt length or characters, piece count or length or
  // type, piece numbers outside 1 to 8, password arity, the exact name set, or the top-level type.
  const struct {
    const char* name;
    Edit edit;
  } cases[] = {
      {"no salt", [](nlohmann::json& d) { d.erase("salt"); }},
      {"short salt", [](nlohmann::json& d) { d["salt"] = std::string(255, 'a'); }},
      {"salt not alnum", [](nlohmann::json& d) { d["salt"] = std::string(255, 'a') + "-"; }},
      {"seven pieces", [](nlohmann::json& d) { d["pieces"].erase(7); }},
      {"long piece", [](nlohmann::json& d) { d["pieces"][2] = std::string(65, 'b'); }},
      {"piece not a string", [](nlohmann::json& d) { d["pieces"][0] = 5; }},
      {"piece number 9", [](nlohmann::json& d) { d["passwords"]["ProductKey"][1] = 9; }},
      {"piece number 0", [](nlohmann::json& d) { d["passwords"]["ProductKey"][1] = 0; }},
      {"three pieces", [](nlohmann::json& d) { d["passwords"]["ConfigKey"].erase(0); }},
      {"missing password", [](nlohmann::json& d) { d["passwords"].erase("GoodsFreeKey"); }},
      {"unknown password", [](nlohmann::json& d) { d["passwords"]["ProductKeys"] = {1, 2, 3, 4}; }},
      {"not an object", [](nlohmann::json& d) { d = nlohmann::json::array({1, 2}); }},
  };
  // Each case starts from a valid document, so its single edit is the only fault.
  for (const auto& c : cases) {
    nlohmann::json doc = validDoc();
    c.edit(doc);
    const std::string file = write(doc.dump());
    try {
      BuildTableKeys(file);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const std::runtime_error& e) {
      // The message has to contain the path of the file that was refused.
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_EQ(tableKey("ProductKey"), before) << c.name;
  }

  // Unparsable JSON and a missing file are refused in the same way, with the path in the message.
  for (const std::string& file : {write("{\"salt\": ", "truncated.json"), test::fileIn(dir, "missing.json")})
    try {
      BuildTableKeys(file);
      ADD_FAILURE() << file << ": accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
}

TEST_F(KeyFileTest, EnvironmentVariableNamesTheDefaultKeyFile) {
  ::setenv("TONVEL_KEYS", "/somewhere/keys.json", 1);
  EXPECT_EQ(TableKeys::defaultPath(), "/somewhere/keys.json");
  ::unsetenv("TONVEL_KEYS");
  // Without the variable, the default path ends in table-keys.json; its directory is not checked.
  EXPECT_EQ(std::filesystem::path(TableKeys::defaultPath()).filename(), "table-keys.json");
}

} // namespace
} // namespace tonvel
