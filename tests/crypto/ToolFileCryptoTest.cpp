// tonvel-tool encrypt / decrypt, run as the built program.

#include "crypto/EncryptedStream.h"
#include "crypto/MachineKey.h"
#include "crypto/TableKeys.h"

#include "crypto/CryptoTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

// The child gets this process's environment as its starting point, minus TONVEL_KEYS.
extern char** environ;

namespace tonvel {
namespace {

// Result of one run: exitCode stays -1 if the tool could not start or did not exit normally; out
// and err hold all it wrote to standard output and error.
struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class ToolTest : public ::testing::Test {
protected:
  // Loads the shipped keys here, so TableKeys::get in this process gives the passwords the tool is
  // expected to use.
  void SetUp() override { BuildTableKeys(TONVEL_KEYS_FILE); }

  // Runs the built tonvel-tool without a shell; TONVEL_KEYS is taken out of
  // its environment, so it finds the key file beside itself.
  ToolRun run(std::vector<std::string> args, const std::string& input = "/dev/null") {
    const std::string tool = std::string(TONVEL_BIN_DIR) + "/tonvel-tool";
    const std::string outFile = file(".stdout"), errFile = file(".stderr");
    // argv[0] is the tool path; the char pointers point into args, which stays alive until the
    // spawn has been made.
    args.insert(args.begin(), tool);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    // Skips any TONVEL_KEYS entry by comparing its 12-character prefix, including the '='.
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "TONVEL_KEYS=", 12) != 0) env.push_back(*e);
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from the given file (/dev/null by default); standard output and error
    // go to files in the temporary directory, truncated on each run.
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawn returns its error number rather than setting errno, hence strerror(rc).
    const int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ToolRun result;
    if (rc != 0) {
      ADD_FAILURE() << "cannot start " << tool << ": " << std::strerror(rc);
      return result;
    }
    int status = 0;
    // Waits for the child before reading its capture files, so they are complete.
    waitpid(pid, &status, 0);
    // A tool killed by a signal counts as exit code -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = test::ReadFileBytes(outFile);
    result.err = test::ReadFileBytes(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return result;
  }

  std::string file(const std::string& name) const { return test::fileIn(dir, name); }

  std::string writeFile(const std::string& name, const std::string& content) {
    std::ofstream(file(name), std::ios::binary) << content;
    return file(name);
  }

  // Decrypts through the library, not the tool, so the tool's output format is checked against
  // DecryptFileToText.
  static std::string decryptInProcess(const std::string& path, std::string_view password) {
    return DecryptFileToText(path, password);
  }

  test::TempDir dir;
  // Bytes of every value, a length that is no multiple of 64.
  const std::string payload = [] {
    std::string s;
    for (int i = 0; i < 1000; ++i) s.push_back(static_cast<char>(i * 37 % 256));
    return s;
  }();
};

TEST_F(ToolTest, EveryTableKeyRoundTripsAndMatchesTheLibrary) {
  const std::string in = writeFile("plain", payload);
  for (std::string_view name : TableKeys::names()) {
    const std::string key(name);
    const std::string enc = file(key + ".enc"), back = file(key + ".out");
    // Encrypts with the tool under a table key name, then the library must decrypt it with that
    // name's password.
    const ToolRun e = run({"encrypt", "--key", key, in, enc});
    ASSERT_EQ(e.exitCode, 0) << key << ": " << e.err;
    EXPECT_EQ(decryptInProcess(enc, TableKeys::get(name)), payload) << key;
    const ToolRun d = run({"decrypt", "--key", key, enc, back});
    ASSERT_EQ(d.exitCode, 0) << key << ": " << d.err;
    EXPECT_EQ(test::ReadFileBytes(back), payload) << key;
    // A successful decrypt writes nothing to standard error.
    EXPECT_EQ(d.err, "") << key;
  }
}

TEST_F(ToolTest, MachineKeyRoundTripsUnderThisMachinesKey) {
  // The installation's settings give the fallback GUID on machines without
  // a machine id; with one, the machine id wins.
  const std::string internal = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
  // The tool is expected to read internalGUID from home/DB/Local/Config, which is encrypted here
  // with ConfigKey.
  std::filesystem::create_directories(dir.path() / "home/DB/Local");
  EncryptTextToFile("{\"cDo\":0,\"username\":\"\xE8" "ern\xFD\",\"internalGUID\":\"" + internal + "\"}",
                    file("home/DB/Local/Config"), TableKeys::get("ConfigKey"));
  const std::string in = writeFile("plain", payload), enc = file("User"), back = file("User.out");

  const ToolRun e = run({"encrypt", "--key", "MachineKey", "--home", file("home"), in, enc});
  ASSERT_EQ(e.exitCode, 0) << e.err;
  // InitMachineKey(internal) in this process must give the same key the tool derived.
  EXPECT_EQ(decryptInProcess(enc, InitMachineKey(internal)), payload);
  const ToolRun d = run({"decrypt", "--key", "MachineKey", "--home", file("home"), enc, back});
  ASSERT_EQ(d.exitCode, 0) << d.err;
  EXPECT_EQ(test::ReadFileBytes(back), payload);
}

TEST_F(ToolTest, PasswordOptionAndStandardOutput) {
  const std::string in = writeFile("plain", payload), enc = file("enc");
  // --password takes the next argument; the --password=value form below is accepted too.
  ASSERT_EQ(run({"encrypt", "--password", "Tajne heslo", in, enc}).exitCode, 0);
  EXPECT_EQ(decryptInProcess(enc, "Tajne heslo"), payload);
  // An output path of - sends the plain text to standard output.
  const ToolRun d = run({"decrypt", "--password=Tajne heslo", enc, "-"});
  EXPECT_EQ(d.exitCode, 0) << d.err;
  EXPECT_EQ(d.out, payload);
}

// A password need not show in the process list: the first line of standard
// input, and only one way to give it.
TEST_F(ToolTest, PasswordFromStandardInput) {
  const std::string in = writeFile("plain", payload), enc = file("enc");
  // Only the first line is taken as the password, without its CR LF; the rest of the input is
  // ignored.
  const ToolRun e = run({"encrypt", "--password-stdin", in, enc}, writeFile("secret", "Tajne heslo\r\nrest"));
  ASSERT_EQ(e.exitCode, 0) << e.err;
  EXPECT_EQ(decryptInProcess(enc, "Tajne heslo"), payload);
  // Standard input is /dev/null here, so there is no password line, and the tool exits with 1.
  EXPECT_EQ(run({"decrypt", "--password-stdin", enc, file("back")}).exitCode, 1) << "empty input";
  // Asking for the password from standard input and also giving --password is a usage error, exit
  // code 2.
  EXPECT_EQ(run({"decrypt", "--password-stdin", "--password", "x", enc, file("back")}).exitCode, 2);
}

// The saved password is masked unless asked for.
TEST_F(ToolTest, ConfigShowMasksTheSavedPassword) {
  std::filesystem::create_directories(file("home/DB/Local"));
  EncryptTextToFile(R"({"username":"jana","password":"Tajne heslo"})", file("home/DB/Local/Config"),
                    TableKeys::get("ConfigKey"));
  const ToolRun masked = run({"config", "show", "--home", file("home")});
  ASSERT_EQ(masked.exitCode, 0) << masked.err;
  EXPECT_EQ(masked.out.find("Tajne heslo"), std::string::npos) << masked.out;
  // The masked value is printed as eight asterisks, in formatted JSON with a space after the
  // colon.
  EXPECT_NE(masked.out.find(R"("password": "********")"), std::string::npos) << masked.out;
  EXPECT_NE(masked.out.find(R"("username": "jana")"), std::string::npos) << masked.out;
  const ToolRun shown = run({"config", "show", "--home", file("home"), "--show-secrets"});
  // --show-secrets prints the stored password unmasked.
  EXPECT_NE(shown.out.find(R"("password": "Tajne heslo")"), std::string::npos) << shown.out;
}

TEST_F(ToolTest, WrongKeyIsStreamDecryptionErrorAndLeavesNoOutput) {
  const std::string in = writeFile("plain", payload), enc = file("enc"), out = file("out");
  ASSERT_EQ(run({"encrypt", "--key", "ProductKey", in, enc}).exitCode, 0);
  // Both a different table key and a literal password equal to a key's name must fail, so
  // --password text is not taken as a key name.
  for (const std::vector<std::string>& key : {std::vector<std::string>{"--key", "BarcodeKey"},
                                              std::vector<std::string>{"--password", "ProductKey"}}) {
    const ToolRun d = run({"decrypt", key[0], key[1], enc, out});
    EXPECT_NE(d.exitCode, 0);
    // The error is exactly this one line, and no output file may be left, not even a partial one.
    EXPECT_EQ(d.err, "Stream Decryption Error!\n");
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST_F(ToolTest, BadUseAndBadFilesGiveOneErrorLineAndNonZeroExit) {
  const std::string in = writeFile("plain", payload), enc = file("enc");
  ASSERT_EQ(run({"encrypt", "--key", "ProductKey", in, enc}).exitCode, 0);
  // Ten bytes, expected to be refused as too short to be an encrypted file.
  const std::string shortFile = writeFile("short", "0123456789");
  // Each case names text that must appear in the single error line, such as the rejected name,
  // option or path.
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {"unknown key name", {"decrypt", "--key", "ProduktKey", enc, "-"}, "ProduktKey"},
      {"missing input", {"decrypt", "--key", "ProductKey", file("absent"), "-"}, "absent"},
      {"short input", {"decrypt", "--key", "ProductKey", shortFile, "-"}, "too short"},
      {"key and password", {"decrypt", "--key", "ProductKey", "--password", "x", enc, "-"}, "--key"},
      {"no key", {"decrypt", enc, "-"}, "--key"},
      {"missing OUT", {"decrypt", "--key", "ProductKey", enc}, "OUT"},
      {"unknown option", {"decrypt", "--key", "ProductKey", "--force", enc, "-"}, "--force"},
      {"unknown command", {"decipher", enc}, "decipher"},
      {"no command", {}, "command"},
      {"missing key file", {"--keys", file("nokeys.json"), "decrypt", "--key", "ProductKey", enc, "-"}, "nokeys.json"},
  };
  for (const auto& c : cases) {
    const ToolRun r = run(c.args);
    EXPECT_NE(r.exitCode, 0) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    // Exactly one newline means a single error line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.name << ": " << r.err;
  }
}

TEST_F(ToolTest, KeysOptionPicksTheKeyFile) {
  const std::string in = writeFile("plain", payload), enc = file("enc");
  // --keys is given before the command, as a global option.
  const ToolRun e = run({"--keys", TONVEL_KEYS_FILE, "encrypt", "--key", "ConfigKey", in, enc});
  ASSERT_EQ(e.exitCode, 0) << e.err;
  EXPECT_EQ(decryptInProcess(enc, TableKeys::get("ConfigKey")), payload);
}

TEST_F(ToolTest, HelpDocumentsTheCommands) {
  const ToolRun h = run({"--help"});
  EXPECT_EQ(h.exitCode, 0);
  // The general help must name both commands, the key options and the MachineKey name.
  for (const char* word : {"encrypt", "decrypt", "--key", "--password", "--keys", "MachineKey"})
    EXPECT_NE(h.out.find(word), std::string::npos) << word;
  const ToolRun c = run({"decrypt", "--help"});
  EXPECT_EQ(c.exitCode, 0);
  // A command's own help mentions the wrong-key error.
  EXPECT_NE(c.out.find("Stream Decryption"), std::string::npos);
}

} // namespace
} // namespace tonvel
