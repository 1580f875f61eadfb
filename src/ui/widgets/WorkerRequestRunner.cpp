#include "ui/widgets/WorkerRequestRunner.h"

#include "ui/models/MemTableModel.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <exception>
#include <thread>

namespace tonvel {

namespace {

int waiting = 0;

bool isUserInput(QEvent::Type type) {
  switch (type) {
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::Wheel:
  case QEvent::ContextMenu:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::TabletPress:
  case QEvent::TabletRelease:
  case QEvent::InputMethod:
    return true;
  default:
    return false;
  }
}

// Swallows user input for the wait, except in a modal dialog opened during it.
class InputBlocker final : public QObject {
public:
  InputBlocker() : modalAtStart_(QApplication::activeModalWidget()) { qApp->installEventFilter(this); }
  ~InputBlocker() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!isUserInput(event->type())) return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != modalAtStart_) {
      auto* widget = qobject_cast<QWidget*>(receiver);
      if (widget && modal->isAncestorOf(widget)) return false;
      if (receiver == modal || receiver == modal->windowHandle()) return false;
    }
    return true;
  }

private:
  QPointer<QWidget> modalAtStart_;
};

// Restores the models' frozen state and the busy count on every way out.
class WaitScope {
public:
  WaitScope() : wasFrozen_(MemTableModel::frozen()) {
    MemTableModel::setFrozen(true);
    ++waiting;
  }
  ~WaitScope() {
    --waiting;
    MemTableModel::setFrozen(wasFrozen_);
  }
  WaitScope(const WaitScope&) = delete;
  WaitScope& operator=(const WaitScope&) = delete;

private:
  bool wasFrozen_;
};

} // namespace

bool WorkerRequestRunner::busy() { return waiting > 0; }

void WorkerRequestRunner::run(const std::function<void()>& work) {
  if (!qApp || QThread::currentThread() != qApp->thread()) {
    work();
    return;
  }
  std::exception_ptr failure;
  {
    WaitScope scope;
    InputBlocker blocker;
    QEventLoop loop;
    std::thread worker([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      // Queued, so it also ends a loop that has not started yet.
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    // Input the window system held back during the wait is delivered now,
    // while the blocker still swallows it.
    QCoreApplication::processEvents();
  }
  if (failure) std::rethrow_exception(failure);
}

} // namespace tonvel
