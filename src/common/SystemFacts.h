#pragma once
// What the client tells the server about the machine it runs on, read once
// at start-up: the user and host names, the kernel version, the locale,
// whether the program runs as root, and (filled later by the GUI, 0 until
// then and in batch mode) the theme state and the screen geometry.
//
// Throws: nothing but std::bad_alloc.

#include <cstdint>
#include <string>
#include <string_view>

namespace tonvel {

struct SystemFacts {
  std::string userName;   // at most 256 characters
  std::string hostName;   // at most 256 characters
  int32_t kernelMajor = 0, kernelMinor = 0, kernelBuild = 0;  // "6.1.0-18-amd64" gives 6, 1, 0
  std::string localeName;  // "cs_CZ.UTF-8"; empty when none is set
  int32_t localeId = 0;    // Windows locale number of the language and country, 0 when unknown
  bool elevated = false;   // effective user is root
  // -1 no theming, 0 themes inactive, 1 active but not applied, 2 applied.
  int32_t themeState = 0;
  int32_t dotsPerInch = 0;
  int32_t monitorNum = 0;
  int32_t workAreaWidth = 0, workAreaHeight = 0;
  int32_t monitorWidth = 0, monitorHeight = 0;
};

// Fills every field this process can learn without a display.
void FillSystemInfo(SystemFacts& facts);

// Windows locale number for a locale name ("cs_CZ.UTF-8" gives 1029,
// "sk_SK" 1051); 0 for names not in the table.
int32_t LocaleIdOf(std::string_view localeName) noexcept;

} // namespace tonvel
