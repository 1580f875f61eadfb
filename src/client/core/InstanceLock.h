#pragma once
// The single-instance lock: an exclusive advisory lock on AppLock.dat held
// for the life of the process. A file left by a crashed instance is simply
// locked again.
//
// Throws: nothing; failures are shown as dialogs and reported by the result.

#include <string>

namespace tonvel {

class InstanceLock {
public:
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Takes the lock on `fileName`; on failure shows the error dialog and
  // returns false.
  bool acquire(const std::string& fileName);
  bool held() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

// Takes the process-wide lock on Paths().AppLockFile.
bool AcquireInstanceLock();

} // namespace tonvel
