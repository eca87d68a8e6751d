#pragma once
// The main window's timers: every background activity of ZEB-Setup runs on
// one of them. Each has a fixed interval and starts enabled or not; the part
// named beside it starts and stops it.

namespace mainwindow {

struct TimerDesign {
  const char* name;
  int intervalMs;
  bool enabledAtDesign;
};

// Timer_time (the clock), timer_CONTROL and timer_CONTROL_GO (external
// control), timer_ONLINE (device link), timerSCHEDULE (schedule check),
// Timer_PARALLEL, Timer_PARALLEL2, Timer_PARALLEL3 (job lanes),
// Timer_PARALLEL_PLAN (event player), Timer_autorepeat (held arrow buttons).
inline constexpr int kMainTimerCount = 10;
extern const TimerDesign kMainTimers[kMainTimerCount];

}  // namespace mainwindow
