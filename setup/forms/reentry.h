#pragma once
// A handler that a wait can re-enter (a timer tick, a button pressed while a
// render lets the message loop run) holds a guard on its own busy flag: a
// second entry while the first one runs finds the flag set and returns.

namespace forms {

class ReentryGuard {
 public:
  explicit ReentryGuard(bool& busy) : busy_(busy), entered_(!busy) {
    if (entered_) busy_ = true;
  }
  ~ReentryGuard() {
    if (entered_) busy_ = false;
  }
  ReentryGuard(const ReentryGuard&) = delete;
  ReentryGuard& operator=(const ReentryGuard&) = delete;

  // False when the handler is already running further up the stack.
  explicit operator bool() const { return entered_; }

 private:
  bool& busy_;
  bool entered_;
};

}  // namespace forms
