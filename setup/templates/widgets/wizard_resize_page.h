#pragma once
// Step 12 of the wizard window: the still image's size on the target
// screen, the name it is saved under, and the progress of its saving.

#include "setup/templates/widgets/wizard_progress_display.h"

class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QSlider;
class QWidget;

namespace templates {

class WizardPageKit;
struct WizardProgress;

// The step's controls, named as the language files name them; the screen
// outline's size in the window stands for 1920 x 1080.
struct ResizePageControls {
  QLabel* labEDITING6_CURRENT = nullptr;
  QFrame* boxPREVIEWSCREEN = nullptr;
  QLabel* labPREVIEWIMAGE = nullptr;
  // The percentage beside the graphic's rectangle when it is too small to
  // hold it.
  QLabel* labPREVIEWFACTOR = nullptr;
  QSlider* scrollRESIZE = nullptr;
  QLabel* txtRESIZE_FACTOR = nullptr;
  QLineEdit* txtEDIT6_CHOOSEN_RENAME = nullptr;
  QPushButton* cmdBACK_EDIT6 = nullptr;
  QPushButton* cmdNEXT_EDIT6 = nullptr;
};

class ResizePage {
 public:
  // Builds the controls into `controls` in the step's frame and connects them.
  ResizePage(ResizePageControls& controls, WizardPageKit& kit);
  void refresh();
  // The screen outline at the target resolution's proportions.
  void refresh_screen_outline();
  void refresh_progress(const WizardProgress& progress) { progress_.refresh(progress); }

 private:
  QWidget* build_screen(QWidget* frame);
  QBoxLayout* build_slider(QWidget* frame);
  QBoxLayout* build_rename(QWidget* frame);
  void connect_controls();
  void place_percentage(const QString& text, const QRect& image);

  ResizePageControls& controls_;
  WizardPageKit& kit_;
  WizardProgressDisplay progress_;
};

}  // namespace templates
