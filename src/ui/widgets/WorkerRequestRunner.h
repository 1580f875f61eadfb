#pragma once
// The windows' request runner: the work (a server call) runs on a worker
// thread while the GUI thread waits in a local event loop that leaves user
// input out, so windows repaint, timers fire and the progress bar moves
// while the data module still sees one call that returns when it is done.
// User input arriving meanwhile is dropped, not saved up: a click on
// "Objednat" during a slow request must not send a second order after it.
// A dialog opened during the wait (by the work, through the message
// presenter) still gets its input.
//
// For the wait the grid models are frozen (the data module is in the middle
// of an operation), and busy() is true so the main window's timer can skip
// its tick. Without a QApplication, or called off the GUI thread, the work
// runs in place.
//
// Throws: what the work throws, rethrown on the calling thread after the
// wait (the work is expected to catch its own errors).

#include "common/RequestRunner.h"

namespace tonvel {

class WorkerRequestRunner final : public RequestRunner {
public:
  void run(const std::function<void()>& work) override;

  // True while a request is being waited for.
  static bool busy();
};

} // namespace tonvel
