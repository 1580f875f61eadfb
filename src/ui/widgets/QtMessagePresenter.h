#pragma once
// The GUI presenter of the message convention: sounds the message beep and
// shows a MessageDialogWindow modally over the active window. Called off the
// GUI thread, it shows the dialog on the GUI thread and waits for the
// answer; without a QApplication the message goes to the log and the answer
// is 0, since nobody saw it.
//
// Throws: nothing but std::bad_alloc.

#include "common/MessagePresenter.h"

namespace tonvel {

class QtMessagePresenter final : public MessagePresenter {
public:
  int present(const DialogMessage& message) override;
};

} // namespace tonvel
