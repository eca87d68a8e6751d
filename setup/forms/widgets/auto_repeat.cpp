/*
 * Repeats a step while a button is held. start() runs the step at once and then arms the timer;
 * each timeout goes through tick(), which runs the step again and shortens the interval. Two flags
 * steer this: held_ says the button is still down, stepping_ that a step is in progress.
 */
#include "setup/forms/widgets/auto_repeat.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>

namespace forms {

namespace {

class QtRepeatTimer : public RepeatTimer {
 public:
  QtRepeatTimer(QObject* owner, QTimer* timer) : timer_(timer != nullptr ? timer : new QTimer(owner)) {
    QObject::connect(timer_, &QTimer::timeout, owner, [this] {
      if (timeout) timeout();
    });
  }
  void start(int ms) override {
    if (timer_) timer_->start(ms);
  }
  void set_interval(int ms) override {
    if (timer_) timer_->setInterval(ms);
  }
  void stop() override {
    if (timer_) timer_->stop();
  }
  bool is_active() const override { return timer_ && timer_->isActive(); }
  int interval() const override { return timer_ ? timer_->interval() : 0; }

 private:
  QPointer<QTimer> timer_;  // a window's timer may go before the repeat
};

}  // namespace

std::unique_ptr<RepeatTimer> qt_repeat_timer(QObject* owner, QTimer* timer) {
  return std::make_unique<QtRepeatTimer>(owner, timer);
}

// The timer is made in the body because it needs this object, by then a complete QObject, as its
// owner.
AutoRepeat::AutoRepeat(QObject* parent, QTimer* timer) : AutoRepeat(nullptr, parent) {
  timer_ = qt_repeat_timer(this, timer);
  timer_->timeout = [this] { tick(); };
}

AutoRepeat::AutoRepeat(std::unique_ptr<RepeatTimer> timer, QObject* parent)
    : QObject(parent), timer_(std::move(timer)) {
  if (timer_) timer_->timeout = [this] { tick(); };
}

AutoRepeat::~AutoRepeat() {
  if (timer_) timer_->stop();
}

void AutoRepeat::start(std::function<void()> step) {
  timer_->stop();
  step_ = std::move(step);
  // Set before the first step, so that a stop() during that step can clear it and keep the timer
  // from starting.
  held_ = true;
  run_step();
  // A release during the step (its message box) ends the repeat there.
  if (held_) timer_->start(kRepeatFirstMs);
}

void AutoRepeat::stop() {
  held_ = false;
  timer_->stop();
}

void AutoRepeat::tick() {
  run_step();
  if (held_ && timer_->is_active()) timer_->set_interval(kRepeatNextMs);
}

bool AutoRepeat::running() const { return timer_->is_active(); }

void AutoRepeat::run_step() {
  // A step that lets the message loop run (a message box) gets no second
  // step inside it.
  if (stepping_ || !step_) return;
  stepping_ = true;
  // Runs a copy: a step that calls start() replaces step_, which would otherwise destroy the
  // function while it runs.
  const std::function<void()> step = step_;
  step();
  stepping_ = false;
}

void AutoRepeat::attach(QAbstractButton* button, std::function<void()> step) {
  // Qt's own auto-repeat would emit released and pressed over and over during a hold, restarting
  // this repeat each time.
  button->setAutoRepeat(false);
  connect(button, &QAbstractButton::pressed, this, [this, step] { start(step); });
  connect(button, &QAbstractButton::released, this, &AutoRepeat::stop);
  connect(button, &QObject::destroyed, this, &AutoRepeat::stop);
}

}  // namespace forms
