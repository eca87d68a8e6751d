#pragma once
// Step 10 of the wizard window: the frame times of a PNG sequence, its
// overall duration, and the arrows that step a frame's time while held.

class QGridLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

namespace forms {
class AutoRepeat;
}

namespace templates {

class WizardPageKit;
struct WizardChosenControls;

// The step's controls, named as the language files name them.
struct FrameTimesPageControls {
  QListWidget* lstPNG_SEQ = nullptr;
  QLineEdit* txtPNG_SEQ_TIME = nullptr;
  QToolButton* cmdPNG_SEQ_TIME_UP = nullptr;
  QToolButton* cmdPNG_SEQ_TIME_DN = nullptr;
  QLineEdit* txtPNG_SEQ_ALLTIME = nullptr;
  QPushButton* cmdFPS = nullptr;
  QPushButton* cmdEDIT_THIS_FRAME = nullptr;
  QPushButton* cmdBACK_EDIT4 = nullptr;
  QPushButton* cmdNEXT_EDIT4_ADD = nullptr;
  QPushButton* cmdNEXT_EDIT4_EDIT = nullptr;
  QTimer* Timer_autorepeat = nullptr;
  forms::AutoRepeat* arrowRepeat = nullptr;  // the arrows' repeat, on Timer_autorepeat
};

class FrameTimesPage {
 public:
  // Builds the controls into `controls` and the second chosen-file header
  // into `chosen`, in the step's frame, and connects them.
  FrameTimesPage(FrameTimesPageControls& controls, WizardChosenControls& chosen, WizardPageKit& kit);
  void refresh();
  // Adding a new sequence or saving the edits of one.
  void refresh_mode();

 private:
  QGridLayout* lay_out_times(QWidget* frame);
  void connect_controls();

  FrameTimesPageControls& controls_;
  WizardPageKit& kit_;
};

}  // namespace templates
