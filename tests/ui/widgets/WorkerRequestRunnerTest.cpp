// The runner that keeps the screen alive during a server request: a real
// login against the demo server answering after a delay, while the test
// watches what the GUI thread does meanwhile.
#include "client/DemoServerFixture.h"
#include "ui/models/MemTableModel.h"
#include "ui/widgets/ProgressWindow.h"
#include "ui/widgets/QtProgressSink.h"
#include "ui/widgets/WorkerRequestRunner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace tonvel::test {
namespace {

// Tests WorkerRequestRunner in four cases. The first case runs a delayed login against the demo
// server. Meanwhile a 50 ms timer on the GUI thread samples busy(), the frozen state of the models
// and the progress position, forces repaints and sends key presses; afterwards it checks that
// every piece of that state is cleared. The other cases call run directly: a throwing job runs on
// another thread and its exception reaches the caller, an earlier frozen state is kept, and off
// the GUI thread the job runs on the calling thread.
class PaintCounter : public QWidget {
public:
  int paints = 0;

protected:
  // Counts paint events so that a forced repaint shows whether this widget actually painted.
  void paintEvent(QPaintEvent*) override { ++paints; }
};

class WorkerRequestRunnerTest : public DemoServerFixture {};

TEST_F(WorkerRequestRunnerTest, ScreenStaysAliveAndIgnoresInputWhileALoginWaitsForTheServer) {
  ScenarioSwitches slow;
  // With a 2200 ms delay and a 50 ms timer there are about 44 busy ticks, which leaves a wide
  // margin over the thresholds of 10 below.
  slow.delayMs = 2200;
  startServer(60, slow);
  dm->SetServerURL(server->b2bUrl());

  QWidget main;
  auto* painted = new PaintCounter;
  auto* edit = new QLineEdit;
  auto* layout = new QVBoxLayout(&main);
  layout->addWidget(painted);
  layout->addWidget(edit);
  main.resize(600, 300);
  main.show();
  QApplication::setActiveWindow(&main);
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

  auto sink = std::make_shared<QtProgressSink>(&main);
  dm->Progress = sink;
  dm->Runner = std::make_shared<WorkerRequestRunner>();

  // What the GUI thread sees while the request runs.
  int firedWhileBusy = 0, paintsWhileBusy = 0, maxProgress = 0;
  bool frozenWhileBusy = true, typed = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    // Ticks before or after the request are ignored, so every counter covers only the time the
    // runner is busy.
    if (!WorkerRequestRunner::busy()) return;
    ++firedWhileBusy;
    // This stays true only if every busy tick saw the models frozen; one unfrozen tick makes it
    // false for good.
    frozenWhileBusy = frozenWhileBusy && MemTableModel::frozen();
    maxProgress = std::max(maxProgress, sink->window()->position());
    const int before = painted->paints;
    // repaint() paints at once, so the change in the counter shows whether painting is still
    // possible during the request.
    painted->repaint();
    paintsWhileBusy += painted->paints - before;
    // The input is sent once, after three busy ticks, so it lands well inside the request.
    if (!typed && firedWhileBusy >= 3) {
      // A user typing meanwhile: through the event queue and straight at the widget.
      QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
      QTest::keyClick(edit, Qt::Key_B);
      typed = true;
    }
  });
  watcher.start(50);

  ASSERT_TRUE(login("demo")) << lastDialogText();
  watcher.stop();

  EXPECT_GT(firedWhileBusy, 10);
  EXPECT_GT(paintsWhileBusy, 10);
  EXPECT_TRUE(frozenWhileBusy);
  EXPECT_GE(maxProgress, 5);  // at least one estimated step
  EXPECT_TRUE(typed);
  EXPECT_EQ(edit->text(), "");
  QTest::qWait(100);
  EXPECT_EQ(edit->text(), "") << "input held back and delivered after the request";
  EXPECT_FALSE(WorkerRequestRunner::busy());
  EXPECT_FALSE(MemTableModel::frozen());
  EXPECT_FALSE(sink->window()->isVisible());
  EXPECT_FALSE(QApplication::overrideCursor());
  QTest::keyClick(edit, Qt::Key_C);  // and typing works again
  EXPECT_EQ(edit->text(), "c");
}

TEST(WorkerRequestRunner, RunsOnAWorkerAndRethrowsItsFailureAfterTheWait) {
  WorkerRequestRunner runner;
  // The frozen flag is static and shared between tests, so it is set explicitly before checking
  // that run restores it.
  MemTableModel::setFrozen(false);
  std::thread::id ranOn;
  // The exception is thrown on the worker thread, so EXPECT_THROW passes only if run rethrows it
  // to the caller.
  EXPECT_THROW(runner.run([&] {
    ranOn = std::this_thread::get_id();
    throw std::runtime_error("broken");
  }),
               std::runtime_error);
  EXPECT_NE(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(WorkerRequestRunner::busy());
  EXPECT_FALSE(MemTableModel::frozen());
}

TEST(WorkerRequestRunner, KeepsTheModelsFrozenWhenTheyWereBefore) {
  WorkerRequestRunner runner;
  MemTableModel::setFrozen(true);
  runner.run([] {});
  EXPECT_TRUE(MemTableModel::frozen());
  // This restores the shared flag so that later tests start unfrozen.
  MemTableModel::setFrozen(false);
}

TEST(WorkerRequestRunner, OffTheGuiThreadTheWorkRunsInPlace) {
  WorkerRequestRunner runner;
  std::thread::id caller, ranOn;
  // The call to run comes from a plain std::thread, not the GUI thread.
  std::thread other([&] {
    caller = std::this_thread::get_id();
    runner.run([&] { ranOn = std::this_thread::get_id(); });
  });
  other.join();
  EXPECT_EQ(ranOn, caller);
}

} // namespace
} // namespace tonvel::test
