#pragma once
// The auto-repeat of every arrow button of the program (the main window's
// up and down buttons, the frame-time and frame-rate steps): a held button
// steps once at once, again after 500 ms and then every 100 ms until it is
// released; a short click gives one step.
//
//   AutoRepeat repeat(window, window->Timer_autorepeat);
//   repeat.attach(cmdGAP_UP, [this] { step_gaps(+1); });
//
// The repeat runs on a RepeatTimer: a QTimer in the program (the window's
// own Timer_autorepeat, or one of the repeat's), a fake one with its own
// clock in tests.

#include <QObject>

#include <functional>
#include <memory>

class QAbstractButton;
class QTimer;

namespace forms {

inline constexpr int kRepeatFirstMs = 500;  // from the press to the second step
inline constexpr int kRepeatNextMs = 100;   // between the later steps

class RepeatTimer {
 public:
  virtual ~RepeatTimer() = default;
  // Starts (or restarts) with this interval.
  virtual void start(int ms) = 0;
  // The interval of the next timeouts, counted from now when running.
  virtual void set_interval(int ms) = 0;
  virtual void stop() = 0;
  virtual bool is_active() const = 0;
  virtual int interval() const = 0;
  // What a timeout runs (set by the repeat).
  std::function<void()> timeout;
};

// A RepeatTimer on a QTimer (given, or one of its own).
std::unique_ptr<RepeatTimer> qt_repeat_timer(QObject* owner, QTimer* timer = nullptr);

class AutoRepeat : public QObject {
 public:
  // On a QTimer: `timer`, or one of the repeat's own.
  explicit AutoRepeat(QObject* parent = nullptr, QTimer* timer = nullptr);
  // On any timer (tests).
  AutoRepeat(std::unique_ptr<RepeatTimer> timer, QObject* parent = nullptr);
  ~AutoRepeat() override;

  // A button was pressed: one step now, the next after 500 ms; replaces a
  // repeat that runs.
  void start(std::function<void()> step);
  // The button was released.
  void stop();
  // The timer ran out: one step; the following ones every 100 ms.
  void tick();

  bool running() const;  // the timer runs: a button is held
  RepeatTimer& timer() { return *timer_; }

  // The button repeats `step` while it is held: pressed starts, released
  // stops (Qt also releases a button that is disabled or hidden while held).
  void attach(QAbstractButton* button, std::function<void()> step);

 private:
  void run_step();

  std::unique_ptr<RepeatTimer> timer_;
  std::function<void()> step_;
  bool held_ = false;
  bool stepping_ = false;
};

}  // namespace forms
