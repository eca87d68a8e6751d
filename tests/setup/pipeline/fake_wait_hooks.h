#pragma once
// The waits' hooks of the pipeline tests: the stop flag is the test's, the
// bar positions and the pauses are recorded, and a pause runs the script of
// the turn it ends (turn 1 = the first pause) instead of sleeping, unless
// the test lets the message loop run (children that really work meanwhile).
// What ends each pause early is recorded as well.

#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "setup/pipeline/state_wait.h"

namespace pipeline_test {

class FakeWaitHooks : public pipeline::WaitHooks {
 public:
  // `runs_message_loop`: each pause also runs the message loop for its length.
  explicit FakeWaitHooks(bool runs_message_loop = false) : runs_message_loop_(runs_message_loop) {}

  bool stop_requested() const override { return stop; }
  void set_progress(int32_t percent) override {
    bar.push_back(percent);
    if (on_progress) on_progress(percent);
  }
  void pause(int32_t ms, const pipeline::TurnWatch& watch) override {
    pauses.push_back(ms);
    ++turns;
    const auto it = script.find(turns);
    if (it != script.end()) it->second();
    watched.push_back(watch.paths);
    reached.push_back(watch.reached());
    if (runs_message_loop_) pipeline::pause_with_events(ms, watch);
  }

  bool stop = false;
  std::vector<int32_t> bar;
  std::vector<int32_t> pauses;
  int turns = 0;
  // Per pause: what its watch looks at, and whether it saw what ends the
  // pause once the turn's script had run.
  std::vector<QStringList> watched;
  std::vector<bool> reached;
  std::map<int, std::function<void()>> script;
  std::function<void(int32_t percent)> on_progress;  // after the position is recorded

 private:
  bool runs_message_loop_;
};

}  // namespace pipeline_test
