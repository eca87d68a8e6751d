#pragma once
// Step 8 of the template wizard: the import of a graphic file, its analysis
// (a PSD or GIF in the scratch template, a picture or PNG sequence measured)
// and the way on to the step that takes it.

#include <QString>

#include "setup/templates/templates_state.h"
#include "setup/templates/wizard_context.h"

namespace templates {

class WizardResize;

// Step 8.
struct AddGraphicStep {
  int format = templates::kAddPsd;
  QString analysing;  // txtANALYSING
  bool hourglass = false;
};

class WizardAddGraphic : private WizardStepBase {
 public:
  // A still image goes on to be edited and then saved by `resize`.
  WizardAddGraphic(WizardContext& c, WizardResize& resize) : WizardStepBase(c), resize_(resize) {}

  // What the window shows of the step.
  const AddGraphicStep& shown() const { return shown_; }
  // The step's entry: the format last chosen.
  void enter();
  // The step shown with its analysis line cleared.
  void restart();

  // The option buttons optPSD ... optJPG: the format's code.
  void optFORMAT_Click(int code);
  void cmdBACK_EDIT2_Click();
  void cmdNEXT_EDIT2_Click();

 private:
  // Analyses the chosen PSD or GIF in the scratch template; false when the
  // analysis gave no times file for it.
  bool analyse_in_scratch();
  bool measure_chosen_image();
  void refuse_chosen_file();
  void show_chosen_file(const QString& info);

  WizardResize& resize_;
  AddGraphicStep shown_;
};

}  // namespace templates
