/*
 * Reads the password for a run started from the command line. CommandLinePassword takes the first
 * source that gives one, in a fixed order. ReadPasswordFile inspects the file it actually opened
 * (type, owner, permissions, size) before reading its first line. Every rejection goes through
 * refuse, which throws with the quoted path, and Descriptor closes the file on each of those
 * throws.
 */
#include "client/core/PasswordSources.h"

#include "common/DailyLog.h"
#include "common/TonvelError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tonvel {

namespace {

// Longer than any password; a larger file is not a password file.
constexpr std::size_t MaxPasswordFileSize = 4096;

// Every check ends here, so each message starts with the quoted path; being noreturn, the checks
// need no else branches.
[[noreturn]] void refuse(const std::string& path, const std::string& why) {
  throw TonvelError("Soubor s heslem \"" + path + "\" nelze použít: " + why);
}

std::string modeText(mode_t mode) {
  char text[8];
  // Only the 12 permission bits, as four octal digits: a regular file with st_mode 0100644 gives
  // "0644".
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Owns one descriptor and closes it on scope exit, so each refuse thrown after the open still
// closes the file; a failed open (negative fd) is held and never closed.
class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

} // namespace

std::string ReadPasswordFile(const std::string& path, bool ownFileOnly) {
  // The checks look at the file that was opened, not at a name someone
  // could point elsewhere in between.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) refuse(path, std::string("nelze ho otevřít (") + std::strerror(errno) + ").");
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) refuse(path, std::string("nelze ho prověřit (") + std::strerror(errno) + ").");
  if (!S_ISREG(info.st_mode)) refuse(path, "není to obyčejný soubor.");
  if (ownFileOnly && info.st_uid != ::geteuid()) refuse(path, "nepatří uživateli, pod kterým program běží.");
  // With ownFileOnly any group or other bit is refused (0640 fails). Without it, group read is
  // allowed but group write and any access by others are not (0640 passes, 0660 and 0604 fail).
  const mode_t forbidden = ownFileOnly ? (S_IRWXG | S_IRWXO) : (S_IWGRP | S_IRWXO);
  if (info.st_mode & forbidden)
    refuse(path, "mohou ho číst nebo měnit i jiní uživatelé (práva " + modeText(info.st_mode) +
                     "); nastavte mu práva 0600.");
  // The size from fstat is only a first check, since the file can grow before the read; the loop
  // below checks again.
  if (static_cast<std::size_t>(info.st_size) > MaxPasswordFileSize) refuse(path, "je příliš velký.");

  // One byte more than the limit: if the loop fills the buffer, the file is longer than 4096 bytes
  // and the check after the loop refuses it.
  std::string text(MaxPasswordFileSize + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) refuse(path, std::string("nelze ho přečíst (") + std::strerror(errno) + ").");
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > MaxPasswordFileSize) refuse(path, "je příliš velký.");
  text.resize(got);
  // Keeps the text before the first newline; without one, find gives npos and min keeps all of it.
  // "secret\r\nrest" becomes "secret\r", and the next line removes the carriage return.
  text.resize(std::min(text.find('\n'), text.size()));
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.empty()) refuse(path, "je prázdný.");
  return text;
}

std::string CommandLinePassword(const CommandLine& args) {
  // Read first, so that it leaves the environment whichever source wins.
  std::string fromEnvironment;
  if (const char* env = std::getenv("TONVEL_PASSWORD")) {
    fromEnvironment = env;
    ::unsetenv("TONVEL_PASSWORD");
  }
  // Password= wins over every other source, but the environment variable has already been removed
  // above.
  if (std::string password = args.value("Password"); !password.empty()) {
    WriteLog(true, "Upozornění: heslo zadané přepínačem Password= vidí v seznamu procesů každý uživatel počítače; "
                   "použijte raději proměnnou TONVEL_PASSWORD, přepínač PasswordFile= nebo pověření služby.");
    return password;
  }
  if (std::string file = args.value("PasswordFile"); !file.empty()) return ReadPasswordFile(file);
  if (!fromEnvironment.empty()) return fromEnvironment;
  if (const char* folder = std::getenv("CREDENTIALS_DIRECTORY"); folder && *folder) {
    const std::string credential = (std::filesystem::path(folder) / PasswordCredentialName).string();
    std::error_code ec;
    // A missing credential means no password (an empty result). One that exists is read without
    // the owner rule, since it comes from the service manager.
    if (std::filesystem::exists(credential, ec)) return ReadPasswordFile(credential, false);
  }
  return {};
}

} // namespace tonvel
