#pragma once
// Step 21 of the wizard window: the way into the programme editor.

class QPushButton;

namespace templates {

class WizardPageKit;

// The step's controls, named as the language files name them.
struct ProgrammePageControls {
  QPushButton* cmdPROGRAMME_EDITOR = nullptr;
};

class ProgrammePage {
 public:
  // Builds the controls into `controls` in the step's frame and connects them.
  ProgrammePage(ProgrammePageControls& controls, WizardPageKit& kit);
};

}  // namespace templates
