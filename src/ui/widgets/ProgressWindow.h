#pragma once
// The thin borderless bar shown over the main window while a server request
// runs (TProgressForm). Until the request reports received bytes the ticker
// advances an estimate once a second (5 % a step, 1 % above 70 %, up to
// 100 %); the first real byte count puts the bar to its true share, and
// from then on only real counts move it, never backwards.
//
// ProgressTimer and UpdateProgress run on the GUI thread; they are public
// so that the sequence can be driven without waiting.
//
// Throws: nothing.

#include <QWidget>

#include <cstdint>
#include <memory>

class QFrame;
class QProgressBar;

namespace tonvel {

class TimerThread;

class ProgressWindow : public QWidget {
  Q_OBJECT
public:
  static constexpr int WindowWidth = 535;

  explicit ProgressWindow(QWidget* parent = nullptr);
  ~ProgressWindow() override;

  // Shows the window centred over `anchor` (the screen when null) without
  // taking the focus; a window already shown stays as it is.
  void showCentredOver(QWidget* anchor);

  // Real progress: the share of `transferred` in `total` (0 % for a total
  // of 0 or less).
  void UpdateProgress(int64_t transferred, int64_t total);
  // One estimated step (the ticker's handler).
  void ProgressTimer();

  int position() const;
  bool isUpdated() const { return IsUpdated; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void setPosition(int percent);

  bool IsUpdated = false;
  int Increment = 5;
  QFrame* ProgressPanel = nullptr;
  QProgressBar* ProgressIndicator = nullptr;
  std::unique_ptr<TimerThread> TimerThread_;
};

} // namespace tonvel
