#include "setup/templates/add_graphic_step.h"

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "common/times_file.h"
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
  const int code = c_.owner.state().startup.LastFileTypeToAdd;
  shown_.format = code >= templates::kAddGif && code <= templates::kAddJpg ? code : templates::kAddPsd;
  shown_.hourglass = false;
  c_.eventsSuppressed = true;
  c_.view.refresh(WizardPart::kAddGraphic);
  c_.eventsSuppressed = false;
}

void WizardAddGraphic::optFORMAT_Click(int code) {
  if (c_.eventsSuppressed) return;
  c_.owner.change(Aspect::kStartup, [code](workspace::Workspace& w) { w.startup.LastFileTypeToAdd = code; });
  enter();
}

void WizardAddGraphic::cmdNEXT_EDIT2_Click() {
  const templates::TemplatesState& t = c_.wizard_state();
  const GraphicFormat& format = graphic_format(shown_.format);
  c_.change_templates([](templates::TemplatesState& s) { s.ChosenFile.clear(); });
  const workspace::Workspace& ws = c_.owner.state();
  const QString chosen = c_.services.ask_open_file(MSG(c_.messages(), format.title), QString::fromLatin1(format.filter),
                                                 workspace::file_dialog_start(ws.settings, {ws.startup.LastFolderTemplates}));
  c_.change_templates([&chosen](templates::TemplatesState& s) { s.ChosenFile = chosen; });
  if (t.ChosenFile.isEmpty()) {
    c_.show_step(kStepAddGraphic);
    return;
  }
  shown_.analysing = common::ShortenPath(t.ChosenFile, kShortPath);
  shown_.hourglass = true;
  c_.view.refresh(WizardPart::kAddGraphic);
  c_.services.process_events();
  const QString chosenFolder = common::AddSlash(common::GetFolder(t.ChosenFile));
  c_.owner.change(Aspect::kStartup,
                  [&chosenFolder](workspace::Workspace& w) { w.startup.LastFolderTemplates = chosenFolder; });

  c_.change_templates([](templates::TemplatesState& s) {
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
  show_chosen_file(import_information(c_.messages(), format.code, t.FrameCount, t.ImageWidth, t.ImageHeight, t.TotalFrameTime));
  shown_.hourglass = false;
  if (psdOrGif) {
    c_.show_step(kStepNameFonts);
  } else if (format.code == templates::kAddPngSequence) {
    c_.addingNewSequence = true;
    c_.view.refresh(WizardPart::kFrameTimesMode);
    c_.show_step(kStepFrameTimes);
  } else {
    resize_.propose_name(common::GetBaseName(t.ChosenFile).toLower());
    c_.show_step(kStepImageEdit);
  }
}

bool WizardAddGraphic::analyse_in_scratch() {
  const QString chosen = c_.wizard_state().ChosenFile;
  const QString temp = c_.owner.state().settings.TempFolder;
  const QString scratch = scratch_template(c_.owner.state());
  const QString name = common::GetFileName(chosen);
  if (temp.isEmpty() || !lies_inside(scratch, temp) || !common::FolderTree().renew(scratch, false)) return false;
  if (!copy_into_folder(chosen, scratch, name)) return false;
  c_.services.process_events();

  const QString work = wizard_work_folder(c_.owner.state().settings);
  c_.set_overlay_folder(work);
  {
    const WizardContext::Wait wait(c_);
    c_.render_template_preview(temp, QStringLiteral("test"), work);
  }
  const QString times_file = common::CutRight(name, 4) + common::kTimesExtension;
  c_.change_templates([&times_file](templates::TemplatesState& s) { s.TimesFileName = times_file; });
  const common::FrameFiles frames = common::frame_file_names(c_.owner.state().overlay.OverlayFolder, times_file);
  c_.overlay_folder_is_template();
  if (!frames.readable) return false;
  c_.change_templates([&frames](templates::TemplatesState& s) { set_current_graphic(s, frames); });
  return true;
}

bool WizardAddGraphic::measure_chosen_image() {
  const QString chosen = c_.wizard_state().ChosenFile;
  if (shown_.format == templates::kAddPngSequence) {
    const Bitmap first = load_image(kImagePng, chosen);
    const SequenceFrames frames = collect_png_sequence(chosen);
    if (!first) return false;
    c_.change_templates([&](templates::TemplatesState& t) {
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
  c_.change_templates([&image](templates::TemplatesState& t) {
    t.ImageWidth = image.width();
    t.ImageHeight = image.height();
    templates::ImageEditSettings& e = t.edit;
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
  const QString temp = c_.owner.state().settings.TempFolder;
  const QString scratch = scratch_template(c_.owner.state());
  const int code = graphic_format(shown_.format).code;
  const bool psdOrGif = code == templates::kAddPsd || code == templates::kAddGif;
  if (psdOrGif && !temp.isEmpty() && lies_inside(scratch, temp)) {
    common::FolderTree tree;
    tree.delete_tree(scratch, false, false);
  }
  shown_.analysing = MSG(c_.messages(), msg::kFileTooBigErratic);
  shown_.hourglass = false;
  c_.show_step(kStepAddGraphic);
}

void WizardAddGraphic::show_chosen_file(const QString& info) {
  for (ChosenFileText& c : c_.chosen) {
    c.file = common::ShortenPath(c_.wizard_state().ChosenFile, kShortPath);
    c.properties = info;
  }
  c_.view.refresh(WizardPart::kChosenFile);
}

void WizardAddGraphic::cmdBACK_EDIT2_Click() { c_.show_step(kStepGraphics); }

void WizardAddGraphic::restart() {
  shown_.analysing.clear();
  c_.show_step(kStepAddGraphic);
}

}  // namespace templates
