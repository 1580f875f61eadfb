/*
 * Every public call reaches the GUI thread through guiContext_, which exists only when a
 * QApplication does, so without one all calls do nothing. The shows_ stack keeps one entry per
 * open show, letting nested show/close pairs balance the override cursor and decide whether the
 * window stays. The destructor restores one cursor per show still open, then deletes the window.
 */
#include "ui/widgets/QtProgressSink.h"

#include "ui/widgets/BalloonHint.h"
#include "ui/widgets/ProgressWindow.h"

#include <QApplication>
#include <QThread>

#include <algorithm>

namespace tonvel {

namespace {

bool onGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

} // namespace

// The window and guiContext_ are created only when a qApp exists. A null guiContext_ is what turns
// show, close and received into no-ops.
QtProgressSink::QtProgressSink(QWidget* mainWindow) : mainWindow_(mainWindow) {
  if (qApp) {
    window_ = new ProgressWindow(mainWindow);
    guiContext_ = std::make_unique<QObject>();
  }
}

QtProgressSink::~QtProgressSink() {
  if (!qApp) return;
  // One restore per show that was never closed, so Qt's override-cursor stack is left balanced.
  for (size_t i = 0; i < shows_.size(); ++i) QApplication::restoreOverrideCursor();
  delete window_.data();
}

void QtProgressSink::setMainWindow(QWidget* mainWindow) {
  mainWindow_ = mainWindow;
  // The current flags are passed back, because setParent without them would reset the window flags
  // of the borderless bar.
  if (window_) window_->setParent(mainWindow, window_->windowFlags());
}

void QtProgressSink::show(bool cursorOnly) {
  if (!guiContext_) return;
  if (onGuiThread()) showOnGuiThread(cursorOnly);
  else QMetaObject::invokeMethod(guiContext_.get(), [this, cursorOnly] { showOnGuiThread(cursorOnly); });
}

void QtProgressSink::close() {
  if (!guiContext_) return;
  if (onGuiThread()) closeOnGuiThread();
  else QMetaObject::invokeMethod(guiContext_.get(), [this] { closeOnGuiThread(); });
}

void QtProgressSink::received(int64_t transferred, int64_t total) {
  if (!guiContext_) return;
  // Queued when it comes from the request's worker; the window may be
  // closed by the time it arrives.
  QMetaObject::invokeMethod(guiContext_.get(), [this, transferred, total] {
    if (window_ && window_->isVisible()) window_->UpdateProgress(transferred, total);
  });
}

void QtProgressSink::showOnGuiThread(bool cursorOnly) {
  BalloonHint::HideAll();
  shows_.push_back(cursorOnly);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (cursorOnly || !window_) return;
  QWidget* anchor = mainWindow_ ? mainWindow_.data() : QApplication::activeWindow();
  // When the bar itself is the active window it cannot anchor itself, so it is centred on the
  // screen instead.
  if (anchor == window_) anchor = nullptr;
  window_->showCentredOver(anchor);
  // Painted now, so the bar is there before the request starts; the
  // request's wait keeps it painted afterwards.
  window_->repaint();
}

void QtProgressSink::closeOnGuiThread() {
  // A close without a matching show restores no cursor.
  if (!shows_.empty()) {
    shows_.pop_back();
    QApplication::restoreOverrideCursor();
  }
  // For example, an outer window show with a nested cursor-only show gives shows_ {false, true}.
  // Closing the inner one leaves {false}, so the window stays; closing the outer one empties the
  // stack and hides it.
  const bool windowWanted = std::find(shows_.begin(), shows_.end(), false) != shows_.end();
  if (window_ && window_->isVisible() && !windowWanted) window_->hide();
}

} // namespace tonvel
