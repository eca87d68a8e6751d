#pragma once
// Step 6 of the wizard window: the target screen's resolution and refresh
// rate.

class QListWidget;
class QPushButton;

namespace templates {

class WizardPageKit;

// The step's controls, named as the language files name them.
struct ResolutionPageControls {
  QListWidget* listRESOLUTION = nullptr;
  QListWidget* listFRAMERATE = nullptr;
  QPushButton* cmdBACK_EDIT0 = nullptr;
  QPushButton* cmdNEXT_EDIT0 = nullptr;
};

class ResolutionPage {
 public:
  // Builds the controls into `controls` in the step's frame and connects them.
  ResolutionPage(ResolutionPageControls& controls, WizardPageKit& kit);
  void refresh();

 private:
  // NEXT waits for both choices.
  void enable_next();

  ResolutionPageControls& controls_;
  WizardPageKit& kit_;
};

}  // namespace templates
