#pragma once
// Where a blocking server call runs. Batch mode and tests run it in place;
// the windows run it on a worker thread and keep painting while they wait,
// so the data module still sees one call that returns when the answer is in.
//
// Throws: run() must not throw; the work it is given catches its own errors.

#include <functional>

namespace tonvel {

class RequestRunner {
public:
  virtual ~RequestRunner() = default;
  // Runs `work` to its end and returns only then.
  virtual void run(const std::function<void()>& work) = 0;
};

class InlineRequestRunner final : public RequestRunner {
public:
  void run(const std::function<void()>& work) override { work(); }
};

} // namespace tonvel
