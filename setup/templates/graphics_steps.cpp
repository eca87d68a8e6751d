// Steps 7 to 9 of the template wizard: the graphics list of the template,
// the import of a graphic file, and the name and fonts of a PSD or GIF.

#include "setup/templates/graphics_steps.h"

#include <QFile>
#include <QFileInfo>

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/times_file.h"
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

constexpr int kShortPath = 30;
const QString kCrLf = QStringLiteral("\r\n");

// The scratch template: the temp folder's "test".
QString scratch_template(const workspace::Workspace& w) { return w.settings.TempFolder + QStringLiteral("test"); }

void set_current_graphic(workspace::TemplatesState& t, const pipeline::FrameFiles& frames) {
  t.FrameNames = frames.names;
  t.FrameTimes = frames.delays;
  t.FrameCount = frames.count;
  t.TotalFrameTime = frames.duration;
  t.ImageWidth = frames.width;
  t.ImageHeight = frames.height;
}

}  // namespace

QString wizard_work_folder(const workspace::WorkspaceSettings& settings) {
  return settings.TempFolder + QStringLiteral("edit_templ/");
}

// Step 7.

void TemplateWizard::build_graphics_list() {
  const workspace::CurrentOverlay& o = c_.owner.state().overlay;
  graphics_ = GraphicsStep();
  graphics_.ready = false;
  c_.change_templates([](workspace::TemplatesState& t) { t.TemplateGraphics.clear(); });
  c_.view.refresh(WizardPart::kGraphics);

  const QString work = wizard_work_folder(c_.owner.state().settings);
  c_.set_overlay_folder(work);
  {
    const WizardContext::Wait wait(c_);
    c_.services.render_template_preview(c_.owner.state().settings.TemplatesFolder, o.TemplateName, work);
  }
  fonts_.restore(o.TemplateFolder + QStringLiteral("fonts-dic.used"));
  graphics_.fontLines = graphics_font_lines(messages(), fonts_.list(), o.TemplateFolder);
  const common::List<workspace::TemplateGraphic> graphics = list_graphics(messages(), o.TemplateFolder, work);
  c_.change_templates([&graphics](workspace::TemplatesState& t) { t.TemplateGraphics = graphics; });
  c_.overlay_folder_is_template();

  graphics_.ready = true;
  c_.view.refresh(WizardPart::kGraphics);
}

void TemplateWizard::lstGRAPHIC_Click(int index) {
  const workspace::TemplatesState& t = c_.owner.state().templates;
  if (index < 1 || index > t.TemplateGraphics.upperBound()) return;
  graphics_.selected = index;
  graphics_.info = graphic_info(messages(), t.TemplateGraphics[index]);
  c_.view.refresh(WizardPart::kGraphicInfo);
}

void TemplateWizard::cmdGRAPHIC_EDIT_Click() {
  const workspace::TemplatesState& t = c_.owner.state().templates;
  if (graphics_.selected < 1 || graphics_.selected > t.TemplateGraphics.upperBound()) return;
  const workspace::TemplateGraphic g = t.TemplateGraphics[graphics_.selected];
  const workspace::CurrentOverlay& o = c_.owner.state().overlay;
  if (g.Kind != workspace::kGraphicPngSequence) {
    const QString file = platform::resolve_case(o.TemplateFolder + g.FileName);
    if (!file.isEmpty() && graphic_file_in(o.TemplateFolder, file)) c_.services.shell_open(file);
    return;
  }
  c_.overlay_folder_is_template();
  const QString times_file = g.BaseName + QStringLiteral(".times");
  const pipeline::FrameFiles frames = pipeline::frame_file_names(o.OverlayFolder, times_file);
  c_.change_templates([&](workspace::TemplatesState& s) {
    s.TimesFileName = times_file;
    set_current_graphic(s, frames);
  });
  c_.chosen[1].file = common::ShortenPath(o.TemplateFolder + g.FileName, kShortPath);
  c_.chosen[1].properties = MSG(messages(), msg::kPngFilesAnimatedSequence) + QStringLiteral("  -  ") + QString::number(t.ImageWidth) + QStringLiteral(" x ") +
                          QString::number(t.ImageHeight) + kCrLf + animation_frames_text(messages(), t.FrameCount);
  c_.view.refresh(WizardPart::kChosenFile);
  c_.addingSequence = false;
  c_.view.refresh(WizardPart::kFrameTimesMode);
  show_wizard_step(kStepFrameTimes);
}

void TemplateWizard::cmdGRAPHIC_DEL_Click() {
  const workspace::TemplatesState& t = c_.owner.state().templates;
  if (graphics_.selected < 1 || graphics_.selected > t.TemplateGraphics.upperBound()) return;
  const workspace::TemplateGraphic g = t.TemplateGraphics[graphics_.selected];
  const QString prompt = MSG(messages(), msg::kDeleteGraphicFileTemplate) + kCrLf + kCrLf + g.FileName + kCrLf + g.KindText + kCrLf + kCrLf + MSG(messages(), msg::kAreYouSure);
  if (wizard_box(c_.owner, prompt, msg::kCrucialOperation, Buttons::kOkCancel, BoxIcon::kQuestion) != Answer::kOk) return;
  c_.change_templates([&g](workspace::TemplatesState& s) { s.TimesFileName = g.BaseName + QStringLiteral(".times"); });
  delete_graphic(c_.owner.state().overlay.TemplateFolder, g);
  build_graphics_list();
}

// Step 8.

void TemplateWizard::enter_add_graphic_step() {
  const int code = c_.owner.state().startup.LastFileTypeToAdd;
  addGraphic_.format = code >= workspace::kAddGif && code <= workspace::kAddJpg ? code : workspace::kAddPsd;
  addGraphic_.hourglass = false;
  c_.suppressEvents = true;
  c_.view.refresh(WizardPart::kAddGraphic);
  c_.suppressEvents = false;
}

void TemplateWizard::optFORMAT_Click(int code) {
  if (c_.suppressEvents) return;
  c_.owner.change(Aspect::kStartup, [code](workspace::Workspace& w) { w.startup.LastFileTypeToAdd = code; });
  enter_add_graphic_step();
}

void TemplateWizard::cmdNEXT_EDIT2_Click() {
  const workspace::TemplatesState& t = c_.owner.state().templates;
  const GraphicFormat& format = graphic_format(addGraphic_.format);
  c_.change_templates([](workspace::TemplatesState& s) { s.ChosenFile.clear(); });
  const QString chosen = c_.services.ask_open_file(MSG(messages(), format.title), QString::fromLatin1(format.filter),
                                                 c_.owner.state().startup.LastFolderTemplates);
  c_.change_templates([&chosen](workspace::TemplatesState& s) { s.ChosenFile = chosen; });
  if (t.ChosenFile.isEmpty()) {
    show_wizard_step(kStepAddGraphic);
    return;
  }
  addGraphic_.analysing = common::ShortenPath(t.ChosenFile, kShortPath);
  addGraphic_.hourglass = true;
  c_.view.refresh(WizardPart::kAddGraphic);
  c_.services.process_events();
  c_.owner.change(Aspect::kStartup, [](workspace::Workspace& w) {
    w.startup.LastFolderTemplates = common::AddSlash(common::GetFolder(w.templates.ChosenFile));
  });

  c_.change_templates([](workspace::TemplatesState& s) {
    s.ImageWidth = 0;
    s.ImageHeight = 0;
    s.FrameNames.clear();
    s.FrameNames.append(common::GetFileName(s.ChosenFile));
    s.FrameTimes.clear();
    s.FrameTimes.append(0);
    s.TotalFrameTime = 0;
    s.FrameCount = 1;
  });

  const bool psdOrGif = format.code == workspace::kAddPsd || format.code == workspace::kAddGif;
  const bool usable = psdOrGif ? analyse_in_scratch() : measure_chosen_image();
  if (!usable) {
    refuse_chosen_file();
    return;
  }
  show_chosen_file(import_information(messages(), format.code, t.FrameCount, t.ImageWidth, t.ImageHeight, t.TotalFrameTime));
  addGraphic_.hourglass = false;
  if (psdOrGif) {
    show_wizard_step(kStepNameFonts);
  } else if (format.code == workspace::kAddPngSequence) {
    c_.addingSequence = true;
    c_.view.refresh(WizardPart::kFrameTimesMode);
    show_wizard_step(kStepFrameTimes);
  } else {
    resize_.propose_name(common::GetBaseName(t.ChosenFile).toLower());
    show_wizard_step(kStepImageEdit);
  }
}

bool TemplateWizard::analyse_in_scratch() {
  const QString chosen = c_.owner.state().templates.ChosenFile;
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
    c_.services.render_template_preview(temp, QStringLiteral("test"), work);
  }
  const QString times_file = common::CutRight(name, 4) + QStringLiteral(".times");
  c_.change_templates([&times_file](workspace::TemplatesState& s) { s.TimesFileName = times_file; });
  const pipeline::FrameFiles frames = pipeline::frame_file_names(c_.owner.state().overlay.OverlayFolder, times_file);
  c_.overlay_folder_is_template();
  if (!frames.readable) return false;
  c_.change_templates([&frames](workspace::TemplatesState& s) { set_current_graphic(s, frames); });
  return true;
}

bool TemplateWizard::measure_chosen_image() {
  const QString chosen = c_.owner.state().templates.ChosenFile;
  if (addGraphic_.format == workspace::kAddPngSequence) {
    const Bitmap first = load_image(kImagePng, chosen);
    const SequenceFrames frames = collect_png_sequence(chosen);
    if (!first || frames.count == 0) return false;
    c_.change_templates([&](workspace::TemplatesState& t) {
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
  c_.change_templates([&image](workspace::TemplatesState& t) {
    t.ImageWidth = image.width();
    t.ImageHeight = image.height();
    workspace::ImageEditSettings& e = t.edit;
    e = workspace::ImageEditSettings();
    e.CropWidth = e.ViewWidth = t.ImageWidth;
    e.CropHeight = e.ViewHeight = t.ImageHeight;
  });
  return true;
}

// A file that cannot be used: message 138 in the analysis line, nothing of
// it left in the scratch template, the import step shown again.
void TemplateWizard::refuse_chosen_file() {
  const QString temp = c_.owner.state().settings.TempFolder;
  const QString scratch = scratch_template(c_.owner.state());
  if (!temp.isEmpty() && lies_inside(scratch, temp)) {
    common::FolderTree tree;
    tree.delete_tree(scratch, false, false);
  }
  addGraphic_.analysing = MSG(messages(), msg::kFileTooBigErratic);
  addGraphic_.hourglass = false;
  show_wizard_step(kStepAddGraphic);
}

void TemplateWizard::show_chosen_file(const QString& info) {
  for (ChosenFileText& c : c_.chosen) {
    c.file = common::ShortenPath(c_.owner.state().templates.ChosenFile, kShortPath);
    c.properties = info;
  }
  c_.view.refresh(WizardPart::kChosenFile);
}

// Step 9.

void TemplateWizard::enter_name_fonts_step() {
  const QString chosen = c_.owner.state().templates.ChosenFile;
  nameFonts_ = NameFontsStep();
  nameFonts_.name = common::GetBaseName(chosen).toLower();
  nameFonts_.extension = QLatin1Char('.') + common::GetExt(chosen).toLower();
  fonts_.clear();
  if (common::GetExt(chosen).toUpper() == QLatin1String("PSD")) {
    fonts_.restore(scratch_template(c_.owner.state()) + QStringLiteral("/fonts-dic.used"));
    nameFonts_.fontLines = name_step_font_lines(fonts_.list(), nameFonts_.missing);
    nameFonts_.fontsVisible = true;
  }
  c_.view.refresh(WizardPart::kNameFonts);
}

void TemplateWizard::txtEDIT3_CHOOSEN_RENAME_Change(const QString& text) { nameFonts_.name = text; }

void TemplateWizard::cmdNEXT_EDIT3_Click() {
  if (nameFonts_.missing) return;
  QString fileName;
  const bool accepted = c_.accept_graphic_name(nameFonts_.name, nameFonts_.extension, fileName);
  c_.view.refresh(WizardPart::kNameFonts);
  if (!accepted) return;
  // A file that could not be copied in is said; the step stays for another
  // name or another try.
  if (!copy_into_folder(c_.owner.state().templates.ChosenFile, c_.owner.state().overlay.TemplateFolder, fileName)) {
    workspace::report_unwritten_files(c_.owner, {c_.owner.state().overlay.TemplateFolder + fileName});
    return;
  }
  if (nameFonts_.extension == QLatin1String(".psd")) fonts_.copy_into_template();
  show_wizard_step(kStepGraphics);
}

}  // namespace templates
