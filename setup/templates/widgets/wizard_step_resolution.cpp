// Step 6 of the wizard window (the screen resolution) and the frames of the
// steps after it.

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/widgets/frm_templ_wizard.h"

namespace templates {

using mainwindow::make_button;
using mainwindow::make_label;

namespace {

// Builds the step in which the screen resolution and refresh rate are chosen, and the footer row
// that the steps for frame times, image editing and resizing use as well. A new row in either list
// goes through handle() to the resolution step, and the NEXT button is then set from what that
// step reports. refresh_resolution goes the other way and refills both lists with their signals
// blocked, so it has to run after the build. NEXT is enabled only while both a resolution and a
// rate are chosen.
QString editing_name(const char* prefix, int index) {
  return QString::fromLatin1(prefix) + QString::number(index);
}

}  // namespace

// Adds the row to the end of the column, so the builders call this after their other content.
// editingIndex only forms object names: 4 gives "labEDITING4" and "txtEDITING4". The buttons
// appear from left to right in the order of the list.
void frmTEMPL_WIZARD::add_step_footer(QBoxLayout* column, QGroupBox* frame, int editingIndex,
                                    std::initializer_list<QPushButton*> buttons) {
  // The bytes are kept in variables because constData() of a temporary would point to freed memory
  // by the time the name is used.
  const QByteArray labelName = editing_name("labEDITING", editingIndex).toLatin1();
  const QByteArray boxName = editing_name("txtEDITING", editingIndex).toLatin1();
  auto* row = new QHBoxLayout;
  QLabel* label = make_label(frame, labelName.constData(), QStringLiteral("You are editing the template:"));
  label->setWordWrap(false);
  row->addWidget(label);
  QLineEdit* box = add_editing_box(frame, boxName.constData());
  box->setMinimumWidth(240);
  row->addWidget(box, 1);
  row->addSpacing(24);
  for (QPushButton* b : buttons) row->addWidget(b);
  column->addLayout(row);
}

void frmTEMPL_WIZARD::build_resolution_step() {
  QGroupBox* frame = stepFrame(kStepResolution);
  auto* column = new QVBoxLayout(frame);
  column->addWidget(make_label(frame, "labEDIT0_PROMPT",
                               QStringLiteral("Please select the screen resolution your template is for:")));
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(make_label(frame, "labRESOLUTION", QStringLiteral("Target screen resolution:")));
  listRESOLUTION = new QListWidget(frame);
  listRESOLUTION->setObjectName(QStringLiteral("listRESOLUTION"));
  left->addWidget(listRESOLUTION);
  auto* right = new QVBoxLayout;
  right->addWidget(make_label(frame, "labFRAMERATE", QStringLiteral("Refresh rate (Hz):")));
  listFRAMERATE = new QListWidget(frame);
  listFRAMERATE->setObjectName(QStringLiteral("listFRAMERATE"));
  right->addWidget(listFRAMERATE);
  lists->addLayout(left, 3);
  lists->addSpacing(16);
  lists->addLayout(right, 2);
  column->addLayout(lists, 1);
  column->addWidget(make_label(
      frame, "labEDIT0_TIP",
      QStringLiteral("With right screen resolution, your graphics will be placed at the right location at the screen, "
                     "and correctly animated (as you create your animation programme). With right refresh rate, the "
                     "animation timing will be correct, too.")));
  cmdBACK_EDIT0 = make_button(frame, "cmdBACK_EDIT0", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  cmdNEXT_EDIT0 = make_button(frame, "cmdNEXT_EDIT0", QStringLiteral("RESOLUTION OK, NEXT>"), QStringLiteral("Next step"));
  add_step_footer(column, frame, 0, {cmdBACK_EDIT0, cmdNEXT_EDIT0});

  wire(cmdBACK_EDIT0, wizard_->resolution(), &WizardResolution::cmdBACK_EDIT0_Click);
  wire(cmdNEXT_EDIT0, wizard_->resolution(), &WizardResolution::cmdNEXT_EDIT0_Click);
  // Fires for mouse and keyboard alike, with the row counted from 0, or -1 when no row is current.
  connect(listRESOLUTION, &QListWidget::currentRowChanged, this, [this](int row) {
    handle([this, row] { wizard_->resolution().listRESOLUTION_Click(row); });
    // This has to follow handle(), so that shown() already contains the new choice. With
    // resolution 2 and rate -1 the button stays disabled.
    cmdNEXT_EDIT0->setEnabled(wizard_->resolution().shown().resolution >= 0 && wizard_->resolution().shown().rate >= 0);
  });
  connect(listFRAMERATE, &QListWidget::currentRowChanged, this, [this](int row) {
    // The same order as for the resolution list: first the step learns the row, then the button
    // follows its state.
    handle([this, row] { wizard_->resolution().listFRAMERATE_Click(row); });
    cmdNEXT_EDIT0->setEnabled(wizard_->resolution().shown().resolution >= 0 && wizard_->resolution().shown().rate >= 0);
  });
}

void frmTEMPL_WIZARD::refresh_resolution() {
  const ResolutionChoices& c = wizard_->resolution().shown();
  {
    // clear() and setCurrentRow would emit currentRowChanged, and the step would take the rows
    // passing by, -1 among them, as choices made by the operator.
    const QSignalBlocker a(listRESOLUTION);
    const QSignalBlocker b(listFRAMERATE);
    listRESOLUTION->clear();
    listRESOLUTION->addItems(c.resolutions);
    // The row can be set only after the items are in; -1 leaves the list without a selection.
    listRESOLUTION->setCurrentRow(c.resolution);
    listFRAMERATE->clear();
    listFRAMERATE->addItems(c.rates);
    listFRAMERATE->setCurrentRow(c.rate);
  }
  // Needed here as well, because the blocked signals kept the two list handlers from updating the
  // button.
  cmdNEXT_EDIT0->setEnabled(c.resolution >= 0 && c.rate >= 0);
}

}  // namespace templates
