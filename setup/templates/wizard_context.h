#pragma once
// What the steps of the template wizard share: the window's view, the
// state's owner, the wizard's own state (templates_state.h), the services,
// the way to another step, and the few values that more than one step
// reads or writes. Each step holds a reference to
// the one context its wizard makes.

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

#include "setup/templates/templates_state.h"
#include "setup/templates/wizard_services.h"
#include "setup/templates/wizard_view.h"

namespace workspace {
class StateOwner;
struct MessageTable;
struct Workspace;
}  // namespace workspace

namespace templates {

// The header of steps 9, 10 and 11: the chosen file and its information.
struct ChosenFileText {
  QString file;        // txtEDITn_CHOOSEN
  QString properties;  // txtEDITn_CHOOSEN_PROP
};

// The progress display of steps 11 and 12.
struct WizardProgress {
  bool visible = false;
  int percent = 0;
};

// What only the wizard itself does: lead from step to step.
class WizardLeader {
 public:
  virtual ~WizardLeader() = default;
  // Shows a step and runs its entry operation.
  virtual void show_wizard_step(WizardStep step) = 0;
  // The import step with its analysis line cleared: "< BACK" of the steps
  // that follow it.
  virtual void restart_import() = 0;
  // "TEMPLATE DONE" once the finish has written the template.
  virtual void finish_with_template() = 0;
  // "< BACK" of the first step on a template: by the launch mode, the
  // wizard closes or the template tree is shown again.
  virtual void back_before_template() = 0;
};

class WizardContext {
 public:
  WizardContext(WizardView& view, workspace::StateOwner& owner, TemplatesOwner& wizardState, WizardServices& services,
                WizardLeader& leader);
  WizardContext(const WizardContext&) = delete;
  WizardContext& operator=(const WizardContext&) = delete;

  WizardView& view;
  workspace::StateOwner& owner;
  TemplatesOwner& wizardState;
  WizardServices& services;

  const workspace::Workspace& state() const;
  // The wizard's own state: the request, the graphics, the current one.
  const TemplatesState& wizard_state() const { return wizardState.state(); }
  const workspace::MessageTable& messages() const;
  WizardLeader& leader;
  void show_step(WizardStep step) { leader.show_wizard_step(step); }

  // Counts a wait that lets the message loop run.
  class Wait {
   public:
    explicit Wait(WizardContext& c) : context_(c) { ++context_.waitDepth_; }
    ~Wait() { --context_.waitDepth_; }
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

   private:
    WizardContext& context_;
  };
  bool waiting() const { return waitDepth_ > 0; }

  // The wizard's own state changed through its holder (announced).
  void change_templates(const std::function<void(templates::TemplatesState&)>& edit);
  // The services' template renders, the size of the last plain PNG they
  // timed kept as the current graphic's (ImageWidth, ImageHeight).
  void render_template_preview(const QString& root, const QString& name, const QString& target);
  void render_template(const QString& root, const QString& name, const QString& target);
  // The overlay folder the field and programme files are read from and
  // written to: the template's own, or `folder` (announced as kOverlay).
  void overlay_folder_is_template();
  void set_overlay_folder(const QString& folder);
  bool template_holds_psd() const;
  // A picture's new name (steps 9 and 12): false, after its message, when
  // it is empty, not a plain name, or names a file the operator keeps.
  bool accept_graphic_name(QString& name, const QString& suffix, QString& fileName);
  // The progress display of steps 11 and 12.
  void show_progress(bool visible);
  void set_progress(int percent);

  // While set, the handlers of controls being refilled do nothing.
  bool eventsSuppressed = false;
  // The template tree is filled anew before the next step is shown.
  bool treeRefreshDue = false;
  // The window's geometry of the step-1 picture.
  QRect previewArea;
  // The screen outline of step 12 for the chosen screen format.
  QSize screenOutlineSize;
  // "You are editing the template:" of steps 6 to 22.
  QString editedTemplateName;
  // Step 10 adds a new sequence ("ADD THIS FILE>") or edits one ("SAVE THE
  // CHANGES>").
  bool addingNewSequence = true;
  // The headers of steps 9 (index 0), 10 (1) and 11 (2).
  ChosenFileText chosen[3];
  WizardProgress progress;

 private:
  int waitDepth_ = 0;
};

// The base of the wizard's steps: each works in the wizard's one context
// and is never copied.
class WizardStepBase {
 public:
  WizardStepBase(const WizardStepBase&) = delete;
  WizardStepBase& operator=(const WizardStepBase&) = delete;

 protected:
  explicit WizardStepBase(WizardContext& c) : context_(c) {}
  ~WizardStepBase() = default;

  WizardContext& context_;
};

}  // namespace templates
