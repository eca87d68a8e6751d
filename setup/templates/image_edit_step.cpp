/*
 * Runs the editing step of the wizard by changing the settings in the shared state and then making
 * the preview anew from the source. Most handlers follow that pattern: store the change through
 * change_templates, then call enter, which hides the old preview, builds the new one, fits it and
 * lays out the crop frame. Dragging a crop handle and resetting the crop only redraw the frame.
 * The step leaves through the resize step, whose slider limit is set first, or back to the import.
 */
#include "setup/templates/image_edit_step.h"

#include <algorithm>

#include "common/pathnames.h"
#include "common/strings.h"
#include "setup/templates/image_edit.h"
#include "setup/templates/resize_step.h"
#include "setup/templates/template_preview.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/templates/wizard_context.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

namespace {

constexpr int kHandleRoom = 16;  // room for half a crop handle beyond the preview's edges

}  // namespace

// Step 11.

QRect WizardImageEdit::edit_preview_area() const {
  const QSize area = context_.previewArea.isEmpty() ? QSize(400, 225) : context_.previewArea.size();
  return QRect(QPoint(kHandleRoom, kHandleRoom), area);
}

void WizardImageEdit::enter() {
  const templates::TemplatesState& t = context_.wizard_state();
  const WizardContext::Wait wait(context_);
  // The checkbox and fuzz handlers test this flag, so a change event raised while the preview is
  // being built does not start a second build.
  context_.eventsSuppressed = true;
  crop_.show(false);
  shown_.previewVisible = false;
  shown_.nextEnabled = false;
  context_.view.refresh(WizardPart::kCropFrame);
  context_.view.refresh(WizardPart::kImageEdit);
  context_.set_progress(0);
  context_.show_progress(true);

  // TempFolder is joined as it stands, so it has to end in a separator. Repeated builds for one
  // source write to the same name.
  const QString previewFile =
      context_.owner.state().settings.TempFolder + common::GetBaseName(t.ChosenFile) + QStringLiteral(".gif");
  const EditPreview p =
      make_edit_preview(t.ChosenFile, t.edit, previewFile, [this](int percent) { context_.set_progress(percent); });
  if (p.outcome == EditPreview::kUnknownType) {
    // Nothing to show and the step's handlers stay quiet: only "< BACK"
    // leads on (the import step's entry lets them act again).
    shown_.previewFile.clear();
    context_.view.refresh(WizardPart::kImageEdit);
    return;
  }
  // Set before the outcome is tested, as the source's type is known even when the preview failed.
  shown_.keyGroupVisible = p.jpeg;
  if (p.outcome != EditPreview::kShown) {
    fail_edit_preview();
    return;
  }
  shown_.previewFile = previewFile;
  shown_.preview = fit_picture(QSize(p.width, p.height), edit_preview_area(), FitAlign::kWideAtTop);
  shown_.previewVisible = true;
  crop_.set_preview(shown_.preview, crop_handle_size());
  // The stored size is that of the picture after the turns, and the crop frame is laid out in the
  // same state change, after it was given the fitted rectangle.
  context_.change_templates([this, &p](templates::TemplatesState& s) {
    s.ImageWidth = p.width;
    s.ImageHeight = p.height;
    crop_.layout(s.edit);
  });
  shown_.nextEnabled = true;
  context_.view.refresh(WizardPart::kImageEdit);
  context_.view.refresh(WizardPart::kCropFrame);
  context_.show_progress(false);
  // Lifted only after the last refresh, so that events raised by redrawing the controls are still
  // ignored.
  context_.eventsSuppressed = false;
}

void WizardImageEdit::fail_edit_preview() {
  wizard_box(context_.owner, workspace::MSG(context_.messages(), workspace::msg::kSorryFailedPrepareImage),
             workspace::msg::kCantLoadImage, workspace::Buttons::kOk, workspace::BoxIcon::kCritical);
  // The progress and the suppression are reset before leaving, since enter returns right after
  // this call and does not do it itself.
  context_.show_progress(false);
  context_.eventsSuppressed = false;
  context_.leader.restart_import();
}

void WizardImageEdit::cmdEDIT_IMG_ROT_Click() {
  context_.change_templates([](templates::TemplatesState& t) { turn_crop_clockwise(t.edit); });
  enter();
}

void WizardImageEdit::cmdEDIT_IMG_MIRROR_Click() {
  context_.change_templates([](templates::TemplatesState& t) { t.edit.MirrorMode = next_mirror(t.edit.MirrorMode); });
  enter();
}

void WizardImageEdit::chkUSE_TRANSP_Click(bool checked) {
  // The setting is stored even while events are suppressed; only the new preview is skipped then.
  context_.change_templates([checked](templates::TemplatesState& t) { t.edit.UseTransparency = checked ? 1 : 0; });
  context_.view.refresh(WizardPart::kImageEdit);
  if (!context_.eventsSuppressed) enter();
}

void WizardImageEdit::scrollTRANSP_FUZZ_Change(int value) {
  if (context_.eventsSuppressed) return;
  context_.change_templates([value](templates::TemplatesState& t) { t.edit.KeyFuzz = std::clamp(value, 0, 100); });
  enter();
}

void WizardImageEdit::pictPREVIEWJ_MouseDown(int x, int y) {
  if (!shown_.keyGroupVisible || shown_.preview.isEmpty()) return;
  const templates::ImageEditSettings& e = context_.wizard_state().edit;
  // Scales the click from the preview to the view size: x = 100 on a preview 400 wide with a
  // ViewWidth of 1600 gives 400. The guard above keeps the divisors from being 0.
  const int dx = common::round_long(static_cast<double>(x) * e.ViewWidth / shown_.preview.width());
  const int dy = common::round_long(static_cast<double>(y) * e.ViewHeight / shown_.preview.height());
  bool picked = false;
  context_.change_templates([&picked, dx, dy](templates::TemplatesState& t) {
    picked = pick_key_colour(t.ChosenFile, t.edit, QPoint(dx, dy));
  });
  if (!picked) return;
  context_.view.refresh(WizardPart::kImageEdit);
  // With the key switched off, the new colour is only stored, as the preview would look the same.
  if (e.UseTransparency != 0) enter();
}

// "Reset" selects the whole picture as it is shown; the turns and the
// mirror stay as their status pictures show them.
void WizardImageEdit::cmdNO_CROP_Click() {
  context_.change_templates([this](templates::TemplatesState& t) {
    templates::ImageEditSettings& e = t.edit;
    e.CropLeft = e.CropTop = e.CropWidth = e.CropHeight = 0;
    crop_.layout(e);
  });
  context_.view.refresh(WizardPart::kCropFrame);
}

void WizardImageEdit::imgHANDLE_MouseDown(CropHandle h, double pointer) { crop_.mouse_down(h, pointer); }

void WizardImageEdit::imgHANDLE_MouseMove(CropHandle h, bool leftButton, double pointer) {
  // A move changes just the frame; the crop settings are handed over when the button is released.
  crop_.mouse_move(h, leftButton, pointer);
  context_.view.refresh(WizardPart::kCropFrame);
}

void WizardImageEdit::imgHANDLE_MouseUp(CropHandle h) {
  context_.change_templates([this, h](templates::TemplatesState& t) { crop_.mouse_up(h, t.edit); });
  context_.view.refresh(WizardPart::kCropFrame);
}

void WizardImageEdit::cmdNEXT_EDIT5_Click() {
  const workspace::StartupSettings& s = context_.owner.state().startup;
  context_.eventsSuppressed = true;
  // This call also raises crop sides of 0 to 1 and resets the percentage, so it has to run before
  // the resize step is shown.
  context_.change_templates([this, &s](templates::TemplatesState& t) {
    resize_.set_maximum(resize_slider_maximum(t.edit, s.PreviewWidth, s.PreviewHeight));
  });
  context_.eventsSuppressed = false;
  resize_.show();
  context_.show_step(WizardStep::kResize);
}

void WizardImageEdit::cmdBACK_EDIT5_Click() { context_.leader.restart_import(); }

}  // namespace templates
