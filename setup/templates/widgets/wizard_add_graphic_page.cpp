/*
 * Builds the page where the user picks one of five graphic formats, and shows the state of that
 * step. The constructor creates the radio buttons and descriptions from kGraphicFormats and
 * connects them and the BACK and NEXT buttons to the wizard's add_graphic step. A click only
 * reports the format code to the step; refresh then reads the step's shown() state and writes it
 * to the controls. The format code ties a button, its description and the wizard's state together.
 */
#include "setup/templates/widgets/wizard_add_graphic_page.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/graphic_import.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_page_kit.h"
#include "setup/workspace/state.h"

namespace templates {

using forms::make_button;
using forms::make_label;

namespace {

// Draws the picture in code, 28 by 36 pixels on a transparent ground: two bars at y 3 and y 33
// with the glass between them.
QPixmap hourglass() {
  QPixmap pixmap(28, 36);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 60, 20), 2));
  p.drawLine(4, 3, 24, 3);
  p.drawLine(4, 33, 24, 33);
  p.setBrush(QColor(235, 205, 120));
  // The points run down the right side and back up the left. At y 18 the x values 15 and 13 leave
  // a neck 2 wide, against 16 at the top, from 6 to 22.
  const QPointF glass[] = {{6, 4}, {22, 4}, {15, 18}, {22, 32}, {6, 32}, {13, 18}};
  p.drawPolygon(glass, 6);
  return pixmap;
}

}  // namespace

AddGraphicPage::AddGraphicPage(AddGraphicPageControls& controls, WizardPageKit& kit) : controls_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(WizardStep::kAddGraphic);
  auto* column = new QVBoxLayout(frame);
  column->addWidget(
      make_label(frame, "labEDIT2_CHOOSE", QStringLiteral("You may choose one of the following file formats to add:")));
  controls_.formatGroup = new QButtonGroup(kit.window());
  // Addresses of the control pointers, in the order of kGraphicFormats: the button made from entry
  // i is stored through options[i]. Reordering only one of the two would put buttons under the
  // wrong names.
  QRadioButton** options[] = {&controls_.optPSD, &controls_.optGIF, &controls_.optPNG, &controls_.optPNG_A,
                              &controls_.optJPG};
  auto* choice = new QHBoxLayout;
  auto* buttons = new QVBoxLayout;
  auto* descriptions = new QVBoxLayout;
  for (int i = 0; i < 5; ++i) {
    const GraphicFormat& f = kGraphicFormats[i];
    auto* option = new QRadioButton(QString::fromLatin1(f.caption), frame);
    option->setObjectName(QString::fromLatin1(f.option));
    *options[i] = option;
    // The format code serves as the button's id, so idClicked delivers it and refresh can find the
    // button by it.
    controls_.formatGroup->addButton(option, f.code);
    buttons->addWidget(option);
    controls_.formatLabels[i] = make_label(frame, f.label, QString::fromLatin1(f.description));
    controls_.formatLabels[i]->setToolTip(f.code == templates::kAddJpg ? QStringLiteral("Graphic format description.")
                                                                       : QStringLiteral("Graphic format description"));
    descriptions->addWidget(controls_.formatLabels[i]);
  }
  buttons->addStretch(1);
  descriptions->addStretch(1);
  choice->addLayout(buttons);
  choice->addSpacing(24);
  choice->addLayout(descriptions, 1);
  column->addLayout(choice, 1);
  controls_.imgHOURGLASS = new QLabel(frame);
  controls_.imgHOURGLASS->setObjectName(QStringLiteral("imgHOURGLASS"));
  controls_.imgHOURGLASS->setPixmap(hourglass());
  controls_.txtANALYSING = make_label(frame, "txtANALYSING");
  auto* status = new QHBoxLayout;
  status->addWidget(controls_.imgHOURGLASS);
  status->addWidget(controls_.txtANALYSING, 1);
  column->addLayout(status);

  controls_.cmdBACK_EDIT2 =
      make_button(frame, "cmdBACK_EDIT2", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  controls_.cmdNEXT_EDIT2 = make_button(frame, "cmdNEXT_EDIT2", QStringLiteral("NEXT>"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 2, {controls_.cmdBACK_EDIT2, controls_.cmdNEXT_EDIT2});
  WizardAddGraphic& step = kit.wizard().add_graphic();
  kit.wire(controls_.cmdBACK_EDIT2, step, &WizardAddGraphic::cmdBACK_EDIT2_Click);
  kit.wire(controls_.cmdNEXT_EDIT2, step, &WizardAddGraphic::cmdNEXT_EDIT2_Click);
  // idClicked comes from a user's click and not from setChecked, so refresh does not call the step
  // again through this connection.
  QObject::connect(controls_.formatGroup, &QButtonGroup::idClicked, kit.window(),
                   [this, &step](int code) { kit_.handle([&step, code] { step.optFORMAT_Click(code); }); });
}

void AddGraphicPage::refresh() {
  const AddGraphicStep& a = kit_.wizard().add_graphic().shown();
  // Leaves just the description of the chosen format visible; a code that is not in the table
  // hides all five.
  for (int i = 0; i < 5; ++i) controls_.formatLabels[i]->setVisible(kGraphicFormats[i].code == a.format);
  // button() returns null for a code without a button, and the earlier choice then stays checked.
  if (QAbstractButton* b = controls_.formatGroup->button(a.format)) {
    // Silences the group's signals while the wizard's state is written into it.
    const QSignalBlocker blocker(controls_.formatGroup);
    b->setChecked(true);
  }
  controls_.txtANALYSING->setText(a.analysing);
  controls_.imgHOURGLASS->setVisible(a.hourglass);
}

}  // namespace templates
