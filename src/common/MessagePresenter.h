#pragma once
// What a message dialog says and the interface of whatever shows it. The
// convention itself (ShowMessageDialog and the wrappers) is in
// MessageDialog.h; this header carries no toolkit types, so the GUI, the
// batch mode and the tests each implement MessagePresenter.
//
// Throws: DialogMessage::make throws nothing but std::bad_alloc.

#include <string>
#include <string_view>

namespace tonvel {

enum class DialogKind { Warning = 0, Error = 1, Info = 2, Question = 3 };
// YesNoDefaultNo: a question whose Yes destroys something; Enter answers No.
enum class DialogButtons { Ok, YesNo, YesNoDefaultNo };

inline constexpr int DialogResultOk = 1;
inline constexpr int DialogResultYes = 6;
inline constexpr int DialogResultNo = 7;

inline constexpr std::string_view DialogCaption = "Hlášení";
inline constexpr std::string_view DialogExpandText = "Zobrazit detail";
inline constexpr std::string_view DialogCollapseText = "Skrýt detail";
inline constexpr std::string_view DialogFooterPrefix = "Reakce na událost: ";

struct DialogMessage {
  DialogKind kind = DialogKind::Info;
  std::string instruction;
  std::string content;
  std::string detail;
  std::string footer;      // as the caller passed it
  std::string footerLine;  // as shown: "Reakce na událost: " + trimmed footer, or empty
  DialogButtons buttons = DialogButtons::Ok;
  std::string caption = std::string(DialogCaption);

  // The message with the convention applied to the footer.
  static DialogMessage make(DialogKind kind, std::string_view instruction, std::string_view content,
                            std::string_view detail, std::string_view footer, DialogButtons buttons);
};

class MessagePresenter {
public:
  virtual ~MessagePresenter() = default;
  // Shows (or otherwise handles) the message and returns the result code.
  virtual int present(const DialogMessage& message) = 0;
};

} // namespace tonvel
