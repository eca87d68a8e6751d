/*
 * Offers the screen resolutions and refresh rates of the video-mode tables and writes the chosen
 * pair into the start-up settings. Entering the step restores the template's fields and then
 * builds the lists; the click handlers only note the selected row. The Next button passes both
 * rows to store_screen_choice and moves on only when that stored something, after working out the
 * outline that the resize step draws in. List rows count from 0 and table entries from 1, so each
 * crossing between them adds or subtracts one.
 */
#include "setup/templates/resolution_step.h"

#include "common/strings.h"
#include "setup/templates/wizard_context.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/startup_settings.h"
#include "setup/workspace/state.h"

namespace templates {

ResolutionChoices resolution_choices(const workspace::Workspace& w) {
  const workspace::VideoModes& v = w.video;
  const workspace::StartupSettings& s = w.startup;
  ResolutionChoices c;
  for (int i = 1; i <= v.TvResolutions.upper_bound(); ++i) {
    const workspace::TvResolution& r = v.TvResolutions[i];
    c.resolutions << r.Text;
    // No break, so a later match replaces an earlier one; table entry 3 becomes row 2.
    if (r.Width == s.ScreenWidth && r.Height == s.ScreenHeight) c.resolution = i - 1;
  }
  // The default is a table entry counted from 1; 0 or less means there is none and leaves the row
  // at -1.
  if (c.resolution < 0 && v.DefaultTvResolution > 0) c.resolution = v.DefaultTvResolution - 1;
  for (int i = 1; i <= v.TvFrameRates.upper_bound(); ++i) {
    c.rates << v.TvFrameRates[i].Text;
    if (v.TvFrameRates[i].Fps == s.ScreenFps) c.rate = i - 1;
  }
  if (c.rate < 0 && v.DefaultTvFrameRate > 0) c.rate = v.DefaultTvFrameRate - 1;
  return c;
}

bool parse_resolution_name(const QString& name, int32_t& width, int32_t& height) {
  QString text = name;
  QString word;
  // "1920x1080 Full HD" is split at the blank into "1920x1080"; GetToken then takes "1920" off
  // `size` and leaves "1080" for the height.
  common::TakeToken(text, word, QStringLiteral(" "));
  QString size = word;
  const QString w = common::GetToken(size, QStringLiteral("x"));
  width = common::round_long(common::leading_number(w));
  height = common::round_long(common::leading_number(size));
  // Both outputs are already overwritten when this is false, so a caller must set them anew.
  return width > 0 && height > 0;
}

int32_t parse_rate_name(const QString& name) { return common::round_long(common::leading_number(name)); }

QSize screen_outline_size(const QSize& box, int32_t designWidth, int32_t designHeight) {
  if (designWidth <= 0 || designHeight <= 0) return box;
  const float aspect = static_cast<float>(designWidth) / static_cast<float>(designHeight);
  const float reference = 1920.0f / 1080.0f;
  int32_t w = 0;
  int32_t h = 0;
  // The design is fitted into 1920 x 1080 first and then scaled to the box. In a 960 x 540 box,
  // 2560 x 1080 is wider than the reference and gives 1920 x 810, then 960 x 405; 1024 x 768 gives
  // 1440 x 1080, then 720 x 540.
  if (reference < aspect) {
    w = 1920;
    h = common::round_long(1920.0f / aspect);
  } else {
    w = common::round_long(1080.0f * aspect);
    h = 1080;
  }
  return QSize(common::round_long(box.width() * static_cast<double>(w) / 1920.0),
               common::round_long(box.height() * static_cast<double>(h) / 1080.0));
}

bool store_screen_choice(workspace::StateOwner& owner, int resolutionRow, int rateRow) {
  const workspace::VideoModes& v = owner.state().video;
  // Also refuses -1, the row of a list without a selection.
  if (resolutionRow < 0 || resolutionRow >= v.TvResolutions.upper_bound()) return false;
  if (rateRow < 0 || rateRow >= v.TvFrameRates.upper_bound()) return false;
  // The name gives the size ("1920x1080 ..."); a name without one takes the
  // size of the table's "pixels" line.
  const workspace::TvResolution& r = v.TvResolutions[resolutionRow + 1];
  int32_t width = 0;
  int32_t height = 0;
  if (!parse_resolution_name(r.Text, width, height)) {
    width = r.Width;
    height = r.Height;
  }
  int32_t rate = parse_rate_name(v.TvFrameRates[rateRow + 1].Text);
  if (rate <= 0) rate = v.TvFrameRates[rateRow + 1].Fps;
  // All three values are tested before the change, so the settings are not left with half a
  // format.
  if (width <= 0 || height <= 0 || rate <= 0) return false;
  owner.change(workspace::Aspect::kStartup, [width, height, rate](workspace::Workspace& w) {
    workspace::set_screen_format(w.startup, width, height, rate);
  });
  return true;
}

void WizardResolution::enter() {
  context_.editedTemplateName = context_.owner.state().overlay.TemplateName;
  context_.view.refresh(WizardPart::kEditingName);
  context_.services.edit_first_programme_next();
  context_.overlay_folder_is_template();
  workspace::restore_fields_ini(context_.owner);
  context_.owner.announce(workspace::Aspect::kFields);
  // Read last, so that the choices reflect whatever the calls above changed in the workspace.
  shown_ = resolution_choices(context_.owner.state());
  context_.view.refresh(WizardPart::kResolution);
}

void WizardResolution::listRESOLUTION_Click(int row) { shown_.resolution = row; }

void WizardResolution::listFRAMERATE_Click(int row) { shown_.rate = row; }

void WizardResolution::cmdNEXT_EDIT0_Click() {
  // Without a valid choice the wizard stays on this step, and no message is shown here.
  if (!store_screen_choice(context_.owner, shown_.resolution, shown_.rate)) return;
  const workspace::StartupSettings& s = context_.owner.state().startup;
  // The preview size must be read after the store, which sets the design size along with the
  // screen format.
  context_.screenOutlineSize = screen_outline_size(screenBox_, s.PreviewWidth, s.PreviewHeight);
  context_.view.refresh(WizardPart::kScreenOutline);
  context_.show_step(WizardStep::kGraphics);
}

void WizardResolution::cmdBACK_EDIT0_Click() { context_.leader.back_before_template(); }

}  // namespace templates
