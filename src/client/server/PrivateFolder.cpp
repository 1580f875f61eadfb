#include "client/server/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <system_error>

namespace tonvel {

namespace {

[[noreturn]] void fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::system_category().message(error));
}

std::string randomSuffix() {
  static constexpr char digits[] = "0123456789abcdef";
  std::random_device rd;
  std::string s;
  for (int i = 0; i < 12; ++i) s += digits[rd() % 16];
  return s;
}

} // namespace

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

PrivateFolder::PrivateFolder(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
  const std::string what = "Složka " + path_;
  if (::mkdir(path_.c_str(), 0700) != 0 && errno != EEXIST) fail(what, errno);
  dir_ = UniqueFd(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir_.valid()) fail(what, errno);
  struct stat st {};
  if (::fstat(dir_.get(), &st) != 0) fail(what, errno);
  if (st.st_uid != ::geteuid())
    throw std::runtime_error(what + " patří jinému uživateli, proto nebude použita.");
  if ((st.st_mode & 077) != 0 && ::fchmod(dir_.get(), 0700) != 0) fail(what, errno);
  path_ += '/';
}

UniqueFd PrivateFolder::writeFile(const std::string& name, std::span<const std::uint8_t> bytes, unsigned mode) const {
  const std::string what = "Soubor " + path_ + name;
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    throw std::runtime_error(what + ": neplatný název");
  const std::string temp = "." + name + "." + randomSuffix();
  UniqueFd out(::openat(dir_.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out.valid()) fail(what, errno);
  auto discard = [&](int error) {
    ::unlinkat(dir_.get(), temp.c_str(), 0);
    fail(what, error);
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(out.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      discard(errno);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fchmod(out.get(), static_cast<mode_t>(mode & 0700)) != 0 || ::fsync(out.get()) != 0) discard(errno);
  // A second, read-only description of the same file: a program cannot be
  // started from a file that is still open for writing.
  const std::string self = "/proc/self/fd/" + std::to_string(out.get());
  UniqueFd reader(::open(self.c_str(), O_RDONLY | O_CLOEXEC));
  if (!reader.valid()) discard(errno);
  out = UniqueFd();
  if (::renameat(dir_.get(), temp.c_str(), dir_.get(), name.c_str()) != 0) discard(errno);
  ::fsync(dir_.get());
  return reader;
}

} // namespace tonvel
