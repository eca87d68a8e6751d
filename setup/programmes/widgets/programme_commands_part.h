#pragma once
// The programme editor window's commands: restore the programme from the
// template, undo to the last save, save, save and close, cancel; the mark
// of unsaved changes.

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "setup/programmes/widgets/programme_run.h"

namespace programmes {

// The part's controls, named as the language files name them.
struct ProgrammeCommandsControls {
  QPushButton* cmdRESTOREPROG = nullptr;
  QPushButton* cmdUNDO = nullptr;
  QPushButton* cmdSAVEPROGR = nullptr;
  QPushButton* cmdSAVEPROGR_EXIT = nullptr;
  QPushButton* cmdEXIT = nullptr;
  QLabel* imgUPDATE_PROG = nullptr;
};

class ProgrammeCommandsPart {
 public:
  // Builds the controls into `controls` on `window` and connects them; the
  // closing commands close `window` through its reject.
  ProgrammeCommandsPart(ProgrammeCommandsControls& controls, QDialog* window, FormRun& run);
  void refresh(const EditorForm& f);

 private:
  ProgrammeCommandsControls& controls_;
};

}  // namespace programmes
