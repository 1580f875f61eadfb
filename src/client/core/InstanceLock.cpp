#include "client/core/InstanceLock.h"

#include "common/AppPaths.h"
#include "common/MessageDialog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tonvel {

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::acquire(const std::string& fileName) {
  // A read-only leftover is made writable first, as a stale lock file may be.
  struct stat st {};
  if (::stat(fileName.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
    ::chmod(fileName.c_str(), st.st_mode | S_IWUSR | S_IRUSR);

  int fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    ShowErrorDialog("Nelze vytvořit zámek aplikace!", "Restartujte počítač a zkuste spustit aplikaci znovu.",
                    "Restart pomůže vyřešit problém s uzamčeným souborem.", "");
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    ShowErrorDialog("Aplikace je již spuštěna!", "Není povoleno vícenásobné spouštění aplikace.",
                    "Přepněte se do běžící aplikace nebo restartujte počítač.", "");
    return false;
  }
  if (::ftruncate(fd, 0) != 0) {
    // The content is irrelevant; the lock is what counts.
  }
  fd_ = fd;
  return true;
}

bool AcquireInstanceLock() {
  static InstanceLock lock;  // kept until the process ends
  return lock.held() || lock.acquire(Paths().AppLockFile);
}

} // namespace tonvel
