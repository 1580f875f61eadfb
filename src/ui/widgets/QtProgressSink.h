#pragma once
// The GUI's progress sink: show() puts up the progress window over the main
// window (unless cursorOnly) and the wait cursor, close() takes both away.
// Shows and closes pair up, also when nested (a busy-cursor scope around a
// request): each close takes back one wait cursor, and the window stays
// while an open show still wants it, so no wait cursor is ever left behind.
//
// received() comes on the thread the request runs on and is handed to the
// GUI thread; show() and close() from another thread are handed over too.
//
// Throws: nothing.

#include "common/ProgressSink.h"
#include "ui/widgets/ProgressWindow.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QWidget;

namespace tonvel {

class ProgressWindow;

class QtProgressSink final : public ProgressSink {
public:
  // `mainWindow` is where the bar is centred (the active window when null).
  explicit QtProgressSink(QWidget* mainWindow = nullptr);
  ~QtProgressSink() override;
  QtProgressSink(const QtProgressSink&) = delete;
  QtProgressSink& operator=(const QtProgressSink&) = delete;

  void setMainWindow(QWidget* mainWindow);

  void show(bool cursorOnly) override;
  void close() override;
  void received(int64_t transferred, int64_t total) override;

  ProgressWindow* window() const { return window_; }
  // Shows not yet closed.
  int depth() const { return static_cast<int>(shows_.size()); }

private:
  void showOnGuiThread(bool cursorOnly);
  void closeOnGuiThread();

  // Lives on the GUI thread: calls from other threads are queued to it and
  // dropped with it.
  std::unique_ptr<QObject> guiContext_;
  QPointer<QWidget> mainWindow_;
  QPointer<ProgressWindow> window_;
  // cursorOnly of every show not yet closed, innermost last.
  std::vector<bool> shows_;
};

} // namespace tonvel
