/*
 * Shows a small frameless progress bar that never takes focus. It is centred over a widget or the
 * primary screen. Until real counts arrive, a timer thread's ticks move the bar on by estimated
 * steps. The ticks are queued into ProgressTimer on the window's thread. The first UpdateProgress
 * call resets the bar, stops the estimate, and from then on only lets the bar move forward. Each
 * non-spontaneous show resets the step, the estimate flag and the bar.
 */
#include "ui/widgets/ProgressWindow.h"

#include "ui/widgets/TimerThread.h"

#include <QFrame>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace tonvel {

namespace {

// The estimate moves 5 percent per tick until the bar passes 70, then 1 percent per tick.
constexpr int EstimateStep = 5;
constexpr int FineStep = 1;
constexpr int FineAbove = 70;
constexpr int Full = 100;

} // namespace

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName("ProgressForm");
  setAttribute(Qt::WA_ShowWithoutActivating);

  ProgressPanel = new QFrame(this);
  ProgressPanel->setObjectName("ProgressPanel");
  ProgressPanel->setFrameShape(QFrame::Box);
  ProgressPanel->setFrameShadow(QFrame::Plain);
  ProgressIndicator = new QProgressBar(ProgressPanel);
  ProgressIndicator->setObjectName("ProgressIndicator");
  ProgressIndicator->setRange(0, Full);
  ProgressIndicator->setValue(0);
  ProgressIndicator->setTextVisible(true);
  ProgressIndicator->setAlignment(Qt::AlignCenter);

  auto* panelLayout = new QVBoxLayout(ProgressPanel);
  panelLayout->setContentsMargins(6, 6, 6, 6);
  panelLayout->addWidget(ProgressIndicator);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ProgressPanel);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  ProgressPanel->setFixedWidth(WindowWidth);

  TimerThread_ = std::make_unique<TimerThread>();
  // tick is emitted on the timer thread. Queuing makes ProgressTimer run on the window's thread,
  // where touching the widgets is allowed.
  connect(TimerThread_.get(), &TimerThread::tick, this, &ProgressWindow::ProgressTimer, Qt::QueuedConnection);
  TimerThread_->start();
}

ProgressWindow::~ProgressWindow() {
  // Joined before the window goes, so no tick is emitted for a dead window
  // (ticks already queued are dropped with it).
  TimerThread_->stop();
}

void ProgressWindow::showCentredOver(QWidget* anchor) {
  // An already visible window keeps its place and its progress.
  if (isVisible()) return;
  adjustSize();
  QRect area;
  if (anchor) area = QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
  else if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  QRect frame(QPoint(0, 0), size());
  frame.moveCenter(area.center());
  move(frame.topLeft());
  show();
  raise();
}

void ProgressWindow::showEvent(QShowEvent* event) {
  // Each showing starts over with estimated steps (not when the window
  // system merely shows it again, e.g. with its restored parent).
  if (!event->spontaneous()) {
    Increment = EstimateStep;
    IsUpdated = false;
    ProgressIndicator->setValue(0);
  }
  QWidget::showEvent(event);
}

int ProgressWindow::position() const { return ProgressIndicator->value(); }

// The value is always kept within 0..100.
void ProgressWindow::setPosition(int percent) { ProgressIndicator->setValue(std::clamp(percent, 0, Full)); }

void ProgressWindow::UpdateProgress(int64_t transferred, int64_t total) {
  if (!IsUpdated) {
    // The real count replaces the estimate, even when that was further on.
    IsUpdated = true;
    setPosition(0);
  }
  int share = 0;
  // A total of zero or less, or nothing transferred yet, leaves the share at 0.
  if (total > 0 && transferred > 0) {
    if (transferred >= total) share = Full;
    else if (transferred <= std::numeric_limits<int64_t>::max() / Full) share = static_cast<int>(transferred * Full / total);
    else share = static_cast<int>(static_cast<long double>(transferred) * Full / static_cast<long double>(total));
  }
  // The bar never moves back, even if the counts shrink.
  if (share > position()) setPosition(share);
}

void ProgressWindow::ProgressTimer() {
  // The estimate stops while hidden, once real counts have taken over, or at 100.
  if (!isVisible() || IsUpdated || position() >= Full) return;
  // Traced from 0: 5, 10, ..., 70, 75. From 75 on, the step is 1 (76, 77, ... 100), and it stays 1
  // until the next show.
  if (position() > FineAbove) Increment = FineStep;
  setPosition(position() + Increment);
}

} // namespace tonvel
