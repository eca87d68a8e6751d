// The arrow buttons' auto-repeat on a timer with a clock of the test's: the
// steps come at once, after 500 ms and then every 100 ms while the button is
// held.

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <vector>

#include <gtest/gtest.h>

#include "setup/forms/widgets/auto_repeat.h"

namespace {

// A timer on a clock the test moves on; a timeout comes at each point where
// the interval has passed since the start or the previous timeout (or since
// a change of the interval).
class FakeTimer : public forms::RepeatTimer {
 public:
  void start(int ms) override {
    interval_ = ms;
    active_ = true;
    due_ = now_ + ms;
  }
  void set_interval(int ms) override {
    interval_ = ms;
    if (active_) due_ = now_ + ms;
  }
  void stop() override { active_ = false; }
  bool is_active() const override { return active_; }
  int interval() const override { return interval_; }

  void advance_to(long ms) {
    while (active_ && due_ <= ms) {
      now_ = due_;
      due_ = now_ + interval_;
      timeout();
    }
    now_ = ms;
  }
  long now() const { return now_; }

 private:
  long now_ = 0;
  long due_ = 0;
  int interval_ = 0;
  bool active_ = false;
};

struct Repeat {
  Repeat() {
    auto t = std::make_unique<FakeTimer>();
    timer = t.get();
    repeat = std::make_unique<forms::AutoRepeat>(std::move(t));
  }
  std::function<void()> recorder() {
    return [this] { steps.push_back(timer->now()); };
  }
  FakeTimer* timer;
  std::unique_ptr<forms::AutoRepeat> repeat;
  std::vector<long> steps;
};

TEST(AutoRepeat, HeldStepsAtOnceAfter500MsThenEvery100Ms) {
  Repeat r;
  r.repeat->start(r.recorder());
  r.timer->advance_to(1000);
  EXPECT_EQ(r.steps, (std::vector<long>{0, 500, 600, 700, 800, 900, 1000}));
  r.repeat->stop();
  r.timer->advance_to(3000);
  EXPECT_EQ(r.steps.size(), 7u);
  EXPECT_FALSE(r.repeat->running());
}

TEST(AutoRepeat, ShortClickStepsOnceAndAPressRestartsTheSchedule) {
  Repeat r;
  r.repeat->start(r.recorder());
  r.timer->advance_to(499);
  r.repeat->stop();
  r.timer->advance_to(2000);
  EXPECT_EQ(r.steps, (std::vector<long>{0}));

  r.repeat->start(r.recorder());
  r.timer->advance_to(2650);
  EXPECT_EQ(r.steps, (std::vector<long>{0, 2000, 2500, 2600}));
}

TEST(AutoRepeat, ReleaseDuringAStepEndsTheRepeat) {
  Repeat r;
  int steps = 0;
  // The step itself lets the button go (as a message box shown by it would).
  r.repeat->start([&] {
    ++steps;
    r.repeat->stop();
  });
  r.timer->advance_to(2000);
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(r.repeat->running());
}

TEST(AutoRepeat, AButtonRepeatsWhileHeld) {
  Repeat r;
  QPushButton button(QStringLiteral("^"));
  r.repeat->attach(&button, r.recorder());
  QTest::mousePress(&button, Qt::LeftButton);
  r.timer->advance_to(700);
  QTest::mouseRelease(&button, Qt::LeftButton);
  r.timer->advance_to(2000);
  EXPECT_EQ(r.steps, (std::vector<long>{0, 500, 600, 700}));

  // Disabled while held: Qt releases it, the repeat ends.
  QTest::mousePress(&button, Qt::LeftButton);
  button.setEnabled(false);
  r.timer->advance_to(3000);
  EXPECT_EQ(r.steps.size(), 5u);
  EXPECT_FALSE(r.repeat->running());
}

TEST(AutoRepeat, RunsOnTheWindowsQtTimer) {
  QTimer windowTimer;
  windowTimer.setObjectName(QStringLiteral("Timer_autorepeat"));
  forms::AutoRepeat repeat(nullptr, &windowTimer);
  int steps = 0;
  repeat.start([&] { ++steps; });
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(windowTimer.isActive());
  EXPECT_EQ(windowTimer.interval(), forms::kRepeatFirstMs);
  repeat.tick();
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(windowTimer.interval(), forms::kRepeatNextMs);
  repeat.stop();
  EXPECT_FALSE(windowTimer.isActive());
}

}  // namespace
