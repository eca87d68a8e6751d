#pragma once
// The frame-rate and duration dialog (frmFPS_DURATION) without its window:
// one common frame time for a PNG sequence, typed as an overall duration or
// as a frame rate, both kept within limits that follow from the template's
// refresh rate. Input and result are the state's templates.fps: the frame
// count in, the duration (ms) out when it was confirmed last, else the rate
// text; Cancel gives frame count 0 and no result.

#include <QString>

#include <functional>

#include "setup/workspace/templates_tables.h"

namespace workspace {
class StateOwner;
}

namespace templates {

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
  // On the request in the state of `owner` (templates.fps).
  explicit FpsDuration(workspace::StateOwner& owner) : owner_(&owner) {}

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

  double minimumFps() const { return minFps_; }
  double maximumFps() const { return maxFps_; }

 private:
  const workspace::FpsDurationRequest& request() const;
  // The request changed through the owner (announced as kTemplates).
  void change_request(const std::function<void(workspace::FpsDurationRequest&)>& edit);
  double read_fps_text() const;
  double read_duration_text() const;
  void show_fps(double fps);
  void show_duration(double ms);

  workspace::StateOwner* owner_;  // never null; a pointer so that a dialog can be made anew
  double maxFps_ = 25;
  double minFps_ = 0;
  double minDuration_ = 0;
  double maxDuration_ = 0;
  int frames_ = 0;
  bool updating_ = false;
  bool closed_ = false;
};

}  // namespace templates
