#pragma once
// Shows the busy cursor for one scope, closed on every exit path.
//
// Throws: nothing beyond what the data module's progress sink throws.

#include "client/core/TMainDM.h"

namespace tonvel {

class ProgressCursor {
public:
  explicit ProgressCursor(TMainDM& dm) : dm_(dm) { dm_.ShowProgress(true); }
  ~ProgressCursor() { dm_.CloseProgress(); }
  ProgressCursor(const ProgressCursor&) = delete;
  ProgressCursor& operator=(const ProgressCursor&) = delete;

private:
  TMainDM& dm_;
};

} // namespace tonvel
