/*
 * Collects machine facts with POSIX calls. The user comes from the password database for the
 * effective uid, with USER and then LOGNAME as fallback. Also gathered are the host name, the
 * kernel release numbers, and the locale from LC_ALL or LANG mapped through a fixed table.
 * FillSystemInfo writes only these fields and leaves the display fields untouched.
 */
#include "common/SystemFacts.h"

#include "common/Utf8.h"

#include <limits.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <vector>

namespace tonvel {

namespace {

constexpr size_t NameLimit = 256;

std::string limited(std::string_view text) { return std::string(Utf8Prefix(text, NameLimit)); }

std::string currentUserName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_name)
    return result->pw_name;
  for (const char* var : {"USER", "LOGNAME"})
    if (const char* v = std::getenv(var)) return v;
  return {};
}

std::string currentHostName() {
  // The zeroed buffer and a length one short keep the name terminated even when gethostname
  // truncates it.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// "6.1.0-18-amd64" -> 6, 1, 0; missing parts stay 0.
void parseKernelRelease(std::string_view release, SystemFacts& facts) {
  int32_t* parts[] = {&facts.kernelMajor, &facts.kernelMinor, &facts.kernelBuild};
  const char* p = release.data();
  const char* end = p + release.size();
  // Trace of "6.1.0-18-amd64": the loop reads 6, then 1 after the dot, then 0, and the '-' that
  // follows ends it. A part that is not a number is set to 0 and stops parsing, keeping the
  // earlier parts.
  for (int32_t* part : parts) {
    auto [next, ec] = std::from_chars(p, end, *part);
    if (ec != std::errc()) {
      *part = 0;
      break;
    }
    if (next == end || *next != '.') break;
    p = next + 1;
  }
}

std::string localeFromEnvironment() {
  // LC_ALL wins over LANG, and an empty value counts as unset.
  for (const char* var : {"LC_ALL", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return {};
}

} // namespace

int32_t LocaleIdOf(std::string_view localeName) noexcept {
  // Language and country only: "cs_CZ.UTF-8@euro" -> "cs_CZ".
  std::string_view key = localeName.substr(0, localeName.find_first_of(".@"));
  struct Entry {
    std::string_view name;
    int32_t id;
  };
  static constexpr Entry table[] = {
      {"cs_CZ", 1029}, {"sk_SK", 1051}, {"en_US", 1033}, {"en_GB", 2057}, {"de_DE", 1031},
      {"de_AT", 3079}, {"pl_PL", 1045}, {"hu_HU", 1038}, {"uk_UA", 1058}, {"ru_RU", 1049},
  };
  // The key must match exactly, including case, so "cs_cz" gives 0.
  for (const Entry& e : table)
    if (e.name == key) return e.id;
  return 0;
}

void FillSystemInfo(SystemFacts& facts) {
  facts.userName = limited(currentUserName());
  facts.hostName = limited(currentHostName());
  utsname un{};
  if (uname(&un) == 0) parseKernelRelease(un.release, facts);
  facts.localeName = localeFromEnvironment();
  facts.localeId = LocaleIdOf(facts.localeName);
  facts.elevated = geteuid() == 0;
}

} // namespace tonvel
