#include "ui/widgets/QtMessagePresenter.h"

#include "common/BatchMessagePresenter.h"
#include "ui/widgets/MessageDialogWindow.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

namespace tonvel {

namespace {

// The window the message belongs to: the open modal one, the active one,
// else the program's main window (some window managers leave no window
// active): a dialog without a parent may show in a corner of the screen.
QWidget* OwnerWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->inherits("QMainWindow")) return top;
  return nullptr;
}

int showDialog(const DialogMessage& message) {
  QApplication::beep();
  QPointer<QWidget> owner = OwnerWindow();
  QPointer<MessageDialogWindow> dialog = new MessageDialogWindow(message, owner);
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  const int result = dialog->exec();
  delete dialog.data();  // may already be gone with its parent
  // The keyboard goes back to the window the question came from.
  if (owner && owner->isVisible()) owner->activateWindow();
  return result;
}

} // namespace

int QtMessagePresenter::present(const DialogMessage& message) {
  if (!qApp) {
    BatchMessagePresenter().present(message);
    return 0;
  }
  if (QThread::currentThread() == qApp->thread()) return showDialog(message);
  int result = 0;
  QMetaObject::invokeMethod(qApp, [&] { result = showDialog(message); }, Qt::BlockingQueuedConnection);
  return result;
}

} // namespace tonvel
