#pragma once
// Step 7 of the template wizard: the graphics list of the template (its
// entries are the working state's TemplateGraphics) with the fonts it uses;
// and what steps 7 to 9 share of the graphic being added.

#include <QString>
#include <QStringList>

#include "setup/templates/templates_state.h"
#include "setup/templates/wizard_context.h"
#include "setup/workspace/tables.h"

namespace common {
struct FrameFiles;
}

namespace templates {

class WizardFonts;

// The working folder "edit_templ/" of the temp folder, where the steps
// analyse the template being edited.
QString wizard_work_folder(const workspace::WorkspaceSettings& settings);
// The scratch template: the temp folder's "test", where a PSD or GIF being
// added is analysed.
QString scratch_template(const workspace::Workspace& w);
// The frames of a graphic as the working state's current graphic.
void set_current_graphic(templates::TemplatesState& t, const common::FrameFiles& frames);
// The length a chosen file's path is shortened to in the headers.
inline constexpr int kShortPath = 30;

// Step 7. While the list is built its lists are hidden and Next is off.
struct GraphicsStep {
  bool ready = true;
  QStringList fontLines;
  QString info;      // txtGRAPHICINFO
  int selected = 0;  // the entry clicked last (1-based), 0: none
};

class WizardGraphics : private WizardStepBase {
 public:
  WizardGraphics(WizardContext& c, WizardFonts& fonts) : WizardStepBase(c), fonts_(fonts) {}

  // What the window shows of the step.
  const GraphicsStep& shown() const { return shown_; }
  // The step's entry: the list built anew from the template.
  void enter();

  // index: the entry clicked, from 1.
  void lstGRAPHIC_Click(int index);
  void cmdGRAPHIC_ADD_Click();
  void cmdGRAPHIC_EDIT_Click();
  void cmdGRAPHIC_DEL_Click();
  void cmdREFRESH_Click();
  void cmdBACK_EDIT1_Click();
  void cmdNEXT_EDIT1_Click();

 private:
  WizardFonts& fonts_;
  GraphicsStep shown_;
};

}  // namespace templates
