#pragma once
// The dialog of the message convention: caption "Hlášení", the kind's
// icon, a bold instruction, the content, a detail behind the expander
// "Zobrazit detail" / "Skrýt detail" (no expander without a detail), the
// footer line (none when it is empty) and OK or Yes/No. exec() returns the
// result code: 1 OK, 6 Yes, 7 No; Esc or closing the window answers 7 on a
// Yes/No dialog and 1 on an OK dialog. Every text wraps and can be selected,
// and Ctrl+C copies the whole message, so users can pass an error on.
//
// Throws: nothing but std::bad_alloc.

#include "common/MessagePresenter.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

namespace tonvel {

class MessageDialogWindow : public QDialog {
  Q_OBJECT
public:
  explicit MessageDialogWindow(const DialogMessage& message, QWidget* parent = nullptr);

  bool detailVisible() const;
  void setDetailVisible(bool visible);
  // The whole message as plain text (what Ctrl+C copies).
  QString messageText() const;

public slots:
  void reject() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void fitSize();

  DialogMessage message_;
  QLabel* lInstruction = nullptr;
  QLabel* lContent = nullptr;
  QLabel* lDetail = nullptr;
  QLabel* lFooter = nullptr;
  QToolButton* butDetail = nullptr;
  QPushButton* butOk = nullptr;
  QPushButton* butYes = nullptr;
  QPushButton* butNo = nullptr;
  int textWidth_ = 0;
};

} // namespace tonvel
