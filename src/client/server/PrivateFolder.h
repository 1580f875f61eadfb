#pragma once
// A folder only this user can reach: created 0700, refused when it is a
// symbolic link or belongs to someone else, and held open, so files are
// created inside the very folder that was checked (never through a path
// another user could redirect in the meantime).
//
// Throws: the constructor and the file operations throw std::runtime_error
// naming the folder or file and the system's reason.

#include <cstdint>
#include <span>
#include <string>

namespace tonvel {

// An open file descriptor, closed with its owner.
class UniqueFd {
public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const noexcept { return fd_; }
  bool valid() const noexcept { return fd_ >= 0; }
  int release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

private:
  int fd_ = -1;
};

class PrivateFolder {
public:
  // Creates `path` (its parent must exist) with mode 0700 when missing;
  // an existing folder of this user with wider permissions is narrowed.
  explicit PrivateFolder(std::string path);

  // The folder's path, ending in '/'.
  const std::string& path() const noexcept { return path_; }

  // Writes `bytes` as `name` (a plain base name) through a temporary file
  // and a rename, with `mode`; replaces a file of that name. Returns a
  // read-only descriptor of exactly the file written.
  UniqueFd writeFile(const std::string& name, std::span<const std::uint8_t> bytes, unsigned mode) const;

private:
  std::string path_;
  UniqueFd dir_;
};

} // namespace tonvel
