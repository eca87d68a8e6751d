#pragma once
// Step 11 of the template wizard: a still image turned, mirrored, cropped
// and colour-keyed on a preview (its settings are the state's
// templates.edit).

#include <QRect>
#include <QSize>
#include <QString>

#include "setup/templates/crop_frame.h"
#include "setup/templates/wizard_context.h"

namespace templates {

class WizardResize;

// Step 11 (the settings themselves are the state's templates.edit).
struct ImageEditStep {
  QString previewFile;  // pictPREVIEWJ
  QRect preview;        // pictPREVIEWJ and the checkerboard under it
  bool previewVisible = false;
  bool keyGroupVisible = false;  // the colour key: JPEG sources only
  bool nextEnabled = false;
};

class WizardImageEdit : private WizardStepBase {
 public:
  // "NEXT SETTINGS>" leads on to `resize`.
  WizardImageEdit(WizardContext& c, WizardResize& resize) : WizardStepBase(c), resize_(resize) {}

  // What the window shows of the step.
  const ImageEditStep& shown() const { return shown_; }
  const CropFrame& crop_frame() const { return crop_; }
  // The step's entry, and again after each change of the settings: the
  // preview made anew.
  void enter();

  void cmdEDIT_IMG_ROT_Click();
  void cmdEDIT_IMG_MIRROR_Click();
  void chkUSE_TRANSP_Click(bool checked);
  void scrollTRANSP_FUZZ_Change(int value);
  // x, y in the preview's own coordinates.
  void pictPREVIEWJ_MouseDown(int x, int y);
  void cmdNO_CROP_Click();
  void imgHANDLE_MouseDown(CropHandle h, double pointer);
  void imgHANDLE_MouseMove(CropHandle h, bool leftButton, double pointer);
  void imgHANDLE_MouseUp(CropHandle h);
  void cmdBACK_EDIT5_Click();
  void cmdNEXT_EDIT5_Click();
  // Where the preview is fitted (in its area's coordinates) and the size of
  // a crop handle.
  QRect edit_preview_area() const;
  static QSize crop_handle_size() { return QSize(12, 12); }

 private:
  void fail_edit_preview();

  WizardResize& resize_;
  ImageEditStep shown_;
  CropFrame crop_;
};

}  // namespace templates
