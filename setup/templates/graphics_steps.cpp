
/*
 * Drives the graphics step of the wizard. Entering it empties the old list, renders the template
 * into the working folder so that its times files exist, and stores the list built from them in
 * the templates state. A click keeps its 1-based index in shown_, and the edit and delete buttons
 * act on that index after checking it against the present list. State changes go through
 * change_templates, and the window is told separately which part to refresh. Deleting ends in
 * enter(), because both the list and the selection are then out of date.
 */
#include "setup/templates/graphics_steps.h"

#include <QFile>
#include <QFileInfo>

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "common/times_file.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/graphic_import.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/image_bitmap.h"
#include "setup/templates/template_names.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/templates/wizard_fonts.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

using workspace::Answer;
using workspace::Aspect;
using workspace::BoxIcon;
using workspace::Buttons;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

// The name is appended without a separator, so TempFolder must already end in one: "/tmp/w/" gives
// "/tmp/w/test".
QString scratch_template(const workspace::Workspace& w) { return w.settings.TempFolder + QStringLiteral("test"); }

// Replaces names, delays, count, total time and size together, so that the state never mixes
// values of two graphics. Callers run it inside change_templates.
void set_current_graphic(templates::TemplatesState& t, const common::FrameFiles& frames) {
  t.FrameNames = frames.names;
  t.FrameTimes = frames.delays;
  t.FrameCount = frames.count;
  t.TotalFrameTime = frames.duration;
  t.ImageWidth = frames.width;
  t.ImageHeight = frames.height;
}

QString wizard_work_folder(const workspace::WorkspaceSettings& settings) {
  return settings.TempFolder + QStringLiteral("edit_templ/");
}

void WizardGraphics::enter() {
  const workspace::CurrentOverlay& o = context_.owner.state().overlay;
  // Resets the selection to 0, since an index into the old list could point at a different graphic
  // in the new one. A new GraphicsStep starts out ready, hence the next line.
  shown_ = GraphicsStep();
  shown_.ready = false;
  context_.change_templates([](templates::TemplatesState& t) { t.TemplateGraphics.clear(); });
  // Shows the emptied, not yet ready step before the rendering starts, so the entries of the last
  // visit do not stay on screen meanwhile.
  context_.view.refresh(WizardPart::kGraphics);

  const QString work = wizard_work_folder(context_.owner.state().settings);
  // The overlay folder points at the working folder just while the template is analysed;
  // overlay_folder_is_template below ends that once the list is read.
  context_.set_overlay_folder(work);
  {
    // The braces limit the wait to the rendering; its destructor runs before the fonts and the
    // list are read.
    const WizardContext::Wait wait(context_);
    context_.render_template_preview(context_.owner.state().settings.TemplatesFolder, o.TemplateName, work);
  }
  fonts_.restore(o.TemplateFolder + QStringLiteral("fonts-dic.used"));
  shown_.fontLines = graphics_font_lines(context_.messages(), fonts_.list(), o.TemplateFolder);
  // Has to follow the rendering, whose times files in the working folder supply frames and sizes.
  const common::List<templates::TemplateGraphic> graphics = list_graphics(context_.messages(), o.TemplateFolder, work);
  context_.change_templates([&graphics](templates::TemplatesState& t) { t.TemplateGraphics = graphics; });
  context_.overlay_folder_is_template();

  shown_.ready = true;
  context_.view.refresh(WizardPart::kGraphics);
}

void WizardGraphics::lstGRAPHIC_Click(int index) {
  const templates::TemplatesState& t = context_.wizard_state();
  // Entries count from 1 and upper_bound is the last valid index, so with three graphics 1 to 3
  // are accepted.
  if (index < 1 || index > t.TemplateGraphics.upper_bound()) return;
  shown_.selected = index;
  shown_.info = graphic_info(context_.messages(), t.TemplateGraphics[index]);
  context_.view.refresh(WizardPart::kGraphicInfo);
}

void WizardGraphics::cmdGRAPHIC_EDIT_Click() {
  const templates::TemplatesState& t = context_.wizard_state();
  // The selection is 0 until an entry is clicked, so the button does nothing before that.
  if (shown_.selected < 1 || shown_.selected > t.TemplateGraphics.upper_bound()) return;
  // A copy, because the templates state is changed further down while the entry is still in use.
  const templates::TemplateGraphic g = t.TemplateGraphics[shown_.selected];
  const workspace::CurrentOverlay& o = context_.owner.state().overlay;
  // Just a PNG sequence is edited in the wizard; other kinds are handed to shell_open, provided
  // the file still exists directly in the template folder.
  if (g.Kind != templates::kGraphicPngSequence) {
    const QString file = platform::resolve_case(o.TemplateFolder + g.FileName);
    if (!file.isEmpty() && graphic_file_in(o.TemplateFolder, file)) context_.services.shell_open(file);
    return;
  }
  // Must come before OverlayFolder is read for the times file two statements on.
  context_.overlay_folder_is_template();
  const QString timesFile = g.BaseName + common::kTimesExtension;
  const common::FrameFiles frames = common::frame_file_names(o.OverlayFolder, timesFile);
  context_.change_templates([&](templates::TemplatesState& s) {
    s.TimesFileName = timesFile;
    set_current_graphic(s, frames);
  });
  context_.chosen[1].file = common::ShortenPath(o.TemplateFolder + g.FileName, kShortPath);
  // Size and frame count are taken from the current graphic set just above, so this text has to be
  // built after change_templates. For 640 by 480 pixels the first line ends in "640 x 480" and the
  // frame count follows on the second.
  context_.chosen[1].properties = MSG(context_.messages(), msg::kPngFilesAnimatedSequence) + QStringLiteral("  -  ") +
                                  QString::number(t.ImageWidth) + QStringLiteral(" x ") +
                                  QString::number(t.ImageHeight) + kCrLf +
                                  animation_frames_text(context_.messages(), t.FrameCount);
  context_.view.refresh(WizardPart::kChosenFile);
  // Tells the frame times step that the sequence is already in the template; it is cleared before
  // the refresh and the change of step so that both see it.
  context_.addingNewSequence = false;
  context_.view.refresh(WizardPart::kFrameTimesMode);
  context_.show_step(WizardStep::kFrameTimes);
}

void WizardGraphics::cmdGRAPHIC_DEL_Click() {
  const templates::TemplatesState& t = context_.wizard_state();
  if (shown_.selected < 1 || shown_.selected > t.TemplateGraphics.upper_bound()) return;
  const templates::TemplateGraphic g = t.TemplateGraphics[shown_.selected];
  const QString prompt = MSG(context_.messages(), msg::kDeleteGraphicFileTemplate) + kCrLf + kCrLf + g.FileName +
                         kCrLf + g.KindText + kCrLf + kCrLf + MSG(context_.messages(), msg::kAreYouSure);
  // Any answer other than OK leaves files and state untouched.
  if (wizard_box(context_.owner, prompt, msg::kCrucialOperation, Buttons::kOkCancel, BoxIcon::kQuestion) != Answer::kOk)
    return;
  context_.change_templates(
      [&g](templates::TemplatesState& s) { s.TimesFileName = g.BaseName + common::kTimesExtension; });
  delete_graphic(context_.owner.state().overlay.TemplateFolder, g);
  // Analyses the template again, which also drops the selection of the deleted entry.
  enter();
}

void WizardGraphics::cmdBACK_EDIT1_Click() { context_.show_step(WizardStep::kResolution); }

void WizardGraphics::cmdNEXT_EDIT1_Click() {
  // An empty list keeps the wizard on this step, with a message, as a template needs at least one
  // graphic.
  if (context_.wizard_state().TemplateGraphics.is_empty()) {
    context_.owner.services().ask(MSG(context_.messages(), msg::kAddLeastOneGraphical),
                                  MSG(context_.messages(), msg::kTemplateContainGraphics), workspace::Buttons::kOk,
                                  workspace::BoxIcon::kExclamation);
    return;
  }
  // Without a PSD in the template the fields step is passed over.
  context_.show_step(context_.template_holds_psd() ? WizardStep::kFields : WizardStep::kProgramme);
}

void WizardGraphics::cmdGRAPHIC_ADD_Click() { context_.leader.restart_import(); }

void WizardGraphics::cmdREFRESH_Click() {
  // Raised before show_step, so that it is already set when this same step is opened again.
  context_.treeRefreshDue = true;
  context_.show_step(WizardStep::kGraphics);
}
}  // namespace templates
