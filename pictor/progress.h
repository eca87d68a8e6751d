#pragma once
// Progress in percent over the run's units (templates, frames or layers),
// reported in steps of at least five.

#include <functional>

namespace pictor {

class ProgressMeter {
 public:
  using Report = std::function<void(int percent)>;

  // `units` of work: 100 / units per tick (100 when there are none).
  void set_up(int units, Report report);
  void tick();

 private:
  float step_ = 100.0f;
  float threshold_ = 100.0f;
  float accumulated_ = 0.0f;
  float reported_ = 0.0f;
  Report report_;
};

}  // namespace pictor
