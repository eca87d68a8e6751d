/*
 * Takes a graphic file from the open dialog to the wizard step that handles its format.
 * cmdNEXT_EDIT2_Click drives it: the file's fields in the templates state are reset, then a PSD or
 * GIF is rendered from the scratch template while other pictures are loaded and measured. A
 * failure returns to this step with a message; success fills in the file's description and moves
 * on. The window reads shown_ when it is refreshed, so shown_ is set before each refresh or change
 * of step.
 */
#include "setup/templates/add_graphic_step.h"

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "common/times_file.h"
#include "platform/paths.h"
#include "setup/templates/graphic_import.h"
#include "setup/templates/graphics_list.h"
#include "setup/templates/graphics_steps.h"
#include "setup/templates/image_bitmap.h"
#include "setup/templates/resize_step.h"
#include "setup/templates/template_folders.h"
#include "setup/templates/template_names.h"
#include "setup/workspace/dialog_start.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace templates {

using workspace::Aspect;
using workspace::MSG;
namespace msg = workspace::msg;

void WizardAddGraphic::enter() {
  const int code = context_.owner.state().startup.LastFileTypeToAdd;
  // A stored code outside the range from kAddGif to kAddJpg falls back to PSD.
  shown_.format = code >= templates::kAddGif && code <= templates::kAddJpg ? code : templates::kAddPsd;
  shown_.hourglass = false;
  // The refresh may set the option buttons; optFORMAT_Click returns at once while this is set, so
  // that is not taken for a choice by the operator.
  context_.eventsSuppressed = true;
  context_.view.refresh(WizardPart::kAddGraphic);
  context_.eventsSuppressed = false;
}

// The choice is stored first and enter() reads it back, so it passes the same range check as a
// remembered one.
void WizardAddGraphic::optFORMAT_Click(int code) {
  if (context_.eventsSuppressed) return;
  context_.owner.change(Aspect::kStartup, [code](workspace::Workspace& w) { w.startup.LastFileTypeToAdd = code; });
  enter();
}

void WizardAddGraphic::cmdNEXT_EDIT2_Click() {
  // t refers to the live state, not a copy: the reads further down see what the change_templates
  // calls in between have written.
  const templates::TemplatesState& t = context_.wizard_state();
  const GraphicFormat& format = graphic_format(shown_.format);
  context_.change_templates([](templates::TemplatesState& s) { s.ChosenFile.clear(); });
  const workspace::Workspace& ws = context_.owner.state();
  const QString chosen =
      context_.services.ask_open_file(MSG(context_.messages(), format.title), QString::fromLatin1(format.filter),
                                      workspace::file_dialog_start(ws.settings, {ws.startup.LastFolderTemplates}));
  context_.change_templates([&chosen](templates::TemplatesState& s) { s.ChosenFile = chosen; });
  // An empty name means no file was chosen; the step is shown again and the remembered folder
  // stays as it was.
  if (t.ChosenFile.isEmpty()) {
    context_.show_step(WizardStep::kAddGraphic);
    return;
  }
  shown_.analysing = common::ShortenPath(t.ChosenFile, kShortPath);
  shown_.hourglass = true;
  context_.view.refresh(WizardPart::kAddGraphic);
  // Lets the window paint the file name and the hourglass before the long work blocks it.
  context_.services.process_events();
  const QString chosenFolder = common::AddSlash(common::GetFolder(t.ChosenFile));
  context_.owner.change(Aspect::kStartup,
                        [&chosenFolder](workspace::Workspace& w) { w.startup.LastFolderTemplates = chosenFolder; });

  // Describes a single picture: one name, one time of 0 and a count of 1, so the two lists and
  // FrameCount agree. A still image keeps these values; a PNG sequence replaces them once it is
  // measured.
  context_.change_templates([](templates::TemplatesState& s) {
    s.ImageWidth = 0;
    s.ImageHeight = 0;
    s.FrameNames.clear();
    s.FrameNames.append(common::GetFileName(s.ChosenFile));
    s.FrameTimes.clear();
    s.FrameTimes.append(0);
    s.TotalFrameTime = 0;
    s.FrameCount = 1;
  });

  const bool psdOrGif = format.code == templates::kAddPsd || format.code == templates::kAddGif;
  const bool usable = psdOrGif ? analyse_in_scratch() : measure_chosen_image();
  if (!usable) {
    refuse_chosen_file();
    return;
  }
  // Built after the analysis, because the size, count and total time are read from the state it
  // filled.
  show_chosen_file(import_information(context_.messages(), format.code, t.FrameCount, t.ImageWidth, t.ImageHeight,
                                      t.TotalFrameTime));
  shown_.hourglass = false;
  if (psdOrGif) {
    context_.show_step(WizardStep::kNameFonts);
  } else if (format.code == templates::kAddPngSequence) {
    // Set before the refresh, so that the frame times step is drawn in the right mode.
    context_.addingNewSequence = true;
    context_.view.refresh(WizardPart::kFrameTimesMode);
    context_.show_step(WizardStep::kFrameTimes);
  } else {
    resize_.propose_name(common::GetBaseName(t.ChosenFile).toLower());
    context_.show_step(WizardStep::kImageEdit);
  }
}

bool WizardAddGraphic::analyse_in_scratch() {
  const QString chosen = context_.wizard_state().ChosenFile;
  const QString temp = context_.owner.state().settings.TempFolder;
  const QString scratch = scratch_template(context_.owner.state());
  const QString name = common::GetFileName(chosen);
  // The order of the tests matters: renew acts on a whole folder, so it is reached only when a
  // temp folder is set and the scratch template lies inside it.
  if (temp.isEmpty() || !platform::lies_inside(scratch, temp) || !common::FolderTree().renew(scratch, false))
    return false;
  if (!copy_into_folder(chosen, scratch, name)) return false;
  context_.services.process_events();

  const QString work = wizard_work_folder(context_.owner.state().settings);
  // The overlay folder points at the work folder for the rendering and for reading the frame names
  // from it.
  context_.set_overlay_folder(work);
  {
    // The inner block ends the wait as soon as the rendering is done.
    const WizardContext::Wait wait(context_);
    context_.render_template_preview(temp, QStringLiteral("test"), work);
  }
  // Drops the last four characters, so the extension must have three letters: "clip.gif" becomes
  // "clip" plus the times extension.
  const QString timesFile = common::CutRight(name, 4) + common::kTimesExtension;
  context_.change_templates([&timesFile](templates::TemplatesState& s) { s.TimesFileName = timesFile; });
  const common::FrameFiles frames = common::frame_file_names(context_.owner.state().overlay.OverlayFolder, timesFile);
  // Comes after the frame names are read, since that uses OverlayFolder, and before the test
  // below, so that a failed analysis passes through it too.
  context_.overlay_folder_is_template();
  if (!frames.readable) return false;
  context_.change_templates([&frames](templates::TemplatesState& s) { set_current_graphic(s, frames); });
  return true;
}

bool WizardAddGraphic::measure_chosen_image() {
  const QString chosen = context_.wizard_state().ChosenFile;
  if (shown_.format == templates::kAddPngSequence) {
    const Bitmap first = load_image(kImagePng, chosen);
    const SequenceFrames frames = collect_png_sequence(chosen);
    // Tested before the state is written; on failure the width and height stay 0.
    if (!first) return false;
    context_.change_templates([&](templates::TemplatesState& t) {
      t.ImageWidth = first.width();
      t.ImageHeight = first.height();
      t.FrameNames = frames.names;
      t.FrameTimes = frames.times;
      t.TotalFrameTime = frames.total;
      t.FrameCount = frames.count;
    });
    return true;
  }
  const Bitmap image = load_image(chosen);
  if (!image) return false;
  context_.change_templates([&image](templates::TemplatesState& t) {
    t.ImageWidth = image.width();
    t.ImageHeight = image.height();
    templates::ImageEditSettings& e = t.edit;
    // The edit settings of an earlier picture are dropped first, then crop and view are set to the
    // whole image: 800 by 600 gives CropWidth and ViewWidth 800, CropHeight and ViewHeight 600.
    e = templates::ImageEditSettings();
    e.CropWidth = e.ViewWidth = t.ImageWidth;
    e.CropHeight = e.ViewHeight = t.ImageHeight;
  });
  return true;
}

// A file that cannot be used: message 138 in the analysis line, nothing of
// a PSD or GIF left in the scratch template (a picture never goes there),
// the import step shown again.
void WizardAddGraphic::refuse_chosen_file() {
  const QString temp = context_.owner.state().settings.TempFolder;
  const QString scratch = scratch_template(context_.owner.state());
  const int code = graphic_format(shown_.format).code;
  const bool psdOrGif = code == templates::kAddPsd || code == templates::kAddGif;
  // The same condition as in analyse_in_scratch guards the deletion, so a scratch path outside the
  // temp folder is left untouched.
  if (psdOrGif && !temp.isEmpty() && platform::lies_inside(scratch, temp)) {
    common::FolderTree tree;
    tree.delete_tree(scratch, false, false);
  }
  // Replaces the file name in the analysis line. enter() does not clear that line, so the message
  // is still there when the step is shown; restart() does clear it.
  shown_.analysing = MSG(context_.messages(), msg::kFileTooBigErratic);
  shown_.hourglass = false;
  context_.show_step(WizardStep::kAddGraphic);
}

void WizardAddGraphic::show_chosen_file(const QString& info) {
  // Each entry gets the same text, so the steps that follow agree on the file.
  for (ChosenFileText& c : context_.chosen) {
    c.file = common::ShortenPath(context_.wizard_state().ChosenFile, kShortPath);
    c.properties = info;
  }
  context_.view.refresh(WizardPart::kChosenFile);
}

void WizardAddGraphic::cmdBACK_EDIT2_Click() { context_.show_step(WizardStep::kGraphics); }

void WizardAddGraphic::restart() {
  shown_.analysing.clear();
  context_.show_step(WizardStep::kAddGraphic);
}

}  // namespace templates
