#pragma once
// The programme editor window's list of the template's frame sets and the
// preview of the one clicked, with its full view in the outside viewer.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "setup/programmes/widgets/programme_run.h"

namespace programmes {

// The part's controls, named as the language files name them.
struct ProgrammeFilesControls {
  QListWidget* lstFILES = nullptr;
  QPushButton* cmdFULLVIEW = nullptr;
  QLabel* labPREVIEW = nullptr;
  QLabel* pictPREVIEW = nullptr;
  QLabel* labPICTUREERROR = nullptr;
  QLabel* labPARAM = nullptr;
  QLabel* labIMGINFO = nullptr;
};

class ProgrammeFilesPart {
 public:
  // Builds the controls into `controls` on `window` and connects them.
  ProgrammeFilesPart(ProgrammeFilesControls& controls, QWidget* window, FormRun& run, workspace::StateOwner& owner);
  void refresh(const EditorForm& f);

 private:
  void cmdFULLVIEW_Click();

  ProgrammeFilesControls& controls_;
  FormRun& run_;
  workspace::StateOwner& owner_;
  bool viewing_ = false;  // the outside viewer runs (its wait lets events in)
};

}  // namespace programmes
