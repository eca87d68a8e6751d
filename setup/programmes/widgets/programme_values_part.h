#pragma once
// The programme editor window's panel of the entry's values: position,
// transparency, the movement from the previous entry, the repetitions and
// the animation.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "setup/programmes/widgets/programme_run.h"

namespace programmes {

// The part's controls, named as the language files name them.
struct ProgrammeValuesControls {
  QGroupBox* framePROGPARAM1 = nullptr;
  QLineEdit* txtLEFT = nullptr;
  QLineEdit* txtTOP = nullptr;
  QPushButton* cmdZERO_X = nullptr;
  QPushButton* cmdZERO_Y = nullptr;
  QLineEdit* txtTRANSP = nullptr;
  QPushButton* cmdFULL_TRANSP = nullptr;
  QPushButton* cmdZERO_TRANSP = nullptr;
  QCheckBox* chkMOVE = nullptr;
  QLineEdit* txtMOVEDUR = nullptr;
  QPushButton* cmdDUR_UP = nullptr;
  QPushButton* cmdDUR_DN = nullptr;
  QCheckBox* chkREPEAT = nullptr;
  QLineEdit* txtREPEAT = nullptr;
  QPushButton* cmdREPT_UP = nullptr;
  QPushButton* cmdREPT_DN = nullptr;
  QLabel* labREPETITION = nullptr;
  QLabel* labNOREPT_OFF = nullptr;
  QLabel* labNOREPT_STATIC = nullptr;
  QCheckBox* chkNOANIM = nullptr;
  QCheckBox* chkNOANIMMOVE = nullptr;
};

class ProgrammeValuesPart {
 public:
  // Builds the controls into `controls` on `window` and connects them.
  ProgrammeValuesPart(ProgrammeValuesControls& controls, QWidget* window, FormRun& run);
  void refresh(const EditorForm& f);

 private:
  // The rows of the panel `f`: position and transparency, the movement,
  // the repetitions and the animation.
  void build_position(QWidget* f);
  void build_movement(QWidget* f);
  void build_repetition(QWidget* f);
  void connect_handlers(QWidget* window, FormRun& run);

  ProgrammeValuesControls& controls_;
};

}  // namespace programmes
