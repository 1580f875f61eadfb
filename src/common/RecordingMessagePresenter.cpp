/*
 * A test double that records each presented message and answers from a queue, then from a settable
 * default, then with the affirmative button. One mutex guards all state, and present() runs the
 * optional callback before it records the message.
 */
#include "common/RecordingMessagePresenter.h"

#include <stdexcept>

namespace tonvel {

int RecordingMessagePresenter::present(const DialogMessage& message) {
  std::function<void(const DialogMessage&)> onPresent;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The callback is copied under the lock and called after the lock is released, so it may call
    // count() or messages() without deadlocking. At that moment it sees the state before this
    // message is recorded.
    onPresent = onPresent_;
  }
  if (onPresent) onPresent(message);
  std::lock_guard<std::mutex> guard(mutex_);
  messages_.push_back(message);
  if (!answers_.empty()) {
    int result = answers_.front();
    answers_.pop_front();
    return result;
  }
  if (defaultAnswer_) return *defaultAnswer_;
  return message.buttons == DialogButtons::Ok ? DialogResultOk : DialogResultYes;
}

void RecordingMessagePresenter::queueAnswer(int result) {
  std::lock_guard<std::mutex> guard(mutex_);
  answers_.push_back(result);
}

void RecordingMessagePresenter::setOnPresent(std::function<void(const DialogMessage&)> onPresent) {
  std::lock_guard<std::mutex> guard(mutex_);
  onPresent_ = std::move(onPresent);
}

void RecordingMessagePresenter::setDefaultAnswer(std::optional<int> result) {
  std::lock_guard<std::mutex> guard(mutex_);
  defaultAnswer_ = result;
}

std::vector<DialogMessage> RecordingMessagePresenter::messages() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return messages_;
}

size_t RecordingMessagePresenter::count() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return messages_.size();
}

DialogMessage RecordingMessagePresenter::last() const {
  std::lock_guard<std::mutex> guard(mutex_);
  if (messages_.empty()) throw std::out_of_range("no message was shown");
  return messages_.back();
}

// The default answer and the callback stay in place.
void RecordingMessagePresenter::clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  messages_.clear();
  answers_.clear();
}

} // namespace tonvel
