/*
 * Holds the process-wide batch flag and the installed presenter, and routes each message to one of
 * them. The presenter sits in a mutex-guarded shared_ptr; readers copy it out under the lock and
 * call it after the lock is released, so a presenter replaced on another thread stays alive until
 * its present returns, and a presenter may itself install another without deadlock. The Show
 * wrappers only fix the DialogKind.
 */
#include "common/MessageDialog.h"

#include "common/BatchMessagePresenter.h"

#include <atomic>
#include <mutex>

namespace tonvel {

namespace {

std::atomic<bool> batchMode{false};

// Function-local statics are built on first use, so calls made while other files are still being
// statically initialized find them ready.
std::mutex& presenterMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<MessagePresenter>& presenterSlot() {
  static std::shared_ptr<MessagePresenter> presenter;
  return presenter;
}

} // namespace

void SetBatchMode(bool on) noexcept { batchMode.store(on); }
bool BatchMode() noexcept { return batchMode.load(); }

void SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter) {
  std::lock_guard<std::mutex> guard(presenterMutex());
  presenterSlot() = std::move(presenter);
}

std::shared_ptr<MessagePresenter> CurrentMessagePresenter() {
  std::lock_guard<std::mutex> guard(presenterMutex());
  return presenterSlot();
}

ScopedMessagePresenter::ScopedMessagePresenter(std::shared_ptr<MessagePresenter> presenter)
    : previous_(CurrentMessagePresenter()) {
  SetMessagePresenter(std::move(presenter));
}

// Restores whatever was current at construction, so nested scopes must end in reverse order for
// the outermost presenter to come back.
ScopedMessagePresenter::~ScopedMessagePresenter() { SetMessagePresenter(std::move(previous_)); }

int ShowMessageDialog(DialogKind kind, std::string_view instruction, std::string_view content,
                      std::string_view detail, std::string_view footer, DialogButtons buttons) {
  DialogMessage message = DialogMessage::make(kind, instruction, content, detail, footer, buttons);
  BatchMessagePresenter batch;
  // Batch mode is tested before the presenter, so an installed presenter is bypassed while the
  // flag is on.
  if (BatchMode()) return batch.present(message);
  if (auto presenter = CurrentMessagePresenter()) return presenter->present(message);
  // Nobody to show it to: keep it in the log, but answer nothing, since no
  // one saw the question.
  batch.present(message);
  return 0;
}

int ShowWarningDialog(std::string_view instruction, std::string_view content,
                      std::string_view detail, std::string_view footer, DialogButtons buttons) {
  return ShowMessageDialog(DialogKind::Warning, instruction, content, detail, footer, buttons);
}

int ShowErrorDialog(std::string_view instruction, std::string_view content, std::string_view detail,
                    std::string_view footer, DialogButtons buttons) {
  return ShowMessageDialog(DialogKind::Error, instruction, content, detail, footer, buttons);
}

int ShowInfoDialog(std::string_view instruction, std::string_view content, std::string_view detail,
                   std::string_view footer, DialogButtons buttons) {
  return ShowMessageDialog(DialogKind::Info, instruction, content, detail, footer, buttons);
}

int ShowQuestionDialog(std::string_view instruction, std::string_view content,
                       std::string_view detail, std::string_view footer, DialogButtons buttons) {
  return ShowMessageDialog(DialogKind::Question, instruction, content, detail, footer, buttons);
}

} // namespace tonvel
