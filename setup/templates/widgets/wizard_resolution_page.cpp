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

ResolutionPage::ResolutionPage(ResolutionPageControls& controls, WizardPageKit& kit) : c_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(kStepResolution);
  auto* column = new QVBoxLayout(frame);
  column->addWidget(make_label(frame, "labEDIT0_PROMPT",
                               QStringLiteral("Please select the screen resolution your template is for:")));
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(make_label(frame, "labRESOLUTION", QStringLiteral("Target screen resolution:")));
  c_.listRESOLUTION = new QListWidget(frame);
  c_.listRESOLUTION->setObjectName(QStringLiteral("listRESOLUTION"));
  left->addWidget(c_.listRESOLUTION);
  auto* right = new QVBoxLayout;
  right->addWidget(make_label(frame, "labFRAMERATE", QStringLiteral("Refresh rate (Hz):")));
  c_.listFRAMERATE = new QListWidget(frame);
  c_.listFRAMERATE->setObjectName(QStringLiteral("listFRAMERATE"));
  right->addWidget(c_.listFRAMERATE);
  lists->addLayout(left, 3);
  lists->addSpacing(16);
  lists->addLayout(right, 2);
  column->addLayout(lists, 1);
  column->addWidget(make_label(
      frame, "labEDIT0_TIP",
      QStringLiteral("With right screen resolution, your graphics will be placed at the right location at the screen, "
                     "and correctly animated (as you create your animation programme). With right refresh rate, the "
                     "animation timing will be correct, too.")));
  c_.cmdBACK_EDIT0 = make_button(frame, "cmdBACK_EDIT0", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  c_.cmdNEXT_EDIT0 =
      make_button(frame, "cmdNEXT_EDIT0", QStringLiteral("RESOLUTION OK, NEXT>"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 0, {c_.cmdBACK_EDIT0, c_.cmdNEXT_EDIT0});

  WizardResolution& step = kit.wizard().resolution();
  kit.wire(c_.cmdBACK_EDIT0, step, &WizardResolution::cmdBACK_EDIT0_Click);
  kit.wire(c_.cmdNEXT_EDIT0, step, &WizardResolution::cmdNEXT_EDIT0_Click);
  QObject::connect(c_.listRESOLUTION, &QListWidget::currentRowChanged, kit.window(), [this, &step](int row) {
    kit_.handle([&step, row] { step.listRESOLUTION_Click(row); });
    enable_next();
  });
  QObject::connect(c_.listFRAMERATE, &QListWidget::currentRowChanged, kit.window(), [this, &step](int row) {
    kit_.handle([&step, row] { step.listFRAMERATE_Click(row); });
    enable_next();
  });
}

void ResolutionPage::enable_next() {
  const ResolutionChoices& c = kit_.wizard().resolution().shown();
  c_.cmdNEXT_EDIT0->setEnabled(c.resolution >= 0 && c.rate >= 0);
}

void ResolutionPage::refresh() {
  const ResolutionChoices& c = kit_.wizard().resolution().shown();
  {
    const QSignalBlocker a(c_.listRESOLUTION);
    const QSignalBlocker b(c_.listFRAMERATE);
    c_.listRESOLUTION->clear();
    c_.listRESOLUTION->addItems(c.resolutions);
    c_.listRESOLUTION->setCurrentRow(c.resolution);
    c_.listFRAMERATE->clear();
    c_.listFRAMERATE->addItems(c.rates);
    c_.listFRAMERATE->setCurrentRow(c.rate);
  }
  enable_next();
}

}  // namespace templates
