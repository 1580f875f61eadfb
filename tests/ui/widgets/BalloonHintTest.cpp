// The hint balloon: where it points, what it says, and the 31-second rule.
#include "ui/widgets/BalloonHint.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace tonvel {
namespace {

using namespace std::chrono_literals;

// Each test gets a shown 400×300 window with two child controls 100 pixels apart vertically, and a
// balloon whose clock returns the fixture's `now`, so a test moves time by adding to `now` instead
// of waiting.
class BalloonHintTest : public ::testing::Test {
protected:
  void SetUp() override {
    window.resize(400, 300);
    control.setParent(&window);
    control.setGeometry(40, 60, 120, 30);
    other.setParent(&window);
    other.setGeometry(40, 160, 120, 30);
    window.show();
    balloon.setClock([this] { return now; });
  }
  QWidget window;
  QWidget control;
  QWidget other;
  BalloonHint balloon;
  std::chrono::steady_clock::time_point now{1000s};
};

TEST_F(BalloonHintTest, ShowsTitleAndTextPointingAtTheControlsCentre) {
  balloon.ShowBalloonHint(&control, "Nápověda", "Stiskněte Ins pro výběr zboží", false);
  EXPECT_TRUE(balloon.isVisible());
  EXPECT_EQ(balloon.findChild<QLabel*>("lBalloonTitle")->text(), QString::fromUtf8("Nápověda"));
  EXPECT_TRUE(balloon.findChild<QLabel*>("lBalloonTitle")->font().bold());
  EXPECT_EQ(balloon.text(), QString::fromUtf8("Stiskněte Ins pro výběr zboží"));
  // The target is the control's centre in global coordinates; widening the balloon's geometry by
  // one pixel on each side lets the check pass when that point sits on the balloon's edge.
  EXPECT_EQ(balloon.target(), control.mapToGlobal(control.rect().center()));
  EXPECT_TRUE(balloon.geometry().adjusted(-1, -1, 1, 1).contains(balloon.target()));
  balloon.HideBalloonHint();
  EXPECT_FALSE(balloon.isVisible());
}

TEST_F(BalloonHintTest, SameControlAgainOnlyAfter31SecondsUnlessForced) {
  struct Step {
    std::chrono::seconds after;
    QWidget* control;
    bool force;
    bool shown;
  };
  // Times add up: control at 0 s (shown), 10 s (refused), other at 11 s, forced at 16 s, then 46 s
  // is 30 s after the forced one (refused) and 47 s is 31 s after (shown), so forced showings
  // restart the interval and refused ones do not.
  const Step steps[] = {
      {0s, &control, false, true},   // first time
      {10s, &control, false, false}, // too soon: hidden instead
      {1s, &other, false, true},     // another control counts on its own
      {5s, &control, true, true},    // forced
      {30s, &control, false, false}, // 30 s after the forced one
      {1s, &control, false, true},   // 31 s
  };
  int n = 0;
  for (const Step& s : steps) {
    now += s.after;
    // Numbering each call's text lets the check below tell which call the visible balloon belongs
    // to.
    balloon.ShowBalloonHint(s.control, "T", QString::number(++n), s.force);
    EXPECT_EQ(balloon.isVisible(), s.shown) << "step " << n;
    if (s.shown) {
      EXPECT_EQ(balloon.text(), QString::number(n));
    }
  }
}

TEST_F(BalloonHintTest, HidesItselfAfterThreeSecondsAndWhenAllAreHidden) {
  balloon.ShowBalloonHint(&control, "T", "x", false);
  // The balloon hides on its own timer; the extra two seconds allow for a slow event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !balloon.isVisible(); }, BalloonHint::HideAfterMs + 2000));
  balloon.ShowBalloonHint(&other, "T", "y", false);
  // HideAll is static and reaches this instance too, without calling HideBalloonHint on it.
  BalloonHint::HideAll();
  EXPECT_FALSE(balloon.isVisible());
}

} // namespace
} // namespace tonvel
