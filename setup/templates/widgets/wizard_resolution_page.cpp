/*
 * Builds and refreshes the page where the target screen's resolution and refresh rate are picked.
 * The constructor creates two lists and two footer buttons, stores them in the caller's controls
 * struct and connects them to the wizard's WizardResolution object. A row picked in either list
 * goes to that object, and NEXT is then enabled or disabled from the choices it reports back.
 * refresh() runs the other way: it copies the object's lists and chosen rows into the widgets with
 * their signals blocked.
 */
#include "setup/templates/widgets/wizard_resolution_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_page_kit.h"

namespace templates {

using forms::make_button;
using forms::make_label;

ResolutionPage::ResolutionPage(ResolutionPageControls& controls, WizardPageKit& kit) : controls_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(WizardStep::kResolution);
  auto* column = new QVBoxLayout(frame);
  column->addWidget(make_label(frame, "labEDIT0_PROMPT",
                               QStringLiteral("Please select the screen resolution your template is for:")));
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(make_label(frame, "labRESOLUTION", QStringLiteral("Target screen resolution:")));
  controls_.listRESOLUTION = new QListWidget(frame);
  controls_.listRESOLUTION->setObjectName(QStringLiteral("listRESOLUTION"));
  left->addWidget(controls_.listRESOLUTION);
  auto* right = new QVBoxLayout;
  right->addWidget(make_label(frame, "labFRAMERATE", QStringLiteral("Refresh rate (Hz):")));
  controls_.listFRAMERATE = new QListWidget(frame);
  controls_.listFRAMERATE->setObjectName(QStringLiteral("listFRAMERATE"));
  right->addWidget(controls_.listFRAMERATE);
  lists->addLayout(left, 3);
  lists->addSpacing(16);
  lists->addLayout(right, 2);
  column->addLayout(lists, 1);
  column->addWidget(make_label(
      frame, "labEDIT0_TIP",
      QStringLiteral("With right screen resolution, your graphics will be placed at the right location at the screen, "
                     "and correctly animated (as you create your animation programme). With right refresh rate, the "
                     "animation timing will be correct, too.")));
  controls_.cmdBACK_EDIT0 =
      make_button(frame, "cmdBACK_EDIT0", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  controls_.cmdNEXT_EDIT0 =
      make_button(frame, "cmdNEXT_EDIT0", QStringLiteral("RESOLUTION OK, NEXT>"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 0, {controls_.cmdBACK_EDIT0, controls_.cmdNEXT_EDIT0});

  WizardResolution& step = kit.wizard().resolution();
  kit.wire(controls_.cmdBACK_EDIT0, step, &WizardResolution::cmdBACK_EDIT0_Click);
  kit.wire(controls_.cmdNEXT_EDIT0, step, &WizardResolution::cmdNEXT_EDIT0_Click);
  // The window is the connection's context, so the connection ends with it. The lambda keeps
  // `this` and a reference to the step, so both must stay alive as long as the list can emit. Rows
  // go to the step counted from 0, with -1 when the list has no current row.
  QObject::connect(controls_.listRESOLUTION, &QListWidget::currentRowChanged, kit.window(), [this, &step](int row) {
    kit_.handle([&step, row] { step.listRESOLUTION_Click(row); });
    enable_next();
  });
  QObject::connect(controls_.listFRAMERATE, &QListWidget::currentRowChanged, kit.window(), [this, &step](int row) {
    kit_.handle([&step, row] { step.listFRAMERATE_Click(row); });
    enable_next();
  });
}

// Reads the choices from the step, not from the lists, so it has to run after the step has been
// told of a new row. A negative row means no choice: resolution 2 with rate -1 keeps NEXT
// disabled, resolution 2 with rate 0 enables it.
void ResolutionPage::enable_next() {
  const ResolutionChoices& c = kit_.wizard().resolution().shown();
  controls_.cmdNEXT_EDIT0->setEnabled(c.resolution >= 0 && c.rate >= 0);
}

void ResolutionPage::refresh() {
  const ResolutionChoices& c = kit_.wizard().resolution().shown();
  {
    // Clearing, filling and selecting would emit currentRowChanged, and the handlers above would
    // send those passing rows to the step as if the user had picked them.
    const QSignalBlocker a(controls_.listRESOLUTION);
    const QSignalBlocker b(controls_.listFRAMERATE);
    controls_.listRESOLUTION->clear();
    controls_.listRESOLUTION->addItems(c.resolutions);
    controls_.listRESOLUTION->setCurrentRow(c.resolution);
    controls_.listFRAMERATE->clear();
    controls_.listFRAMERATE->addItems(c.rates);
    controls_.listFRAMERATE->setCurrentRow(c.rate);
  }
  // The blocked signals did not run the handlers, so NEXT is brought up to date here.
  enable_next();
}

}  // namespace templates
