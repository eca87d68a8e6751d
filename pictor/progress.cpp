/*
 * Gathers ticks until they reach the threshold and carries the remainder over: with 40 units a
 * tick adds 2.5, so every second one reports 5 more.
 */
#include "pictor/progress.h"

#include <algorithm>
#include <cmath>

namespace pictor {

void ProgressMeter::set_up(int units, Report report) {
  step_ = units > 0 ? 100.0f / static_cast<float>(units) : 100.0f;
  threshold_ = std::max(step_, 5.0f);
  accumulated_ = 0.0f;
  reported_ = 0.0f;
  report_ = std::move(report);
}

void ProgressMeter::tick() {
  accumulated_ += step_;
  if (accumulated_ < threshold_) return;
  reported_ += threshold_;
  accumulated_ -= threshold_;
  if (report_) report_(static_cast<int>(std::lround(reported_)));
}

}  // namespace pictor
