#pragma once
// Step 11 of the wizard window: the still image's preview with its crop
// frame and handles, turn and mirror, and the transparent colour.

#include "setup/templates/widgets/wizard_progress_display.h"

class QCheckBox;
class QEvent;
class QFrame;
class QLabel;
class QObject;
class QPushButton;
class QSlider;
class QWidget;

namespace templates {

class WizardPageKit;
struct WizardChosenControls;
struct WizardProgress;

// The step's controls, named as the language files name them.
struct ImageEditPageControls {
  QWidget* areaEDIT5 = nullptr;
  QLabel* pictPREVIEWJ_BACK = nullptr;
  QLabel* pictPREVIEWJ = nullptr;
  QFrame* boxCROP[4] = {};    // boxCROP_LT, _RT, _UP, _DN
  QFrame* imgHANDLE[4] = {};  // imgHANDLE_LT, _RT, _UP, _DN
  QPushButton* cmdEDIT_IMG_ROT = nullptr;
  QPushButton* cmdEDIT_IMG_MIRROR = nullptr;
  QLabel* imgROT = nullptr;
  QLabel* imgMIRROR = nullptr;
  QLabel* labTRANSP_COLOR = nullptr;
  QFrame* boxTRANSP_COLOR = nullptr;
  QCheckBox* chkUSE_TRANSP = nullptr;
  QLabel* labUSE_TRANSP = nullptr;
  QLabel* labTRANSP_FUZZ = nullptr;
  QSlider* scrollTRANSP_FUZZ = nullptr;
  QLabel* txtTRANSP_FUZZ = nullptr;
  QPushButton* cmdNO_CROP = nullptr;
  QPushButton* cmdBACK_EDIT5 = nullptr;
  QPushButton* cmdNEXT_EDIT5 = nullptr;
};

class ImageEditPage {
 public:
  // Builds the controls into `controls` and the third chosen-file header
  // into `chosen`, in the step's frame, and connects them; the preview's
  // and the handles' mouse events come to the window's filter.
  ImageEditPage(ImageEditPageControls& controls, WizardChosenControls& chosen, WizardPageKit& kit);

  // The handles' drags and the colour pick on the preview, from the
  // window's event filter; true when the event is taken.
  bool event(QObject* watched, QEvent* event);
  void refresh();
  void refresh_crop_frame();
  void refresh_progress(const WizardProgress& progress) { progress_.refresh(progress); }

 private:
  void build_preview(QWidget* frame);
  void build_tools(QWidget* frame);
  void connect_controls();

  ImageEditPageControls& controls_;
  WizardPageKit& kit_;
  WizardProgressDisplay progress_;
};

}  // namespace templates
