#pragma once
// The template wizard without its window: it leads from step to step (the
// one way between them, show_wizard_step, runs each step's entry), knows
// the launch modes and "Close Wizard", and holds the steps. Each step is a
// class of its own file that owns what it shows and its handlers; they share
// the context (wizard_context.h). The window (frmTEMPL_WIZARD) shows the
// steps' models and forwards its controls' events to their handlers; it
// learns what changed through WizardView.
//
// The state it works on, through the owner it is made with: templates (the
// launch request and the working state), the current overlay's template,
// the field table and the screen format of the start-up settings.

#include <QRect>
#include <QSize>
#include <QString>

#include "setup/templates/add_graphic_step.h"
#include "setup/templates/fields_step.h"
#include "setup/templates/finish_steps.h"
#include "setup/templates/frame_times_step.h"
#include "setup/templates/graphics_steps.h"
#include "setup/templates/image_edit_step.h"
#include "setup/templates/name_fonts_step.h"
#include "setup/templates/programme_step.h"
#include "setup/templates/resize_step.h"
#include "setup/templates/resolution_step.h"
#include "setup/templates/template_tree_step.h"
#include "setup/templates/wizard_context.h"
#include "setup/templates/wizard_services.h"
#include "setup/templates/wizard_template_fonts.h"
#include "setup/templates/wizard_view.h"

namespace workspace {
class StateOwner;
struct MessageTable;
struct Workspace;
}  // namespace workspace

namespace templates {

class TemplateWizard : private WizardLeader {
 public:
  // On the state of `owner` and the wizard's own `wizardState` (the request
  // it was opened for, its working state), with `services` (none owned).
  TemplateWizard(WizardView& view, workspace::StateOwner& owner, TemplatesOwner& wizardState, WizardServices& services);
  ~TemplateWizard() override;
  TemplateWizard(const TemplateWizard&) = delete;
  TemplateWizard& operator=(const TemplateWizard&) = delete;

  // The start: `previewArea` is the window's geometry of the step-1 picture,
  // `screenBox` the window's size of the screen outline of step 12 (it
  // stands for a 1920 x 1080 screen).
  void Form_Load(const QRect& previewArea, const QSize& screenBox);
  void show_wizard_step(WizardStep step) override;

  // The state the window shows.
  const workspace::Workspace& state() const;
  const TemplatesState& wizard_state() const { return context_.wizard_state(); }
  // The message table of the state.
  const workspace::MessageTable& messages() const;
  WizardStep step() const { return step_; }
  bool closed() const { return closed_; }
  // True inside a wait that lets the message loop run: the window then
  // passes no input on.
  bool waiting() const { return context_.waiting(); }
  bool suppress_events() const { return context_.eventsSuppressed; }
  const QString& editing_name() const { return context_.editedTemplateName; }
  const QSize& screen_outline() const { return context_.screenOutlineSize; }
  bool tree_needs_refresh() const { return context_.treeRefreshDue; }

  // Step 1: the template tree.
  WizardTemplateTree& tree_step() { return tree_; }
  const WizardTemplateTree& tree_step() const { return tree_; }

  // Every step. When closing throws work away (a new template with its
  // graphics, or a step whose work is not written yet) the operator is
  // asked first; the wizard stays open unless the answer is OK.
  void cmdCANCEL_Click();
  // The question "Close Wizard" asks now; "" when nothing would be lost.
  QString close_question() const;

  // Step 6: the screen resolution.
  WizardResolution& resolution() { return resolution_; }
  const WizardResolution& resolution() const { return resolution_; }

  // Step 7: the graphics list (its entries are TemplateGraphics).
  WizardGraphics& graphics() { return graphics_; }
  const WizardGraphics& graphics() const { return graphics_; }
  // Step 8: the import.
  WizardAddGraphic& add_graphic() { return addGraphic_; }
  const WizardAddGraphic& add_graphic() const { return addGraphic_; }
  // The header of step 9 (index 0), 10 (1) or 11 (2).
  const ChosenFileText& chosen_text(int index) const { return context_.chosen[index]; }
  // Step 9: name and fonts of a PSD or GIF.
  WizardNameFonts& name_fonts() { return nameFonts_; }
  const WizardNameFonts& name_fonts() const { return nameFonts_; }
  // The fonts of the template (or of the graphic being added).
  const TemplateFontList& template_fonts() const { return fonts_.list(); }

  // Step 10: true while a new sequence is added ("ADD THIS FILE>"), false
  // while an existing one is edited ("SAVE THE CHANGES>").
  bool adding_sequence() const { return context_.addingNewSequence; }
  WizardFrameTimes& frame_times() { return frameTimes_; }
  const WizardFrameTimes& frame_times() const { return frameTimes_; }

  // Steps 11 and 12: the progress display.
  const WizardProgress& progress() const { return context_.progress; }
  // Step 11: the editing of a still image.
  WizardImageEdit& image_edit() { return imageEdit_; }
  const WizardImageEdit& image_edit() const { return imageEdit_; }
  // Step 12: resize and save.
  WizardResize& resize() { return resize_; }
  const WizardResize& resize() const { return resize_; }

  // Step 20: the template's fields (the state's fields.OverlayFields).
  WizardFields& fields() { return fields_; }
  const WizardFields& fields() const { return fields_; }

  // Step 21: the playback programme.
  WizardProgramme& programme() { return programme_; }
  // Step 22: description, preview picture, finish.
  WizardFinish& finish() { return finish_; }
  const WizardFinish& finish() const { return finish_; }

 private:
  void start_mode1();
  void restart_import() override;
  void start_with_template();
  void finish_with_template() override;
  void close();
  // The request's TemplatePath emptied: the wizard made no template.
  void clear_template_path();
  void delete_created_template();
  void enter_step(WizardStep step);
  void back_before_template() override;

  WizardContext context_;
  WizardFonts fonts_;
  WizardTemplateTree tree_;
  WizardResolution resolution_;
  WizardStep step_ = WizardStep::kNone;
  bool closed_ = false;

  // The folder made by the start in mode 2; the only one "Close Wizard"
  // deletes.
  QString createdTemplate_;

  WizardResize resize_;
  WizardImageEdit imageEdit_;
  WizardGraphics graphics_;
  WizardAddGraphic addGraphic_;
  WizardNameFonts nameFonts_;
  WizardFrameTimes frameTimes_;
  WizardFields fields_;
  WizardProgramme programme_;
  WizardFinish finish_;
};

}  // namespace templates
