#pragma once
// Step 10 of the template wizard: the frame times of a PNG sequence, added
// from a folder or edited in the template, and its times file.

#include <QString>
#include <QStringList>

#include "common/lists.h"
#include "setup/templates/wizard_context.h"

namespace templates {

// Step 10.
struct FrameTimesStep {
  QStringList lines;  // lstPNG_SEQ: "s.ss - file name"
  int selected = 0;   // the frame selected (1-based), 0: none
  QString time;       // txtPNG_SEQ_TIME
  bool timeEnabled = false;
  QString allTime;  // txtPNG_SEQ_ALLTIME
};

class WizardFrameTimes : private WizardStepBase {
 public:
  explicit WizardFrameTimes(WizardContext& c) : WizardStepBase(c) {}

  // What the window shows of the step.
  const FrameTimesStep& shown() const { return shown_; }
  // The step's entry: the frames of the working state with their times.
  void enter();

  // index: the frame clicked, from 1.
  void lstPNG_SEQ_Click(int index);
  void txtPNG_SEQ_TIME_Change(const QString& text);
  // On losing the focus and on Enter.
  void txtPNG_SEQ_TIME_Validate();
  void frame_time_up();
  void frame_time_down();
  // One step of an arrow (direction 1 up, 2 down); the window repeats it
  // while the arrow is held.
  void cmd_png_seq_time_step(int direction);
  void cmdFPS_Click();
  void cmdEDIT_THIS_FRAME_Click();
  void cmdNEXT_EDIT4_ADD_Click();
  void cmdNEXT_EDIT4_EDIT_Click();
  void cmdBACK_EDIT4_Click();

 private:
  void show_sequence_duration();
  void save_frame_times(const QString& base);

  FrameTimesStep shown_;
  common::LongList workTimes_;  // the frame times being edited
};

}  // namespace templates
