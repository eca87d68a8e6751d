#pragma once
// The programme editor window's list of the overlay's programmes, the
// management of them and the limit of the shown programme's repetitions.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "setup/programmes/widgets/programme_run.h"

namespace programmes {

// The part's controls, named as the language files name them.
struct ProgrammeListControls {
  QComboBox* lstPROGRAMS = nullptr;
  QPushButton* cmdMANAGE_PROGRAMS = nullptr;
  QCheckBox* chkLIMIT_PROGRAM = nullptr;
  QLineEdit* txtREPEAT_PROGRAM = nullptr;
  QPushButton* cmdREPEAT_PROGRAM_UP = nullptr;
  QPushButton* cmdREPEAT_PROGRAM_DN = nullptr;
  QLabel* labREPEAT_PROGRAM = nullptr;
  QLabel* labREPEAT_PROGRAM_UNLIMITED = nullptr;
};

class ProgrammeListPart {
 public:
  // Builds the controls into `controls` on `window` and connects them.
  ProgrammeListPart(ProgrammeListControls& controls, QWidget* window, FormRun& run, workspace::StateOwner& owner);
  void refresh(const EditorForm& f);

 private:
  // The management dialog, then the programme shown anew.
  void cmdMANAGE_PROGRAMS_Click();

  ProgrammeListControls& controls_;
  QWidget* window_;
  FormRun& run_;
  workspace::StateOwner& owner_;
};

}  // namespace programmes
