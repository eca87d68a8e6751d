// Step 12 of the template wizard: the edited still image resized, named and
// saved into the template as a one-frame PNG with its times file.

#include "setup/templates/resize_step.h"

#include <algorithm>

#include "common/pathnames.h"
#include "common/strings.h"
#include "common/times_file.h"
#include "setup/templates/frame_times.h"
#include "setup/templates/image_edit.h"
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

QString size_text(int width, int height) {
  return QString::number(width) + QStringLiteral(" x ") + QString::number(height);
}

}  // namespace

void WizardResize::show() {
  // While this is set both scroll handlers return at once, so a slider event raised by the refresh
  // below can neither store a percentage nor call show() again.
  context_.eventsSuppressed = true;
  const templates::ImageEditSettings& e = context_.wizard_state().edit;
  const workspace::StartupSettings& s = context_.owner.state().startup;
  const QSize size = resized_size(e);
  const QSize box = context_.screenOutlineSize;
  // The box stands for the preview screen, so the picture takes the same share of it: a box 480
  // wide, a preview width of 1920 and a picture 960 wide give 240. A preview size of 0 or less
  // gives 0 instead of a division by zero.
  const int w =
      s.PreviewWidth > 0 ? common::round_long(static_cast<double>(box.width()) * size.width() / s.PreviewWidth) : 0;
  const int h =
      s.PreviewHeight > 0 ? common::round_long(static_cast<double>(box.height()) * size.height() / s.PreviewHeight) : 0;
  // Centred in the box. A picture larger than the screen gets a negative corner: box 480 and w 600
  // give a left of -60, so it overhangs both sides equally.
  shown_.image =
      QRect(common::round_long(box.width() / 2.0 - w / 2.0), common::round_long(box.height() / 2.0 - h / 2.0), w, h);
  shown_.factor = QString::number(e.ResizePercent) + QLatin1Char('%');
  // The label inside the picture is filled only up to half the slider's maximum: with 200, 100 %
  // is shown there and 101 % is not.
  shown_.imageText = 2 * e.ResizePercent <= shown_.maximum ? shown_.factor : QString();
  QString current = MSG(context_.messages(), msg::kScreenAndGraphicsSize);
  // The inserted sizes hold digits, blanks and "x" only, so a later replacement cannot hit text
  // put in by an earlier one.
  current.replace(QLatin1Char('$'), size_text(s.ScreenWidth, s.ScreenHeight));
  // The graphic as it is now (turned and cropped), so that the two sizes
  // agree at 100 %.
  current.replace(QLatin1Char('#'), size_text(e.CropWidth, e.CropHeight));
  current.replace(QLatin1Char('^'), size_text(size.width(), size.height()));
  shown_.current = current;
  context_.view.refresh(WizardPart::kResize);
  context_.eventsSuppressed = false;
}

void WizardResize::scrollRESIZE_Change(int value) {
  if (context_.eventsSuppressed) return;
  // std::clamp needs a maximum of at least 1, which set_maximum() does not check.
  const int percent = std::clamp(value, 1, shown_.maximum);
  context_.change_templates([percent](templates::TemplatesState& t) { t.edit.ResizePercent = percent; });
  show();
}

// Only the factor text follows the slider here; the stored percentage and the outline wait for
// scrollRESIZE_Change.
void WizardResize::scrollRESIZE_Scroll(int value) {
  if (context_.eventsSuppressed) return;
  shown_.factor = QString::number(value) + QLatin1Char('%');
  context_.view.refresh(WizardPart::kResize);
}

void WizardResize::txtEDIT6_CHOOSEN_RENAME_Change(const QString& text) { shown_.name = text; }

// "ADD THIS FILE>": the whole edit on the source, the picture and its times
// file in the template.
void WizardResize::cmdNEXT_EDIT6_Click() {
  const templates::TemplatesState& t = context_.wizard_state();
  const templates::ImageEditSettings& e = t.edit;
  QString fileName;
  // The view is refreshed before the result is tested, so a refused name is followed by a refresh
  // too.
  const bool accepted = context_.accept_graphic_name(shown_.name, common::kFirstFrameSuffix, fileName);
  context_.view.refresh(WizardPart::kResize);
  if (!accepted) return;
  const QSize size = resized_size(e);
  // Tested before the progress bar and the busy flag go on, so this return has nothing to switch
  // off again.
  if (size.width() < 1 || size.height() < 1) {
    wizard_box(context_.owner, MSG(context_.messages(), msg::kPictureSizeInvalid), msg::kCantAddGraphicFile,
               Buttons::kOk);
    return;
  }
  context_.set_progress(0);
  context_.show_progress(true);
  shown_.busy = true;
  context_.view.refresh(WizardPart::kResize);
  // Declared outside the block because the wait ends with the block, while the picture is still
  // needed for saving and for its size.
  Bitmap picture;
  {
    const WizardContext::Wait wait(context_);
    bool keyed = false;
    picture = make_template_picture(
        t.ChosenFile, e, [this](int percent) { context_.set_progress(percent); }, keyed);
    // `keyed` replaces the earlier UseTransparency even when no picture came out.
    context_.change_templates([keyed](templates::TemplatesState& s) { s.edit.UseTransparency = keyed ? 1 : 0; });
  }
  const QString folder = context_.owner.state().overlay.TemplateFolder;
  // An empty picture is not saved but counts as a failure. The name is appended directly, so
  // TemplateFolder must end with a separator.
  const bool saved = picture && save_image(kImagePng, picture, folder + fileName);
  // Switched off before the result is tested, so that success and failure both leave the step
  // usable.
  context_.show_progress(false);
  shown_.busy = false;
  context_.view.refresh(WizardPart::kResize);
  if (!saved) {
    wizard_box(context_.owner, MSG(context_.messages(), msg::kSorryFailedPrepareImage), msg::kCantLoadImage,
               Buttons::kOk, BoxIcon::kCritical);
    // When only the saving failed, the wizard stays on this step with its name and percentage, and
    // the operator can try again.
    if (!picture) context_.leader.restart_import();  // the picture could not be made: back to the import
    return;
  }
  // Names and times are cleared and filled together, so both lists hold exactly one entry for the
  // one frame.
  context_.change_templates([&fileName, &picture](templates::TemplatesState& s) {
    s.FrameNames.clear();
    s.FrameNames.append(fileName);
    s.FrameTimes.clear();
    s.FrameTimes.append(0);
    s.ImageWidth = picture.width();
    s.ImageHeight = picture.height();
  });
  const QString times = folder + common::CutRight(fileName, 9) + common::kTimesExtension;
  // Written after the state change, since the size and times come from it. A failure is reported
  // but does not stop the step: the picture is already saved and listed.
  if (!write_times_file(times, t.ImageWidth, t.ImageHeight, t.FrameTimes))
    workspace::report_unwritten_files(context_.owner, {times});
  context_.show_step(WizardStep::kGraphics);
}

void WizardResize::cmdBACK_EDIT6_Click() { context_.show_step(WizardStep::kImageEdit); }

}  // namespace templates
