#pragma once
// The presenter of batch mode: nothing is shown, the message goes to the
// daily log.
//
// Throws: nothing but std::bad_alloc (the log itself never throws).

#include "common/MessagePresenter.h"

namespace tonvel {

// Batch mode: one log entry per message, whose text is the instruction,
// content, detail and footer (as passed) joined by " >> ", at level ERROR
// for errors and INFO otherwise. Answers 1 for warnings, errors and
// information, 6 for questions, 0 for an unknown kind.
class BatchMessagePresenter final : public MessagePresenter {
public:
  int present(const DialogMessage& message) override;
};

} // namespace tonvel
