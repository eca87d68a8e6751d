// Steps 11 and 12 of the template wizard: a still image turned, mirrored,
// cropped and colour-keyed on a preview, then resized, named and saved into
// the template as a one-frame PNG with its times file.

#include <algorithm>

#include "common/pathnames.h"
#include "common/strings.h"
#include "setup/templates/frame_times.h"
#include "setup/templates/image_edit.h"
#include "setup/templates/template_preview.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

using workspace::BoxIcon;
using workspace::Buttons;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

constexpr int kHandleRoom = 16;  // room for half a crop handle beyond the preview's edges

QString size_text(int width, int height) { return QString::number(width) + QStringLiteral(" x ") + QString::number(height); }

}  // namespace

// The progress display.

void TemplateWizard::show_wizard_progress(bool visible) {
  progress_.visible = visible;
  view_.refresh(WizardPart::kProgress);
}

void TemplateWizard::set_wizard_progress(int percent) {
  // Holds the value to 0 to 100, whatever a chain reports.
  progress_.percent = std::clamp(percent, 0, 100);
  view_.refresh(WizardPart::kProgress);
  // The picture chain runs inside one handler, so the window gets its chance to handle events
  // here. Handlers can therefore be entered in the middle of a build, which is why suppressEvents_
  // is set around it.
  services_.process_events();
}

// Step 11.

QRect TemplateWizard::edit_preview_area() const {
  // Until the window has given its preview area, a 400 x 225 area stands in, so the fit always has
  // a size to work with.
  const QSize area = previewArea_.isEmpty() ? QSize(400, 225) : previewArea_.size();
  return QRect(QPoint(kHandleRoom, kHandleRoom), area);
}

// Makes the preview anew from the source and the current settings. The old preview, the crop frame
// and the next button are withdrawn first and come back only when the new picture is ready, so the
// user cannot go on from an outdated one.
void TemplateWizard::build_edit_preview() {
  const workspace::TemplatesState& t = owner_.state().templates;
  const Wait wait(*this);
  suppressEvents_ = true;
  crop_.show(false);
  imageEdit_.previewVisible = false;
  imageEdit_.nextEnabled = false;
  view_.refresh(WizardPart::kCropFrame);
  view_.refresh(WizardPart::kImageEdit);
  set_wizard_progress(0);
  show_wizard_progress(true);

  // The name comes from the source's base name, directly behind TempFolder, which must therefore
  // end in a separator.
  const QString previewFile =
      owner_.state().settings.TempFolder + common::GetBaseName(t.ChosenFile) + QStringLiteral(".gif");
  const EditPreview p =
      make_edit_preview(t.ChosenFile, t.edit, previewFile, [this](int percent) { set_wizard_progress(percent); });
  if (p.outcome == EditPreview::kUnknownType) {
    // Nothing to show and the step's handlers stay quiet: only "< BACK"
    // leads on (the import step's entry lets them act again).
    imageEdit_.previewFile.clear();
    view_.refresh(WizardPart::kImageEdit);
    return;
  }
  imageEdit_.keyGroupVisible = p.jpeg;
  if (p.outcome != EditPreview::kShown) {
    fail_edit_preview();
    return;
  }
  imageEdit_.previewFile = previewFile;
  imageEdit_.preview = fit_picture(QSize(p.width, p.height), edit_preview_area(), FitAlign::kWideAtTop);
  imageEdit_.previewVisible = true;
  crop_.set_preview(imageEdit_.preview, crop_handle_size());
  // Width and height are those of the turned picture, so a quarter turn swaps them here too.
  change_templates([this, &p](workspace::TemplatesState& s) {
    s.ImageWidth = p.width;
    s.ImageHeight = p.height;
    crop_.layout(s.edit);
  });
  imageEdit_.nextEnabled = true;
  view_.refresh(WizardPart::kImageEdit);
  view_.refresh(WizardPart::kCropFrame);
  show_wizard_progress(false);
  suppressEvents_ = false;
}

void TemplateWizard::fail_edit_preview() {
  wizard_box(owner_, MSG(messages(), msg::kSorryFailedPrepareImage), msg::kCantLoadImage, Buttons::kOk, BoxIcon::kCritical);
  // Resets what build_edit_preview set up, because that method returns straight after this one.
  // Events must act again before the wizard goes back.
  show_wizard_progress(false);
  suppressEvents_ = false;
  cmdBACK_EDIT5_Click();
}

void TemplateWizard::cmdEDIT_IMG_ROT_Click() {
  // The crop rectangle turns with the picture, so the same part stays selected when the preview is
  // rebuilt.
  change_templates([](workspace::TemplatesState& t) { turn_crop_clockwise(t.edit); });
  build_edit_preview();
}

void TemplateWizard::cmdEDIT_IMG_MIRROR_Click() {
  // Steps through 0, 1, 2 and back to 0.
  change_templates([](workspace::TemplatesState& t) { t.edit.MirrorMode = (t.edit.MirrorMode + 1) % 3; });
  build_edit_preview();
}

void TemplateWizard::chkUSE_TRANSP_Click(bool checked) {
  change_templates([checked](workspace::TemplatesState& t) { t.edit.UseTransparency = checked ? 1 : 0; });
  view_.refresh(WizardPart::kImageEdit);
  // A change made while events are suppressed is still stored, but starts no build.
  if (!suppressEvents_) build_edit_preview();
}

void TemplateWizard::scrollTRANSP_FUZZ_Change(int value) {
  if (suppressEvents_) return;
  // A fuzz of 100 around a channel value of 128 accepts 28 to 228.
  change_templates([value](workspace::TemplatesState& t) { t.edit.KeyFuzz = std::clamp(value, 0, 100); });
  build_edit_preview();
}

void TemplateWizard::pictPREVIEWJ_MouseDown(int x, int y) {
  if (!imageEdit_.keyGroupVisible || imageEdit_.preview.isEmpty()) return;
  const workspace::ImageEditSettings& e = owner_.state().templates.edit;
  // The preview is a scaled view, so the click is converted first: y = 50 on a preview 200 high
  // with a ViewHeight of 800 gives 200. pick_key_colour then takes the point back through mirror
  // and turns.
  const int dx = common::RoundLong(static_cast<double>(x) * e.ViewWidth / imageEdit_.preview.width());
  const int dy = common::RoundLong(static_cast<double>(y) * e.ViewHeight / imageEdit_.preview.height());
  bool picked = false;
  change_templates([&picked, dx, dy](workspace::TemplatesState& t) {
    picked = pick_key_colour(t.ChosenFile, t.edit, QPoint(dx, dy));
  });
  if (!picked) return;
  view_.refresh(WizardPart::kImageEdit);
  // The key colour shows in the preview only while transparency is on; otherwise no rebuild is
  // needed.
  if (e.UseTransparency != 0) build_edit_preview();
}

// "Reset" selects the whole picture as it is shown; the turns and the
// mirror stay as their status pictures show them.
void TemplateWizard::cmdNO_CROP_Click() {
  change_templates([this](workspace::TemplatesState& t) {
    workspace::ImageEditSettings& e = t.edit;
    e.CropLeft = e.CropTop = e.CropWidth = e.CropHeight = 0;
    crop_.layout(e);
  });
  view_.refresh(WizardPart::kCropFrame);
}

void TemplateWizard::imgHANDLE_MouseDown(CropHandle h, double pointer) { crop_.mouse_down(h, pointer); }

void TemplateWizard::imgHANDLE_MouseMove(CropHandle h, bool leftButton, double pointer) {
  crop_.mouseMove(h, leftButton, pointer);
  view_.refresh(WizardPart::kCropFrame);
}

void TemplateWizard::imgHANDLE_MouseUp(CropHandle h) {
  // The dragged rectangle enters the settings here; the moves before it only redraw the frame.
  change_templates([this, h](workspace::TemplatesState& t) { crop_.mouse_up(h, t.edit); });
  view_.refresh(WizardPart::kCropFrame);
}

void TemplateWizard::cmdNEXT_EDIT5_Click() {
  const workspace::StartupSettings& s = owner_.state().startup;
  suppressEvents_ = true;
  change_templates([this, &s](workspace::TemplatesState& t) {
    // Also sets the starting percentage and lifts empty crop sides to 1. show_resize_step reads
    // all of these, so it comes afterwards.
    resize_.maximum = resize_slider_maximum(t.edit, s.PreviewWidth, s.PreviewHeight);
  });
  suppressEvents_ = false;
  show_resize_step();
  show_wizard_step(kStepResize);
}

// Step 12.

void TemplateWizard::show_resize_step() {
  // Redrawing the step can move its slider; the flag keeps such a change from coming back as a
  // user's choice.
  suppressEvents_ = true;
  const workspace::ImageEditSettings& e = owner_.state().templates.edit;
  const workspace::StartupSettings& s = owner_.state().startup;
  const QSize size = resized_size(e);
  const QSize box = screenOutline_;
  // Maps the resized graphic onto the screen outline: 960 pixels of a 1920 wide design in an
  // outline 640 wide become 320. A design side of 0 gives 0 instead of a division by zero.
  const int w = s.PreviewWidth > 0 ? common::RoundLong(static_cast<double>(box.width()) * size.width() / s.PreviewWidth) : 0;
  const int h =
      s.PreviewHeight > 0 ? common::RoundLong(static_cast<double>(box.height()) * size.height() / s.PreviewHeight) : 0;
  // Centres the graphic: 320 in 640 starts at 160. A graphic larger than the outline gets a
  // negative start and sticks out equally on both sides.
  resize_.image = QRect(common::RoundLong(box.width() / 2.0 - w / 2.0), common::RoundLong(box.height() / 2.0 - h / 2.0),
                        w, h);
  resize_.factor = QString::number(e.ResizePercent) + QLatin1Char('%');
  // The text in the picture is shown up to half the slider's maximum: with a maximum of 100 it is
  // there at 50 % and gone at 51 %.
  resize_.imageText = 2 * e.ResizePercent <= resize_.maximum ? resize_.factor : QString();
  QString current = MSG(messages(), msg::kScreenAndGraphicsSize);
  // The inserted sizes hold only digits and " x ", so the replacements that follow cannot hit text
  // put in earlier.
  current.replace(QLatin1Char('$'), size_text(s.ScreenWidth, s.ScreenHeight));
  // The graphic as it is now (turned and cropped), so that the two sizes
  // agree at 100 %.
  current.replace(QLatin1Char('#'), size_text(e.CropWidth, e.CropHeight));
  current.replace(QLatin1Char('^'), size_text(size.width(), size.height()));
  resize_.current = current;
  view_.refresh(WizardPart::kResize);
  suppressEvents_ = false;
}

void TemplateWizard::scrollRESIZE_Change(int value) {
  if (suppressEvents_) return;
  // std::clamp needs a maximum of at least 1, which resize_slider_maximum guarantees.
  const int percent = std::clamp(value, 1, resize_.maximum);
  change_templates([percent](workspace::TemplatesState& t) { t.edit.ResizePercent = percent; });
  show_resize_step();
}

void TemplateWizard::scrollRESIZE_Scroll(int value) {
  if (suppressEvents_) return;
  // Only the label follows this event; the stored percentage and the picture's rectangle wait for
  // scrollRESIZE_Change.
  resize_.factor = QString::number(value) + QLatin1Char('%');
  view_.refresh(WizardPart::kResize);
}

void TemplateWizard::txtEDIT6_CHOOSEN_RENAME_Change(const QString& text) { resize_.name = text; }

// "ADD THIS FILE>": the whole edit on the source, the picture and its times
// file in the template.
void TemplateWizard::cmdNEXT_EDIT6_Click() {
  const workspace::TemplatesState& t = owner_.state().templates;
  const workspace::ImageEditSettings& e = t.edit;
  QString fileName;
  const bool accepted = accept_graphic_name(resize_.name, QStringLiteral(".0000.png"), fileName);
  view_.refresh(WizardPart::kResize);
  if (!accepted) return;
  const QSize size = resized_size(e);
  // Checked before the long chain starts, so a side rounded to 0 gets its own message and the user
  // stays on the step.
  if (size.width() < 1 || size.height() < 1) {
    wizard_box(owner_, MSG(messages(), msg::kPictureSizeInvalid), msg::kCantAddGraphicFile, Buttons::kOk);
    return;
  }
  set_wizard_progress(0);
  show_wizard_progress(true);
  resize_.busy = true;
  view_.refresh(WizardPart::kResize);
  Bitmap picture;
  {
    // The inner block ends the wait before any message box below can open.
    const Wait wait(*this);
    bool keyed = false;
    // Works from the chosen source, not from the preview GIF, which has only 256 colours and no
    // crop.
    picture = make_template_picture(t.ChosenFile, e, [this](int percent) { set_wizard_progress(percent); }, keyed);
    // Writes back whether the key really applied: for a source that is not a JPEG the setting
    // becomes 0.
    change_templates([keyed](workspace::TemplatesState& s) { s.edit.UseTransparency = keyed ? 1 : 0; });
  }
  const QString folder = owner_.state().overlay.TemplateFolder;
  // An empty picture is not passed on to save_image. If only the saving fails, the wizard stays on
  // this step and another try is possible.
  const bool saved = picture && save_image(kImagePng, picture, folder + fileName);
  show_wizard_progress(false);
  resize_.busy = false;
  view_.refresh(WizardPart::kResize);
  if (!saved) {
    wizard_box(owner_, MSG(messages(), msg::kSorryFailedPrepareImage), msg::kCantLoadImage, Buttons::kOk, BoxIcon::kCritical);
    if (!picture) cmdBACK_EDIT5_Click();  // the picture could not be made: back to the import
    return;
  }
  // The template graphic becomes a single frame with a time of 0, and the stored size changes from
  // the edited picture's to the saved one's.
  change_templates([&fileName, &picture](workspace::TemplatesState& s) {
    s.FrameNames.clear();
    s.FrameNames.append(fileName);
    s.FrameTimes.clear();
    s.FrameTimes.append(0);
    s.ImageWidth = picture.width();
    s.ImageHeight = picture.height();
  });
  // The suffix ".0000.png" has 9 characters, so "logo.0000.png" gives "logo.times".
  const QString times = folder + common::CutRight(fileName, 9) + QStringLiteral(".times");
  // t refers to the state, so the size and time written are the ones just stored. A times file
  // that cannot be written is reported, and the wizard still moves on.
  if (!write_times_file(times, t.ImageWidth, t.ImageHeight, t.FrameTimes)) workspace::report_unwritten_files(owner_, {times});
  show_wizard_step(kStepGraphics);
}

}  // namespace templates
