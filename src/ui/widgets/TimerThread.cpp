/*
 * The mutex is held in run() except while tick() is emitted, so stop() can set both flags and
 * notify at any moment.
 */
#include "ui/widgets/TimerThread.h"

#include <chrono>

namespace tonvel {

TimerThread::TimerThread(QObject* parent) : QThread(parent) {}

TimerThread::~TimerThread() { stop(); }

void TimerThread::stop() {
  {
    std::lock_guard lock(mutex_);
    terminated_ = true;
    signalled_ = true;
  }
  event_.notify_all();
  wait();
}

void TimerThread::run() {
  int waits = 0;
  std::unique_lock lock(mutex_);
  while (!terminated_) {
    event_.wait_for(lock, std::chrono::milliseconds(WaitMs), [this] { return signalled_; });
    signalled_ = false;  // auto-reset
    if (terminated_) break;
    if (++waits == WaitsPerTick) {
      waits = 0;
      // The lock is released around the emit, so stop() on another thread is not held up by it.
      lock.unlock();
      emit tick();
      lock.lock();
    }
  }
}

} // namespace tonvel
