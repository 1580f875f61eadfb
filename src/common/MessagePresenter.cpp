#include "common/MessagePresenter.h"

#include "common/TextTrim.h"

namespace tonvel {

DialogMessage DialogMessage::make(DialogKind kind, std::string_view instruction,
                                  std::string_view content, std::string_view detail,
                                  std::string_view footer, DialogButtons buttons) {
  DialogMessage m;
  m.kind = kind;
  m.instruction = instruction;
  m.content = content;
  m.detail = detail;
  m.footer = footer;
  // A blank footer shows no footer line at all, not a bare prefix.
  std::string_view trimmed = TrimView(footer);
  if (!trimmed.empty()) {
    m.footerLine = DialogFooterPrefix;
    m.footerLine += trimmed;
  }
  m.buttons = buttons;
  return m;
}

} // namespace tonvel
