#include "common/DailyLog.h"

#include "common/AppPaths.h"
#include "common/LogText.h"
#include "common/TextTrim.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace tonvel {

namespace {

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void appendEntry(const std::string& dir, const std::string& fileName, const std::string& entry) {
  std::error_code ec;
  // The log may quote the user's data: folder and files are the user's alone.
  if (std::filesystem::create_directories(dir, ec))
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
  if (ec) return;
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path += fileName;
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  writeAll(fd, entry);
  ::close(fd);
}

} // namespace

std::mutex& LogLock() noexcept {
  static std::mutex lock;
  return lock;
}

void WriteLog(bool isError, std::string_view message, std::string_view detail) noexcept {
  DateTime now;
  try {
    now = DateTime::now();
  } catch (...) {
    return;
  }
  WriteLog(now, isError, message, detail);
}

void WriteLog(DateTime now, bool isError, std::string_view message, std::string_view detail) noexcept {
  std::unique_lock<std::mutex> guard(LogLock(), std::try_to_lock);
  if (!guard.owns_lock()) return;
  try {
    const std::string& dir = Paths().LogDir;
    if (dir.empty()) return;
    std::string_view trimmed = TrimView(detail);
    std::string entry = now.format("dd.mm.yyyy-hh:mm:ss");
    entry += ' ';
    entry += isError ? "ERROR >> " : "INFO >> ";
    // Messages quote servers and files: one line of valid UTF-8 whatever they hold.
    entry += LogSafeText(message);
    if (!trimmed.empty()) {
      entry += " >> ";
      entry += LogSafeText(trimmed);
    }
    // The entry's own line break and the empty line that separates entries.
    entry += "\r\n\r\n";
    appendEntry(dir, now.format("yyyy-mm-dd") + ".txt", entry);
  } catch (...) {
    // The log must never disturb the program.
  }
}

} // namespace tonvel
