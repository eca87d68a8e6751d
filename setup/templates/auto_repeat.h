#pragma once
// The arrow buttons' auto-repeat: pressing performs one step at once; while
// the button is held the next step follows after 500 ms, then one every
// 100 ms; releasing stops. The window runs a timer with `interval` while
// `running` and calls tick() at each of its ends.

namespace templates {

struct AutoRepeat {
  int direction = 0;
  bool running = false;
  int interval = 100;  // ms

  void start(int d) {
    direction = d;
    interval = 500;
    running = true;
  }
  // After a step of the timer.
  void tick() { interval = 100; }
  void stop() { running = false; }
};

}  // namespace templates
