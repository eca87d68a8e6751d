// Steps 7 to 9 of the template wizard: the graphics list of the template,
// the import of a graphic file, and the name and fonts of a PSD or GIF.

#include "setup/templates/graphics_steps.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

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

void remove_in_folder(const QString& folder, const QString& name) {
  const QString real = platform::resolve_case(platform::join_path(folder, name));
  if (!real.isEmpty() && plain_file_in(folder, real)) QFile::remove(real);
}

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
  const workspace::CurrentOverlay& o = owner_.state().overlay;
  graphics_ = GraphicsStep();
  graphics_.ready = false;
  change_templates([](workspace::TemplatesState& t) { t.TemplateGraphics.clear(); });
  view_.refresh(WizardPart::kGraphics);

  const QString work = wizard_work_folder(owner_.state().settings);
  set_overlay_folder(work);
  {
    const Wait wait(*this);
    services_.render_template_preview(owner_.state().settings.TemplatesFolder, o.TemplateName, work);
  }
  restore_template_fonts(o.TemplateFolder + QStringLiteral("fonts-dic.used"));
  graphics_.fontLines = graphics_font_lines(messages(), fonts_, o.TemplateFolder);
  const common::List<workspace::TemplateGraphic> graphics = list_graphics(messages(), o.TemplateFolder, work);
  change_templates([&graphics](workspace::TemplatesState& t) { t.TemplateGraphics = graphics; });
  overlay_folder_is_template();

  graphics_.ready = true;
  view_.refresh(WizardPart::kGraphics);
}

void TemplateWizard::lstGRAPHIC_Click(int index) {
  const workspace::TemplatesState& t = owner_.state().templates;
  if (index < 1 || index > t.TemplateGraphics.upperBound()) return;
  graphics_.selected = index;
  graphics_.info = graphic_info(messages(), t.TemplateGraphics[index]);
  view_.refresh(WizardPart::kGraphicInfo);
}

void TemplateWizard::cmdGRAPHIC_EDIT_Click() {
  const workspace::TemplatesState& t = owner_.state().templates;
  if (graphics_.selected < 1 || graphics_.selected > t.TemplateGraphics.upperBound()) return;
  const workspace::TemplateGraphic g = t.TemplateGraphics[graphics_.selected];
  const workspace::CurrentOverlay& o = owner_.state().overlay;
  if (g.Kind != workspace::kGraphicPngSequence) {
    const QString file = platform::resolve_case(o.TemplateFolder + g.FileName);
    if (!file.isEmpty() && graphic_file_in(o.TemplateFolder, file)) services_.shell_open(file);
    return;
  }
  overlay_folder_is_template();
  const QString times_file = g.BaseName + QStringLiteral(".times");
  const pipeline::FrameFiles frames = pipeline::frame_file_names(o.OverlayFolder, times_file);
  change_templates([&](workspace::TemplatesState& s) {
    s.TimesFileName = times_file;
    set_current_graphic(s, frames);
  });
  chosen_[1].file = common::ShortenPath(o.TemplateFolder + g.FileName, kShortPath);
  chosen_[1].properties = MSG(messages(), msg::kPngFilesAnimatedSequence) + QStringLiteral("  -  ") + QString::number(t.ImageWidth) + QStringLiteral(" x ") +
                          QString::number(t.ImageHeight) + kCrLf + animation_frames_text(messages(), t.FrameCount);
  view_.refresh(WizardPart::kChosenFile);
  addingSequence_ = false;
  view_.refresh(WizardPart::kFrameTimesMode);
  show_wizard_step(kStepFrameTimes);
}

void TemplateWizard::cmdGRAPHIC_DEL_Click() {
  const workspace::TemplatesState& t = owner_.state().templates;
  if (graphics_.selected < 1 || graphics_.selected > t.TemplateGraphics.upperBound()) return;
  const workspace::TemplateGraphic g = t.TemplateGraphics[graphics_.selected];
  const QString prompt = MSG(messages(), msg::kDeleteGraphicFileTemplate) + kCrLf + kCrLf + g.FileName + kCrLf + g.KindText + kCrLf + kCrLf + MSG(messages(), msg::kAreYouSure);
  if (wizard_box(owner_, prompt, msg::kCrucialOperation, Buttons::kOkCancel, BoxIcon::kQuestion) != Answer::kOk) return;
  change_templates([&g](workspace::TemplatesState& s) { s.TimesFileName = g.BaseName + QStringLiteral(".times"); });
  delete_graphic(owner_.state().overlay.TemplateFolder, g);
  build_graphics_list();
}

// Step 8.

void TemplateWizard::enter_add_graphic_step() {
  const int code = owner_.state().startup.LastFileTypeToAdd;
  addGraphic_.format = code >= workspace::kAddGif && code <= workspace::kAddJpg ? code : workspace::kAddPsd;
  addGraphic_.hourglass = false;
  suppressEvents_ = true;
  view_.refresh(WizardPart::kAddGraphic);
  suppressEvents_ = false;
}

void TemplateWizard::optFORMAT_Click(int code) {
  if (suppressEvents_) return;
  owner_.change(Aspect::kStartup, [code](workspace::Workspace& w) { w.startup.LastFileTypeToAdd = code; });
  enter_add_graphic_step();
}

void TemplateWizard::cmdNEXT_EDIT2_Click() {
  const workspace::TemplatesState& t = owner_.state().templates;
  const GraphicFormat& format = graphic_format(addGraphic_.format);
  change_templates([](workspace::TemplatesState& s) { s.ChosenFile.clear(); });
  const QString chosen = services_.ask_open_file(MSG(messages(), format.title), QString::fromLatin1(format.filter),
                                                 owner_.state().startup.LastFolderTemplates);
  change_templates([&chosen](workspace::TemplatesState& s) { s.ChosenFile = chosen; });
  if (t.ChosenFile.isEmpty()) {
    show_wizard_step(kStepAddGraphic);
    return;
  }
  addGraphic_.analysing = common::ShortenPath(t.ChosenFile, kShortPath);
  addGraphic_.hourglass = true;
  view_.refresh(WizardPart::kAddGraphic);
  services_.process_events();
  owner_.change(Aspect::kStartup, [](workspace::Workspace& w) {
    w.startup.LastFolderTemplates = common::AddSlash(common::GetFolder(w.templates.ChosenFile));
  });

  change_templates([](workspace::TemplatesState& s) {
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
    addingSequence_ = true;
    view_.refresh(WizardPart::kFrameTimesMode);
    show_wizard_step(kStepFrameTimes);
  } else {
    resize_.name = common::GetBaseName(t.ChosenFile).toLower();
    imageEdit_.nextEnabled = false;
    show_wizard_step(kStepImageEdit);
  }
}

bool TemplateWizard::analyse_in_scratch() {
  const QString chosen = owner_.state().templates.ChosenFile;
  const QString temp = owner_.state().settings.TempFolder;
  const QString scratch = scratch_template(owner_.state());
  const QString name = common::GetFileName(chosen);
  if (temp.isEmpty() || !lies_inside(scratch, temp) || !common::FolderTree().renew(scratch, false)) return false;
  if (!copy_into_folder(chosen, scratch, name)) return false;
  services_.process_events();

  const QString work = wizard_work_folder(owner_.state().settings);
  set_overlay_folder(work);
  {
    const Wait wait(*this);
    services_.render_template_preview(temp, QStringLiteral("test"), work);
  }
  const QString times_file = common::CutRight(name, 4) + QStringLiteral(".times");
  change_templates([&times_file](workspace::TemplatesState& s) { s.TimesFileName = times_file; });
  const pipeline::FrameFiles frames = pipeline::frame_file_names(owner_.state().overlay.OverlayFolder, times_file);
  overlay_folder_is_template();
  if (!frames.readable) return false;
  change_templates([&frames](workspace::TemplatesState& s) { set_current_graphic(s, frames); });
  return true;
}

bool TemplateWizard::measure_chosen_image() {
  const QString chosen = owner_.state().templates.ChosenFile;
  if (addGraphic_.format == workspace::kAddPngSequence) {
    const Bitmap first = load_image(kImagePng, chosen);
    const SequenceFrames frames = collect_png_sequence(chosen);
    if (!first || frames.count == 0) return false;
    change_templates([&](workspace::TemplatesState& t) {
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
  change_templates([&image](workspace::TemplatesState& t) {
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
  const QString temp = owner_.state().settings.TempFolder;
  const QString scratch = scratch_template(owner_.state());
  if (!temp.isEmpty() && lies_inside(scratch, temp)) {
    common::FolderTree tree;
    tree.delete_tree(scratch, false, false);
  }
  addGraphic_.analysing = MSG(messages(), msg::kFileTooBigErratic);
  addGraphic_.hourglass = false;
  show_wizard_step(kStepAddGraphic);
}

void TemplateWizard::show_chosen_file(const QString& info) {
  for (ChosenFileText& c : chosen_) {
    c.file = common::ShortenPath(owner_.state().templates.ChosenFile, kShortPath);
    c.properties = info;
  }
  view_.refresh(WizardPart::kChosenFile);
}

// Step 9.

void TemplateWizard::enter_name_fonts_step() {
  const QString chosen = owner_.state().templates.ChosenFile;
  nameFonts_ = NameFontsStep();
  nameFonts_.name = common::GetBaseName(chosen).toLower();
  nameFonts_.extension = QLatin1Char('.') + common::GetExt(chosen).toLower();
  fonts_.clear();
  if (common::GetExt(chosen).toUpper() == QLatin1String("PSD")) {
    restore_template_fonts(scratch_template(owner_.state()) + QStringLiteral("/fonts-dic.used"));
    nameFonts_.fontLines = name_step_font_lines(fonts_, nameFonts_.missing);
    nameFonts_.fontsVisible = true;
  }
  view_.refresh(WizardPart::kNameFonts);
}

void TemplateWizard::txtEDIT3_CHOOSEN_RENAME_Change(const QString& text) { nameFonts_.name = text; }

void TemplateWizard::cmdNEXT_EDIT3_Click() {
  if (nameFonts_.missing) return;
  QString fileName;
  const bool accepted = accept_graphic_name(nameFonts_.name, nameFonts_.extension, fileName);
  view_.refresh(WizardPart::kNameFonts);
  if (!accepted) return;
  // A file that could not be copied in is said; the step stays for another
  // name or another try.
  if (!copy_into_folder(owner_.state().templates.ChosenFile, owner_.state().overlay.TemplateFolder, fileName)) {
    workspace::report_unwritten_files(owner_, {owner_.state().overlay.TemplateFolder + fileName});
    return;
  }
  if (nameFonts_.extension == QLatin1String(".psd")) copy_template_fonts();
  show_wizard_step(kStepGraphics);
}

bool TemplateWizard::accept_graphic_name(QString& name, const QString& suffix, QString& fileName) {
  if (common::TrimBlanks(name).isEmpty()) {
    wizard_box(owner_, MSG(messages(), msg::kSupplyNameGraphicFile), msg::kCantAddGraphicFile, Buttons::kOk);
    name = common::GetBaseName(owner_.state().templates.ChosenFile).toLower();
    return false;
  }
  if (!acceptable_name(name + suffix)) {
    wizard_box(owner_, MSG(messages(), msg::kCharactersNotAllowed), msg::kOperationCantDone, Buttons::kOk);
    name = common::SafeFileName(name);
    return false;
  }
  fileName = (name + suffix).toLower();
  if (!platform::resolve_case(owner_.state().overlay.TemplateFolder + fileName).isEmpty()) {
    QString question = MSG(messages(), msg::kFileAlreadyExistsOverwrite);
    question.replace(QLatin1Char('$'), fileName);
    if (wizard_box(owner_, question, msg::kFileOverwrite, Buttons::kOkCancel, BoxIcon::kQuestion) != Answer::kOk) return false;
  }
  return true;
}

void TemplateWizard::restore_template_fonts(const QString& path) { fonts_ = services_.read_template_fonts(path); }

bool TemplateWizard::copy_template_fonts() {
  const workspace::CurrentOverlay& o = owner_.state().overlay;
  const QString folder = o.TemplateFolder;
  const TemplateFontList earlier = services_.read_template_fonts(folder + QStringLiteral("fonts-dic.ini"));
  remove_in_folder(folder, QStringLiteral("fonts-dic.ini"));
  {
    const Wait wait(*this);
    services_.render_template_preview(owner_.state().settings.TemplatesFolder, o.TemplateName, wizard_work_folder(owner_.state().settings));
  }
  restore_template_fonts(folder + QStringLiteral("fonts-dic.used"));
  keep_fonts_of_template(fonts_, earlier, folder);

  QSet<QString> used;
  for (const TemplateFont& f : fonts_) used.insert(f.FontFile);
  for (const QString& file : template_font_files(folder)) {
    if (!used.contains(file)) remove_in_folder(folder, file);
  }
  if (fonts_.isEmpty()) return true;

  for (TemplateFont& f : fonts_) {
    if (f.FontPath.isEmpty()) continue;
    const bool path = f.FontPath.contains(QLatin1Char('\\'));
    const QString source = path ? font_disk_path(f.FontPath) : folder + f.FontPath;
    const QString fileName = font_file_name(f.FontPath);
    const QString target = platform::resolve_for_write(folder + fileName);
    bool written = true;
    if (font_copy_needed(source, target)) {
      written = copy_into_folder(source, folder, fileName);
      if (f.FontFile.endsWith(QStringLiteral(".pfb"))) {
        const QString metrics = common::CutRight(source, 3) + QStringLiteral("pfm");
        if (QFileInfo(metrics).isFile() &&
            !copy_into_folder(metrics, folder, common::CutRight(fileName, 3) + QStringLiteral("pfm"))) {
          written = false;
        }
      }
    }
    const QFileInfo copied(target);
    if (!written || !copied.isFile() || copied.size() != QFileInfo(source).size()) {
      QString text = MSG(messages(), msg::kCouldNotCopyFont);
      text.replace(QLatin1Char('$'), common::GetFileName(source));
      wizard_box(owner_, text, msg::kFileOverwrite, Buttons::kOkCancel, BoxIcon::kExclamation);
      return false;
    }
    f.FontPath = fileName;
  }
  services_.save_template_fonts(folder + QStringLiteral("fonts-dic.ini"), fonts_);
  remove_in_folder(folder, QStringLiteral("fonts-dic.used"));
  return true;
}

}  // namespace templates
