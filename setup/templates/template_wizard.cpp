#include "setup/templates/template_wizard.h"

#include <QStringList>

#include <utility>

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/templates/template_folders.h"
#include "setup/templates/template_names.h"
#include "setup/templates/wizard_boxes.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"

namespace templates {

using workspace::Aspect;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

int wizard_mode(const workspace::Workspace& w) {
  const int32_t mode = w.templates.wizard.WizardMode;
  return mode == workspace::kWizardNewForOverlay || mode == workspace::kWizardEditTemplate ? mode
                                                                                          : workspace::kWizardManage;
}

// The steps whose work is written only by a later step or by "TEMPLATE
// DONE": a graphic being added or edited, the fields, the programme being
// edited, the description and preview.
bool holds_unsaved_work(int step) {
  switch (step) {
    case kStepNameFonts:
    case kStepFrameTimes:
    case kStepImageEdit:
    case kStepResize:
    case kStepFields:
    case kStepProgramme:
    case kStepFinish:
      return true;
    default:
      return false;
  }
}

// True when the folder holds anything but its "programme.ini" stub.
bool holds_more_than_the_stub(const QString& folder) {
  if (folder.isEmpty()) return false;
  for (const QString& name : platform::list_folder(folder, QStringLiteral("*"), platform::EntryKind::Any)) {
    if (name.compare(QLatin1String("programme.ini"), Qt::CaseInsensitive) != 0) return true;
  }
  return false;
}

// A template path below the templates folder whose every component is an
// acceptable name ('\' taken as a separator).
bool acceptable_path(const QString& path) {
  const QStringList parts = platform::native_separators(path).split(QLatin1Char('/'));
  for (const QString& part : parts) {
    if (!acceptable_name(part)) return false;
  }
  return true;
}

}  // namespace

TemplateWizard::TemplateWizard(WizardView& view, workspace::StateOwner& owner, WizardServices& services)
    : view_(view), owner_(owner), services_(services) {
  tree_.reset(MSG(messages(), msg::kAllTemplates));
  selectedNode_ = tree_.rootKey();
}

TemplateWizard::~TemplateWizard() = default;

const workspace::Workspace& TemplateWizard::state() const { return owner_.state(); }

const workspace::MessageTable& TemplateWizard::messages() const { return owner_.state().messages; }

void TemplateWizard::Form_Load(const QRect& previewArea, const QSize& screenBox) {
  suppressEvents_ = false;
  treeNeedsRefresh_ = true;
  previewArea_ = previewArea;
  preview_.rect = previewArea;
  screenBox_ = screenBox;
  screenOutline_ = screenBox;
  if (wizard_mode(owner_.state()) == workspace::kWizardManage) {
    start_mode1();
  } else {
    start_with_template();
  }
}

void TemplateWizard::start_mode1() {
  show_wizard_step(kStepTemplates);
  removedFolderCount_ = remove_empty_folders(owner_.state().settings);
}

// Modes 2 and 3: the named template, or a new one below "Automatic
// Templates" (only the last component of a path names it).
void TemplateWizard::start_with_template() {
  const workspace::TemplateWizardRequest& request = owner_.state().templates.wizard;
  const QString name = platform::native_separators(request.TemplatePath);
  const QString templatesFolder = owner_.state().settings.TemplatesFolder;
  const bool openable = request.OpenExisting == 1 && acceptable_path(name) &&
                        lies_inside(templates_path(owner_.state().settings, name), templatesFolder) &&
                        is_template_folder(templates_path(owner_.state().settings, name));
  if (openable) {
    workspace::set_current_template(owner_, name);
  } else {
    const QString base = platform::last_component(name);
    const QString automatic = templatesFolder + QLatin1String(kAutomaticTemplates);
    QString folder;
    if (acceptable_name(base) && !templatesFolder.isEmpty()) {
      platform::make_folders(automatic);
      const QString free = first_free_name(base, [&](const QString& candidate) {
        return !folder_is_free(platform::join_path(automatic, candidate));
      });
      folder = platform::join_path(automatic, free);
      if (lies_inside(folder, automatic) && platform::make_folders(folder) && write_programme_stub(owner_.env(), folder)) {
        createdTemplate_ = folder;
        workspace::set_current_template(owner_, QLatin1String(kAutomaticTemplates) + QLatin1Char('/') + free);
      } else {
        if (lies_inside(folder, automatic)) {
          workspace::report_unwritten_files(owner_, {platform::join_path(folder, QStringLiteral("programme.ini"))});
        }
        folder.clear();
      }
    }
    if (folder.isEmpty()) {
      // Nothing to edit: the wizard ends as if closed.
      clear_template_path();
      close();
      return;
    }
  }
  owner_.announce(Aspect::kOverlay);
  clear_template_path();
  show_wizard_step(kStepResolution);
}

void TemplateWizard::show_wizard_step(int step) {
  if (closed_) return;
  if (treeNeedsRefresh_) fill_template_tree(QString());
  step_ = step;
  view_.showStep(step);
  enterStep(step);
}

void TemplateWizard::enterStep(int step) {
  switch (step) {
    case kStepResolution: enter_resolution_step(); break;
    case kStepGraphics: build_graphics_list(); break;
    case kStepAddGraphic: enter_add_graphic_step(); break;
    case kStepNameFonts: enter_name_fonts_step(); break;
    case kStepFrameTimes: fill_frame_times_list(); break;
    case kStepImageEdit: build_edit_preview(); break;
    case kStepResize: show_resize_step(); break;
    case kStepFields: fill_fields_step(); break;
    case kStepProgramme: prepare_programme_step(); break;
    case kStepFinish: prepare_finish_step(); break;
    default: break;
  }
}

void TemplateWizard::clear_template_path() {
  change_templates([](workspace::TemplatesState& t) { t.wizard.TemplatePath.clear(); });
}

void TemplateWizard::close() {
  if (closed_) return;
  closed_ = true;
  view_.close_wizard();
}

void TemplateWizard::delete_created_template() {
  const QString automatic = owner_.state().settings.TemplatesFolder + QLatin1String(kAutomaticTemplates);
  if (createdTemplate_.isEmpty() || !lies_inside(createdTemplate_, automatic)) return;
  common::FolderTree tree;
  tree.delete_tree(createdTemplate_, false, false);
  createdTemplate_.clear();
}

// "TEMPLATE DONE" once the finish has written the template.
void TemplateWizard::finish_with_template() {
  treeNeedsRefresh_ = true;
  if (wizard_mode(owner_.state()) != workspace::kWizardManage) {
    owner_.change(Aspect::kTemplates,
                  [](workspace::Workspace& w) { w.templates.wizard.TemplatePath = w.overlay.TemplateFolder; });
    createdTemplate_.clear();
    close();
    return;
  }
  show_wizard_step(kStepTemplates);
}

QString TemplateWizard::close_question() const {
  if (closed_ || step_ == kStepTemplates) return QString();
  const bool created = wizard_mode(owner_.state()) == workspace::kWizardNewForOverlay;
  if (created && holds_more_than_the_stub(createdTemplate_)) {
    return MSG(messages(), msg::kCloseNewTemplateQuestion).arg(editingName_);
  }
  if (holds_unsaved_work(step_)) {
    // The questions before "Close Wizard" throws work away.
    const int question = created ? msg::kCloseNewTemplateQuestion : msg::kCloseUnfinishedTemplateQuestion;
    return MSG(messages(), question).arg(editingName_);
  }
  return QString();
}

void TemplateWizard::cmdCANCEL_Click() {
  const QString question = close_question();
  if (!question.isEmpty() && wizard_box(owner_, question, msg::kDataNotSaved, workspace::Buttons::kOkCancelDefaultCancel) !=
                                 workspace::Answer::kOk) {
    return;
  }
  if (wizard_mode(owner_.state()) == workspace::kWizardNewForOverlay) {
    clear_template_path();
    delete_created_template();
  }
  close();
}

bool TemplateWizard::template_holds_psd() const {
  const QString folder = owner_.state().overlay.TemplateFolder;
  return !folder.isEmpty() && !platform::list_folder(folder, QStringLiteral("*.psd")).isEmpty();
}

// Step 6.

void TemplateWizard::enter_resolution_step() {
  editingName_ = owner_.state().overlay.TemplateName;
  view_.refresh(WizardPart::kEditingName);
  owner_.change(Aspect::kProgrammes, [](workspace::Workspace& w) {
    w.programmeEditor.EditedProgramme = 1;  // the editor opens the first programme
  });
  overlay_folder_is_template();
  workspace::restore_fields_ini(owner_);
  owner_.announce(Aspect::kFields);
  resolution_ = resolution_choices(owner_.state());
  view_.refresh(WizardPart::kResolution);
}

void TemplateWizard::listRESOLUTION_Click(int row) { resolution_.resolution = row; }

void TemplateWizard::listFRAMERATE_Click(int row) { resolution_.rate = row; }

void TemplateWizard::cmdBACK_EDIT0_Click() {
  switch (wizard_mode(owner_.state())) {
    case workspace::kWizardNewForOverlay:
      cmdCANCEL_Click();
      break;
    case workspace::kWizardEditTemplate:
      clear_template_path();
      close();
      break;
    default:
      show_wizard_step(kStepTemplates);
      break;
  }
}

void TemplateWizard::cmdNEXT_EDIT0_Click() {
  if (!store_screen_choice(owner_, resolution_.resolution, resolution_.rate)) return;
  const workspace::StartupSettings& s = owner_.state().startup;
  screenOutline_ = screen_outline_size(screenBox_, s.PreviewWidth, s.PreviewHeight);
  view_.refresh(WizardPart::kScreenOutline);
  show_wizard_step(kStepGraphics);
}

// Step 7.

void TemplateWizard::cmdBACK_EDIT1_Click() { show_wizard_step(kStepResolution); }

void TemplateWizard::cmdNEXT_EDIT1_Click() {
  if (owner_.state().templates.TemplateGraphics.isEmpty()) {
    owner_.services().ask(MSG(messages(), msg::kAddLeastOneGraphical), MSG(messages(), msg::kTemplateContainGraphics), workspace::Buttons::kOk, workspace::BoxIcon::kExclamation);
    return;
  }
  show_wizard_step(template_holds_psd() ? kStepFields : kStepProgramme);
}

void TemplateWizard::cmdGRAPHIC_ADD_Click() {
  addGraphic_.analysing.clear();
  show_wizard_step(kStepAddGraphic);
}

void TemplateWizard::cmdREFRESH_Click() {
  treeNeedsRefresh_ = true;
  show_wizard_step(kStepGraphics);
}

// The later steps.

void TemplateWizard::cmdBACK_EDIT2_Click() { show_wizard_step(kStepGraphics); }
void TemplateWizard::cmdBACK_EDIT3_Click() {
  addGraphic_.analysing.clear();
  show_wizard_step(kStepAddGraphic);
}
void TemplateWizard::cmdBACK_EDIT4_Click() {
  if (!addingSequence_) {
    show_wizard_step(kStepGraphics);
    return;
  }
  addGraphic_.analysing.clear();
  show_wizard_step(kStepAddGraphic);
}
void TemplateWizard::cmdBACK_EDIT5_Click() {
  addGraphic_.analysing.clear();
  show_wizard_step(kStepAddGraphic);
}
void TemplateWizard::cmdBACK_EDIT6_Click() { show_wizard_step(kStepImageEdit); }
void TemplateWizard::cmdBACK_EDIT10_Click() { show_wizard_step(kStepGraphics); }

void TemplateWizard::change_templates(const std::function<void(workspace::TemplatesState&)>& edit) {
  owner_.change(Aspect::kTemplates, [&edit](workspace::Workspace& w) { edit(w.templates); });
}

void TemplateWizard::overlay_folder_is_template() {
  owner_.change(Aspect::kOverlay, [](workspace::Workspace& w) { w.overlay.OverlayFolder = w.overlay.TemplateFolder; });
}

void TemplateWizard::set_overlay_folder(const QString& folder) {
  owner_.change(Aspect::kOverlay, [&folder](workspace::Workspace& w) { w.overlay.OverlayFolder = folder; });
}

void TemplateWizard::cmdBACK_EDIT11_Click() {
  overlay_folder_is_template();
  show_wizard_step(template_holds_psd() ? kStepFields : kStepGraphics);
}

void TemplateWizard::cmdNEXT_EDIT11_Click() {
  overlay_folder_is_template();
  show_wizard_step(kStepFinish);
}

void TemplateWizard::cmdBACK_EDIT12_Click() { show_wizard_step(kStepProgramme); }

void TemplateWizard::cmdNEXT_EDIT12_Click() {
  if (finish_template()) finish_with_template();
}

}  // namespace templates
