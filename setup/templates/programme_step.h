#pragma once
// Step 21 of the template wizard: the template's playback programme.

#include <QString>

#include "setup/templates/wizard_context.h"
#include "setup/workspace/tables.h"

namespace workspace {
struct Environment;
}

namespace templates {

class WizardFonts;

// True when a programme has an entry.
bool any_programme_entry(const workspace::List<workspace::Programme>& programmes);
// Writes a programme of one entry into the folder's "programme.ini": the
// graphic `baseName`, everything else 0.
[[nodiscard]] bool write_one_entry_programme(const workspace::Environment& env, const QString& folder,
                                             const QString& baseName);

class WizardProgramme : private WizardStepBase {
 public:
  WizardProgramme(WizardContext& c, WizardFonts& fonts) : WizardStepBase(c), fonts_(fonts) {}

  // The step's entry: the template rendered into the working folder with
  // its programme (or a one-entry stub).
  void enter();
  void cmdPROGRAMME_EDITOR_Click();
  void cmdBACK_EDIT11_Click();
  void cmdNEXT_EDIT11_Click();

 private:
  WizardFonts& fonts_;
};

}  // namespace templates
