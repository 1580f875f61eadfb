#pragma once
// A launcher for tests: remembers what it was asked to open and answers
// with a set result.
//
// Throws: nothing but std::bad_alloc.

#include "common/Launcher.h"

#include <mutex>
#include <vector>

namespace tonvel {

class RecordingLauncher final : public Launcher {
public:
  bool open(const std::string& pathOrUrl, std::string& errorText) override {
    std::lock_guard<std::mutex> guard(mutex_);
    opened_.push_back(pathOrUrl);
    errorText = succeed_ ? std::string() : error_;
    return succeed_;
  }
  // Later calls fail with `errorText` (or succeed again with fail(false, {})).
  void fail(bool on, std::string errorText) {
    std::lock_guard<std::mutex> guard(mutex_);
    succeed_ = !on;
    error_ = std::move(errorText);
  }
  std::vector<std::string> opened() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return opened_;
  }

private:
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
  bool succeed_ = true;
  std::string error_;
};

} // namespace tonvel
