#pragma once
// How the core reports a long operation (a remote call, a download) to the
// user without knowing about windows: the GUI shows its progress window,
// batch mode and tests use NullProgressSink or their own.
//
// Throws: implementations must not throw from these calls.

#include <cstdint>

namespace tonvel {

class ProgressSink {
public:
  virtual ~ProgressSink() = default;
  // Shows the progress indication; with cursorOnly just the busy cursor.
  virtual void show(bool cursorOnly) = 0;
  virtual void close() = 0;
  // Bytes transferred so far of the total (total 0 when unknown).
  virtual void received(int64_t transferred, int64_t total) = 0;
};

class NullProgressSink final : public ProgressSink {
public:
  void show(bool) override {}
  void close() override {}
  void received(int64_t, int64_t) override {}
};

} // namespace tonvel
