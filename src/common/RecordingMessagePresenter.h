#pragma once
// A presenter for tests: records every message with all its texts and
// answers from a script.
//
// Throws: last() throws std::out_of_range when nothing was recorded.

#include "common/MessagePresenter.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace tonvel {

// For tests: keeps every message and answers from a script.
class RecordingMessagePresenter final : public MessagePresenter {
public:
  int present(const DialogMessage& message) override;

  // Answers used in order, one per message; when the queue is empty the
  // default answer is used, and without one the affirmative answer of the
  // button set (1 for OK, 6 for Yes/No).
  void queueAnswer(int result);
  void setDefaultAnswer(std::optional<int> result);

  // Runs as each message is shown (outside the lock), so a test can look
  // at the program's state at that moment.
  void setOnPresent(std::function<void(const DialogMessage&)> onPresent);

  std::vector<DialogMessage> messages() const;
  size_t count() const;
  // The last message; throws std::out_of_range when none was shown.
  DialogMessage last() const;
  void clear();

private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::optional<int> defaultAnswer_;
  std::function<void(const DialogMessage&)> onPresent_;
  std::vector<DialogMessage> messages_;
};

} // namespace tonvel
