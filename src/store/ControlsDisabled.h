#pragma once
// Holds back the display updates of some tables for one scope, also when
// the scope is left by an exception; the tables catch up once at the end.
//
// Throws: nothing but std::bad_alloc.

#include "store/TCustomMemTable.h"

#include <vector>

namespace tonvel {

class ControlsDisabled {
public:
  template <typename... Tables>
  explicit ControlsDisabled(TCustomMemTable& first, Tables&... rest) : tables_{&first, &rest...} {
    for (TCustomMemTable* t : tables_) t->DisableControls();
  }
  ~ControlsDisabled() {
    for (auto it = tables_.rbegin(); it != tables_.rend(); ++it) (*it)->EnableControls();
  }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
  std::vector<TCustomMemTable*> tables_;
};

} // namespace tonvel
