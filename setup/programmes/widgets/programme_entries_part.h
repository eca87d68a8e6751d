#pragma once
// The programme editor window's list of the programme's entries, the
// commands that add, replace, copy, move and remove them, the entry's delay
// and its summary.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "setup/programmes/widgets/programme_run.h"

namespace programmes {

// The part's controls, named as the language files name them.
struct ProgrammeEntriesControls {
  QGroupBox* frameEDITPROG = nullptr;
  QListWidget* lstPROGR = nullptr;
  QPushButton* cmdADDIMAGE = nullptr;
  QPushButton* cmdREPLACE = nullptr;
  QPushButton* cmdDUP = nullptr;
  QPushButton* cmdINSBLANK = nullptr;
  QPushButton* cmdUP = nullptr;
  QPushButton* cmdDOWN = nullptr;
  QPushButton* cmdREMOVE = nullptr;
  QLabel* labDELAY = nullptr;
  QLineEdit* txtDELAY = nullptr;
  QLabel* labPROGRINFO = nullptr;
};

class ProgrammeEntriesPart {
 public:
  // Builds the controls into `controls` on `window` and connects them.
  ProgrammeEntriesPart(ProgrammeEntriesControls& controls, QWidget* window, FormRun& run, workspace::StateOwner& owner);
  void refresh(const EditorForm& f);

 private:
  ProgrammeEntriesControls& controls_;
};

}  // namespace programmes
