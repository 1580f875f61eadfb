/*
 * Loads the table passwords and salt from a JSON key file and serves them process-wide. The file
 * holds a 256-character salt, eight 64-character pieces stored with their letters rotated, and
 * four piece numbers for each known password name. Each password is the concatenation of those
 * pieces after rotating them back. The loaded set is shared through a shared_ptr under a mutex:
 * the first lookup loads it from the default path, BuildTableKeys may replace it, and earlier
 * holders keep the old set.
 */
#include "crypto/TableKeys.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace tonvel {

namespace Internal {
namespace {

constexpr std::size_t SaltLength = 256;
constexpr std::size_t PieceCount = 8;
constexpr std::size_t PieceLength = 64;
constexpr std::size_t PiecesPerPassword = 4;

// Wiped when replaced and at exit, so the keys do not linger in freed memory.
struct KeySet {
  std::string salt;
  std::map<std::string, std::string, std::less<>> passwords;
  // Runs when the last shared_ptr holder lets go, so a replaced set is wiped only once no caller
  // still reads it.
  ~KeySet() {
    OPENSSL_cleanse(salt.data(), salt.size());
    for (auto& [name, pw] : passwords) OPENSSL_cleanse(pw.data(), pw.size());
  }
};

std::mutex keysMutex;
std::shared_ptr<const KeySet> currentKeys;

// Tests ASCII ranges only, independent of the locale.
bool isAlnum(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw std::runtime_error("Key file " + path + ": " + what);
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, "cannot be opened");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) fail(path, "cannot be read");
  return ss.str();
}

// Checks type, exact length and characters. E.g. a 63-character piece fails with its number in the
// message.
std::string alnumString(const nlohmann::json& v, std::size_t length, const std::string& path,
                        const std::string& what) {
  if (!v.is_string()) fail(path, what + " is not a string");
  const auto& s = v.get_ref<const std::string&>();
  if (s.size() != length || !isAlnum(s))
    fail(path, what + " must be " + std::to_string(length) + " letters and digits");
  return s;
}

std::shared_ptr<const KeySet> load(const std::string& path) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(readText(path));
  } catch (const nlohmann::json::exception& e) {
    fail(path, std::string("is not valid JSON: ") + e.what());
  }
  if (!doc.is_object()) fail(path, "is not a JSON object");
  for (const char* member : {"salt", "pieces", "passwords"})
    if (!doc.contains(member)) fail(path, std::string("has no \"") + member + "\"");

  auto keys = std::make_shared<KeySet>();
  keys->salt = alnumString(doc["salt"], SaltLength, path, "\"salt\"");

  const auto& pieces = doc["pieces"];
  if (!pieces.is_array() || pieces.size() != PieceCount)
    fail(path, "\"pieces\" must be an array of " + std::to_string(PieceCount) + " strings");
  std::vector<std::string> plain;
  for (std::size_t i = 0; i < PieceCount; ++i)
    plain.push_back(RotateLetters(
        alnumString(pieces[i], PieceLength, path, "piece " + std::to_string(i + 1))));

  const auto& passwords = doc["passwords"];
  if (!passwords.is_object()) fail(path, "\"passwords\" is not an object");
  // Unknown names are refused before the known ones are checked, so a misspelt name is reported as
  // unknown, not as missing.
  for (const auto& [name, list] : passwords.items())
    if (!TableKeys::isName(name)) fail(path, "unknown password name \"" + name + "\"");
  for (std::string_view name : TableKeys::names()) {
    const std::string n(name);
    if (!passwords.contains(n)) fail(path, "password \"" + n + "\" is missing");
    const auto& list = passwords[n];
    if (!list.is_array() || list.size() != PiecesPerPassword)
      fail(path, "password \"" + n + "\" must list four piece numbers");
    std::string pw;
    for (const auto& number : list) {
      // Checked as a signed value first, so a negative or oversized number is rejected before the
      // unsigned read below.
      if (!number.is_number_integer() || number.get<long long>() < 1 ||
          number.get<long long>() > static_cast<long long>(PieceCount))
        fail(path, "password \"" + n + "\" names a piece outside 1 to " + std::to_string(PieceCount));
      // A number may repeat. E.g. [3, 1, 1, 8] gives piece 3, piece 1 twice, then piece 8, for 256
      // characters.
      pw += plain[number.get<std::size_t>() - 1];
    }
    keys->passwords.emplace(n, std::move(pw));
  }
  // Only the assembled passwords are kept; the rotated-back pieces are wiped.
  for (auto& p : plain) OPENSSL_cleanse(p.data(), p.size());
  return keys;
}

// The file is read outside the lock. Concurrent first calls may each load it, and each returns
// whatever set is current after its own load is installed. A failed load throws and installs
// nothing, so the next call tries again.
std::shared_ptr<const KeySet> keys() {
  {
    std::lock_guard lock(keysMutex);
    if (currentKeys) return currentKeys;
  }
  BuildTableKeys();
  std::lock_guard lock(keysMutex);
  return currentKeys;
}

} // namespace
} // namespace Internal

// Swaps letter case and shifts by 13, so applying it twice gives the text back. E.g. 'A' becomes
// 'n' and 'z' becomes 'M'; digits stay as they are.
std::string RotateLetters(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>('a' + (c - 'A' + 13) % 26);
    else if (c >= 'a' && c <= 'z')
      c = static_cast<char>('A' + (c - 'a' + 13) % 26);
  }
  return out;
}

bool TableKeys::isName(std::string_view name) {
  const auto all = names();
  return std::find(all.begin(), all.end(), name) != all.end();
}

std::string TableKeys::get(std::string_view name) {
  if (!isName(name)) throw std::invalid_argument("Unknown table key name: " + std::string(name));
  const auto k = Internal::keys();
  // find always succeeds here: isName passed, and load refuses any file lacking a name from
  // names().
  return k->passwords.find(name)->second;
}

std::string TableKeys::salt() { return Internal::keys()->salt; }

std::string TableKeys::defaultPath() {
  // A non-empty environment setting takes precedence over every other place.
  if (const char* env = std::getenv("TONVEL_KEYS"); env && *env) return env;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without the executable's path, the name is resolved relative to the current folder.
  if (ec) return "table-keys.json";
  const auto beside = exe.parent_path() / "table-keys.json";
  // An installed program keeps it with the system's configuration.
  const char* installed = "/etc/tonvel/table-keys.json";
  // The file beside the executable is preferred. The system copy is used only when that one is
  // absent.
  if (!std::filesystem::exists(beside, ec) && std::filesystem::exists(installed, ec)) return installed;
  return beside.string();
}

void BuildTableKeys(const std::string& path) {
  const std::string file = path.empty() ? TableKeys::defaultPath() : path;
  auto loaded = Internal::load(file);
  std::lock_guard lock(Internal::keysMutex);
  // Swapped in under the lock only after a successful load, so a bad file leaves the previous keys
  // in use.
  Internal::currentKeys = std::move(loaded);
}

std::string tableKey(std::string_view name) { return TableKeys::get(name); }
std::string streamSalt() { return TableKeys::salt(); }

} // namespace tonvel
