#pragma once
// Holds back the display updates of two tables for one scope, also when the
// scope is left by an exception; the tables catch up once at the end.
//
// Throws: nothing.

#include "store/TCustomMemTable.h"

namespace tonvel {

class ControlsDisabled {
public:
  ControlsDisabled(TCustomMemTable& a, TCustomMemTable& b) : a_(a), b_(b) {
    a_.DisableControls();
    b_.DisableControls();
  }
  ~ControlsDisabled() {
    b_.EnableControls();
    a_.EnableControls();
  }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
  TCustomMemTable& a_;
  TCustomMemTable& b_;
};

} // namespace tonvel
