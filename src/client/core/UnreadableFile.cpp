/*
 * Renames an existing file or symlink (checked without following it) to a timestamped name and
 * logs the move or its failure; any error or exception gives an empty string.
 */
#include "client/core/UnreadableFile.h"

#include "common/DailyLog.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tonvel {

std::string SetAsideUnreadable(const std::string& fileName, std::string_view reason, DateTime now) noexcept {
  namespace fs = std::filesystem;
  try {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(fileName, ec))) return {};
    const std::string base = fileName + ".unreadable-" + now.format("yyyymmdd-hhnnss");
    std::string aside = base;
    // If the name is taken, "-2", "-3" and so on are appended until a free name is found.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(fileName, aside, ec);
    if (ec) {
      WriteLog(true, "Soubor nelze přečíst ani odložit: " + fileName, std::string(reason) + "; " + ec.message());
      return {};
    }
    WriteLog(true, "Soubor nelze přečíst, byl odložen jako " + aside, reason);
    return aside;
  } catch (const std::exception&) {
    return {};
  }
}

} // namespace tonvel
