#include "ui/widgets/QtMessagePresenter.h"

#include "common/BatchMessagePresenter.h"
#include "ui/widgets/MessageDialogWindow.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

namespace tonvel {

namespace {

int showDialog(const DialogMessage& message) {
  QApplication::beep();
  QPointer<MessageDialogWindow> dialog = new MessageDialogWindow(message, QApplication::activeWindow());
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  const int result = dialog->exec();
  delete dialog.data();  // may already be gone with its parent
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
