#pragma once
// The one convention for every message the program shows: a dialog with
// the caption "Hlášení", a bold instruction, a content line, a collapsible
// detail ("Zobrazit detail" / "Skrýt detail"), a footer line naming the
// operation ("Reakce na událost: " + footer, absent when the footer is
// blank) and OK or Yes/No buttons. The result is a standard dialog code:
// 1 OK, 6 Yes, 7 No.
//
// The core never shows anything itself: ShowMessageDialog hands a
// DialogMessage to a MessagePresenter. The GUI installs a presenter that
// shows a real dialog (with the default message beep); tests install
// RecordingMessagePresenter. In batch mode (SetBatchMode(true)) the message
// goes to the daily log instead and the question is answered on the user's
// behalf, whatever presenter is installed.
//
// Throws: ShowMessageDialog lets through what the presenter throws (the
// batch and recording presenters throw nothing but std::bad_alloc).

#include "common/MessagePresenter.h"

#include <memory>
#include <string_view>

namespace tonvel {

// Batch mode of the whole process (the command-line switch "Batch").
void SetBatchMode(bool on) noexcept;
bool BatchMode() noexcept;

// The presenter used outside batch mode; nullptr restores the fallback,
// which writes the message to the log like batch mode but answers 0, since
// nobody saw it.
void SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter);
std::shared_ptr<MessagePresenter> CurrentMessagePresenter();

// Installs a presenter for the lifetime of the object and restores the
// previous one afterwards (tests).
class ScopedMessagePresenter {
public:
  explicit ScopedMessagePresenter(std::shared_ptr<MessagePresenter> presenter);
  ~ScopedMessagePresenter();
  ScopedMessagePresenter(const ScopedMessagePresenter&) = delete;
  ScopedMessagePresenter& operator=(const ScopedMessagePresenter&) = delete;

private:
  std::shared_ptr<MessagePresenter> previous_;
};

int ShowMessageDialog(DialogKind kind, std::string_view instruction, std::string_view content = {},
                      std::string_view detail = {}, std::string_view footer = {},
                      DialogButtons buttons = DialogButtons::Ok);
int ShowWarningDialog(std::string_view instruction, std::string_view content = {},
                      std::string_view detail = {}, std::string_view footer = {},
                      DialogButtons buttons = DialogButtons::Ok);
int ShowErrorDialog(std::string_view instruction, std::string_view content = {},
                    std::string_view detail = {}, std::string_view footer = {},
                    DialogButtons buttons = DialogButtons::Ok);
int ShowInfoDialog(std::string_view instruction, std::string_view content = {},
                   std::string_view detail = {}, std::string_view footer = {},
                   DialogButtons buttons = DialogButtons::Ok);
int ShowQuestionDialog(std::string_view instruction, std::string_view content = {},
                       std::string_view detail = {}, std::string_view footer = {},
                       DialogButtons buttons = DialogButtons::YesNo);

} // namespace tonvel
