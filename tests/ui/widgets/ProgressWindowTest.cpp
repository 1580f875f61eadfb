// The progress window's estimate and real counts, its ticker, and the sink
// that shows it with the wait cursor.
#include "ui/widgets/ProgressWindow.h"
#include "ui/widgets/QtProgressSink.h"
#include "ui/widgets/TimerThread.h"

#include <QApplication>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace tonvel {
namespace {

bool waitCursorShown() {
  return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Each ProgressTimer call advances the estimate by one tick, which the assertions below treat as
// one second, and the position after it is recorded.
std::vector<int> ticks(ProgressWindow& window, int count) {
  std::vector<int> positions;
  for (int i = 0; i < count; ++i) {
    window.ProgressTimer();
    positions.push_back(window.position());
  }
  return positions;
}

// Ticks 1 to 15 give 5 to 75 in fives, ticks 16 to 40 give 76 to 100 in ones, and ticks 41 to 45
// stay at 100.
TEST(ProgressWindow, EstimateRunsInFivesToSeventyThenInOnesAndStopsAtHundred) {
  ProgressWindow window;
  window.show();
  EXPECT_EQ(window.position(), 0);
  const std::vector<int> positions = ticks(window, 45);
  std::vector<int> expected;
  for (int p = 5; p <= 75; p += 5) expected.push_back(p);
  for (int p = 76; p <= 100; ++p) expected.push_back(p);
  while (expected.size() < positions.size()) expected.push_back(100);
  EXPECT_EQ(positions, expected);
  EXPECT_EQ(positions[0], 5);    // one second
  EXPECT_EQ(positions[13], 70);  // fourteen
  EXPECT_EQ(positions[14], 75);  // fifteen
}

// A tick on a hidden window does nothing; each show resets the bar to 0 and clears the flag set by
// a real count, so the estimate starts again from 5.
TEST(ProgressWindow, HiddenWindowIsNotEstimatedAndEachShowingStartsAtZero) {
  ProgressWindow window;
  window.ProgressTimer();
  EXPECT_EQ(window.position(), 0);
  window.show();
  ticks(window, 3);
  window.UpdateProgress(1, 2);
  window.hide();
  EXPECT_EQ(window.position(), 50);  // closing leaves the bar where it was
  window.show();
  EXPECT_EQ(window.position(), 0);
  EXPECT_FALSE(window.isUpdated());
  window.ProgressTimer();
  EXPECT_EQ(window.position(), 5);
}

// Ten ticks estimate 50; the first real count 10 of 100 replaces that with 10 and stops the ticks;
// a lower count (5) is ignored; 999 of 1000 rounds down to 99.
TEST(ProgressWindow, FirstRealCountResetsTheEstimateLaterOnesNeverGoBack) {
  ProgressWindow window;
  window.show();
  ticks(window, 10);
  ASSERT_EQ(window.position(), 50);
  window.UpdateProgress(10, 100);
  EXPECT_EQ(window.position(), 10);
  EXPECT_TRUE(window.isUpdated());
  window.ProgressTimer();  // the estimate has stopped
  EXPECT_EQ(window.position(), 10);
  window.UpdateProgress(5, 100);
  EXPECT_EQ(window.position(), 10);
  window.UpdateProgress(999, 1000);
  EXPECT_EQ(window.position(), 99);
  window.UpdateProgress(1000, 1000);
  EXPECT_EQ(window.position(), 100);
}

TEST(ProgressWindow, ShareOfARealCount) {
  struct Case {
    int64_t transferred, total;
    int share;
  };
  // Shares are truncated (1 of 3 gives 33, 2 of 3 gives 66) and capped at 100; a zero or negative
  // total or a negative count gives 0. The cases near the int64 maximum would overflow if the
  // count were multiplied by 100 first.
  constexpr int64_t big = std::numeric_limits<int64_t>::max() / 2;
  const Case cases[] = {
      {0, 0, 0},    {500, 0, 0},   {5, -1, 0},      {-5, 10, 0},       {1, 3, 33},
      {2, 3, 66},   {3, 3, 100},   {7, 3, 100},     {big, big * 2, 50}, {big - 1, big, 99},
  };
  for (const Case& c : cases) {
    ProgressWindow window;
    window.show();
    window.UpdateProgress(c.transferred, c.total);
    EXPECT_EQ(window.position(), c.share) << c.transferred << " of " << c.total;
  }
}

TEST(ProgressWindow, ThinFramelessBarOfTheAgreedWidth) {
  ProgressWindow window;
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  auto* bar = window.findChild<QProgressBar*>("ProgressIndicator");
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(window.findChild<QWidget*>("ProgressPanel"), nullptr);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  window.show();
  // The width is fixed by the class constant, and the bar is kept thin, under 60 pixels high.
  EXPECT_EQ(window.width(), ProgressWindow::WindowWidth);
  EXPECT_LT(window.height(), 60);
}

// Ticks arrive at the receiver on the GUI thread, stop returns only after the thread has finished,
// and 1.2 s of waiting afterwards brings no further tick.
TEST(TimerThread, TicksOnTheGuiThreadAndNotAfterStop) {
  TimerThread thread;
  std::vector<Qt::HANDLE> tickThreads;
  QObject receiver;
  QObject::connect(&thread, &TimerThread::tick, &receiver, [&] { tickThreads.push_back(QThread::currentThreadId()); });
  thread.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tickThreads.empty(); }, 3000));
  EXPECT_EQ(tickThreads.front(), QThread::currentThreadId());
  thread.stop();
  EXPECT_TRUE(thread.isFinished());
  const size_t seen = tickThreads.size();
  QTest::qWait(1200);
  EXPECT_EQ(tickThreads.size(), seen);
}

// Stopping 300 ms after start, before the thread's first tick, must leave no tick behind, not even
// a queued one, which processEvents would deliver.
TEST(TimerThread, StoppedBeforeTheTenthWaitNeverTicks) {
  TimerThread thread;
  QSignalSpy spy(&thread, &TimerThread::tick);
  thread.start();
  QTest::qWait(300);
  thread.stop();
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.count(), 0);
}

// The check in SetUp needs each test to start with no override cursor; TearDown removes any cursor
// a failed test left, so it does not spill into the next test.
class QtProgressSinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    main.resize(900, 600);
    main.move(100, 80);
    main.show();
    ASSERT_FALSE(QApplication::overrideCursor());
  }
  void TearDown() override {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
  QWidget main;
};

TEST_F(QtProgressSinkTest, ShowPutsTheBarOverTheMainWindowWithTheWaitCursorCloseTakesBoth) {
  QtProgressSink sink(&main);
  sink.show(false);
  ProgressWindow* window = sink.window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(waitCursorShown());
  const QPoint mainCentre = main.mapToGlobal(main.rect().center());
  const QPoint barCentre = window->mapToGlobal(window->rect().center());
  // Allows two pixels of rounding between the two centres.
  EXPECT_LE((mainCentre - barCentre).manhattanLength(), 2);
  sink.close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(QtProgressSinkTest, CursorOnlyShowsNoWindow) {
  QtProgressSink sink(&main);
  sink.show(true);
  EXPECT_FALSE(sink.window()->isVisible());
  EXPECT_TRUE(waitCursorShown());
  sink.close();
  EXPECT_FALSE(QApplication::overrideCursor());
}

// Each show adds one level and each close removes one: the cursor stays while any level is open,
// and the bar stays visible while a show(false) level is still open. Closing with no level open
// does nothing, and depth stays 0.
TEST_F(QtProgressSinkTest, NestedShowsAndExtraClosesLeaveNoWaitCursorBehind) {
  QtProgressSink sink(&main);
  sink.show(true);   // a busy scope
  sink.show(false);  // a request inside it
  EXPECT_TRUE(sink.window()->isVisible());
  sink.close();
  EXPECT_FALSE(sink.window()->isVisible());
  EXPECT_TRUE(waitCursorShown());
  sink.close();
  EXPECT_FALSE(QApplication::overrideCursor());
  sink.close();  // one too many: nothing to take back
  EXPECT_FALSE(QApplication::overrideCursor());
  EXPECT_EQ(sink.depth(), 0);

  sink.show(false);
  sink.show(true);
  sink.close();
  EXPECT_TRUE(sink.window()->isVisible());  // the outer show still wants it
  sink.close();
  EXPECT_FALSE(sink.window()->isVisible());
  EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(QtProgressSinkTest, ReceivedOnAWorkerThreadMovesTheBarOnTheGuiThread) {
  QtProgressSink sink(&main);
  sink.show(false);
  std::thread worker([&] {
    sink.received(30, 100);
    sink.received(60, 100);
  });
  worker.join();
  // received only posts the counts to the GUI thread; no events have run since, so the bar has not
  // moved yet.
  EXPECT_EQ(sink.window()->position(), 0);  // not touched from the worker
  ASSERT_TRUE(QTest::qWaitFor([&] { return sink.window()->position() == 60; }, 2000));
  sink.close();
  // Once closed, the sink drops counts, so the bar keeps 60.
  sink.received(90, 100);  // after closing: ignored
  QCoreApplication::processEvents();
  EXPECT_EQ(sink.window()->position(), 60);
}

} // namespace
} // namespace tonvel
