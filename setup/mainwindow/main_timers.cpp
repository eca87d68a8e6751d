/*
 * Holds the main window's timer table: name, interval in milliseconds and starting state. Only
 * Timer_time and timerSCHEDULE start enabled; the others wait to be started.
 */
#include "setup/mainwindow/main_timers.h"

namespace mainwindow {

const TimerDesign kMainTimers[kMainTimerCount] = {
    {"Timer_time", 1000, true},       {"timer_CONTROL", 100, false},   {"timer_CONTROL_GO", 500, false},
    {"timer_ONLINE", 100, false},     {"timerSCHEDULE", 250, true},    {"Timer_PARALLEL", 500, false},
    {"Timer_PARALLEL2", 500, false},  {"Timer_PARALLEL3", 500, false}, {"Timer_PARALLEL_PLAN", 1000, false},
    {"Timer_autorepeat", 100, false},
};

}  // namespace mainwindow
