/*
 * Builds the step that leads into the programme editor: one large button above the usual footer.
 * Nothing here changes after construction, so the page keeps no members and has no refresh; the
 * clicks go through the kit to WizardProgramme.
 */
#include "setup/templates/widgets/wizard_programme_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_page_kit.h"

namespace templates {

using forms::make_button;
using forms::make_label;

ProgrammePage::ProgrammePage(ProgrammePageControls& controls, WizardPageKit& kit) {
  QGroupBox* frame = kit.frame(WizardStep::kProgramme);
  auto* column = new QVBoxLayout(frame);
  column->addWidget(make_label(frame, "labPROGRAMME",
                               QStringLiteral("Set which graphics play, for how long, where and how transparent:")));
  // In a button's text a single ampersand marks a shortcut letter; the doubled one shows as one
  // "&".
  controls.cmdPROGRAMME_EDITOR = make_button(frame, "cmdPROGRAMME_EDITOR", QStringLiteral("Movement && Trasparency"));
  controls.cmdPROGRAMME_EDITOR->setMinimumSize(240, 48);
  // The alignment keeps the button at its own width instead of stretching it across the column.
  column->addWidget(controls.cmdPROGRAMME_EDITOR, 0, Qt::AlignLeft);
  column->addStretch(1);
  QPushButton* back = make_button(frame, "cmdBACK_EDIT11", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  QPushButton* next = make_button(frame, "cmdNEXT_EDIT11", QStringLiteral("NEXT >"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 11, {back, next});
  // The connections hold this step by reference, so it must outlive the buttons.
  WizardProgramme& step = kit.wizard().programme();
  kit.wire(back, step, &WizardProgramme::cmdBACK_EDIT11_Click);
  kit.wire(next, step, &WizardProgramme::cmdNEXT_EDIT11_Click);
  kit.wire(controls.cmdPROGRAMME_EDITOR, step, &WizardProgramme::cmdPROGRAMME_EDITOR_Click);
}

}  // namespace templates
