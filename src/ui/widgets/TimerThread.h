#pragma once
// The progress window's ticker (TTimerThread): a worker that only measures
// time. It waits at most 100 ms at a time on its event and after every
// tenth wait emits tick(), which reaches receivers on the GUI thread
// through a queued connection. stop() sets the event, so the current wait
// ends at once and the thread finishes.
//
// Throws: nothing.

#include <QThread>

#include <condition_variable>
#include <mutex>

namespace tonvel {

class TimerThread : public QThread {
  Q_OBJECT
public:
  static constexpr int WaitMs = 100;
  static constexpr int WaitsPerTick = 10;

  explicit TimerThread(QObject* parent = nullptr);
  // Stops and joins the thread.
  ~TimerThread() override;

  // Ends the loop and waits until the thread has finished.
  void stop();

signals:
  void tick();

protected:
  void run() override;

private:
  // FThreadEvent: an auto-reset event, clear at first.
  std::mutex mutex_;
  std::condition_variable event_;
  bool signalled_ = false;
  bool terminated_ = false;
};

} // namespace tonvel
