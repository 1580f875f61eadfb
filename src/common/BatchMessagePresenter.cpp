/*
 * Writes each message to the daily log and answers at once, without asking anyone.
 */
#include "common/BatchMessagePresenter.h"

#include "common/DailyLog.h"

namespace tonvel {

int BatchMessagePresenter::present(const DialogMessage& message) {
  std::string text = message.instruction;
  // Empty parts still add their separator, so a message with only an instruction ends in " >>  >>
  // >> ".
  for (const std::string* part : {&message.content, &message.detail, &message.footer}) {
    text += " >> ";
    text += *part;
  }
  WriteLog(message.kind == DialogKind::Error, text);
  switch (message.kind) {
  case DialogKind::Warning:
  case DialogKind::Error:
  case DialogKind::Info:
    return DialogResultOk;
  case DialogKind::Question:
    return DialogResultYes;
  }
  // Reached only for a kind value outside the four handled cases.
  return 0;
}

} // namespace tonvel
