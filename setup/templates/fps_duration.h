#pragma once
// The frame-rate and duration dialog (frmFPS_DURATION) without its window:
// one common frame time for a PNG sequence, typed as an overall duration or
// as a frame rate, both kept within limits that follow from the template's
// refresh rate. The frame count comes in; OK gives the duration (ms) when it
// was confirmed last, else the rate text; Cancel gives nothing.

#include <QString>

#include <cstdint>
#include <optional>

#include "common/lists.h"

namespace workspace {
class StateOwner;
}

namespace templates {

// The dialog's answer: the duration (ms; 0 when the rate was confirmed last)
// and the rate text (empty unless the rate was confirmed last).
struct FpsDurationResult {
  int32_t Duration = 0;
  QString FpsText;
};

// "w.ddd": the whole part, "." and three decimals (25 -> "25.000").
QString format_fps_text(double fps);
// "m:ss.cc" (4000 -> "0:04.00").
QString format_duration_text(double ms);
// The rate of a rate text: the number before the first "." plus the first
// three characters after it (filled with "0") as thousandths; "," is no
// decimal point. Not limited.
double fps_text_value(const QString& text);
// The milliseconds of "m:ss.cc" ("2" is two minutes). Not limited.
double duration_text_value(const QString& text);

// The arrows' directions.
enum FpsArrow : int { kFpsUp = 1, kFpsDown = 2, kDurationUp = 3, kDurationDown = 4 };

class FpsDuration {
 public:
  // For `frameCount` frames (at least 1 is taken) whose times are
  // `frameTimes` (ms), on the refresh rate in the state of `owner`.
  FpsDuration(const workspace::StateOwner& owner, int frameCount, const common::LongList& frameTimes)
      : owner_(&owner), frameCount_(frameCount), frameTimes_(frameTimes) {}

  // Form_Load: the limits from the frame count and the template's refresh
  // rate, the boxes from the current frame times (FrameTimes), the duration
  // confirmed.
  void Form_Load();

  // The texts shown.
  QString txtFPS;
  QString txtDURATION;
  QString txtMODE;
  QString txtFRAMES;
  QString txtMINFPS;
  QString txtMAXFPS;
  QString txtMINDUR;
  QString txtMAXDUR;

  // Confirming a box (on losing the focus and before OK): its text is taken
  // as typed.
  void txtFPS_Validate();
  void txtDURATION_Validate();

  void step_fps_up();
  void step_fps_down();
  void step_duration_up();
  void step_duration_down();

  // One step of an arrow (FpsArrow); the window repeats it while the
  // arrow is held.
  void step(int direction);

  void cmdOK_Click();
  void cmdCANCEL_Click();
  bool closed() const { return closed_; }
  // The value confirmed so far.
  const FpsDurationResult& confirmed() const { return confirmed_; }
  // After OK the value confirmed last; empty after Cancel or while open.
  const std::optional<FpsDurationResult>& result() const { return result_; }

  double minimum_fps() const { return minFps_; }
  double maximum_fps() const { return maxFps_; }

 private:
  double read_fps_text() const;
  double read_duration_text() const;
  void show_fps(double fps);
  void show_duration(double ms);

  const workspace::StateOwner* owner_;  // never null; a pointer so that a dialog can be made anew
  int frameCount_ = 0;
  common::LongList frameTimes_;
  FpsDurationResult confirmed_;
  std::optional<FpsDurationResult> result_;
  double maxFps_ = 25;
  double minFps_ = 0;
  double minDuration_ = 0;
  double maxDuration_ = 0;
  int frames_ = 0;
  bool updating_ = false;
  bool closed_ = false;
};

}  // namespace templates
