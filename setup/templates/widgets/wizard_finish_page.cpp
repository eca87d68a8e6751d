#include "setup/templates/widgets/wizard_finish_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_page_kit.h"
#include "setup/templates/widgets/wizard_widgets.h"

namespace templates {

using forms::make_button;
using forms::make_label;
using forms::make_scaled_picture;

FinishPage::FinishPage(FinishPageControls& controls, WizardPageKit& kit) : c_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(kStepFinish);
  auto* column = new QVBoxLayout(frame);
  auto* row = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(
      make_label(frame, "labDESCRIPTION", QStringLiteral("Please provide your description to this template")));
  c_.txtDESCRIPTION = new QPlainTextEdit(frame);
  c_.txtDESCRIPTION->setObjectName(QStringLiteral("txtDESCRIPTION"));
  left->addWidget(c_.txtDESCRIPTION, 1);
  row->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(make_label(frame, "labPREVIEWD", QStringLiteral("Template preview picture (sample.gif):")));
  right->addWidget(build_picture(frame));
  auto* pictureButtons = new QHBoxLayout;
  c_.cmdSELECT_IMAGE = make_button(frame, "cmdSELECT_IMAGE", QStringLiteral("Select picture..."));
  c_.cmdEDIT_PICTURE = make_button(frame, "cmdEDIT_PICTURE", QStringLiteral("Edit picture"));
  c_.cmdREFRESH_PREVIEW = make_button(frame, "cmdREFRESH_PREVIEW", QStringLiteral("Refresh"));
  pictureButtons->addWidget(c_.cmdSELECT_IMAGE);
  pictureButtons->addWidget(c_.cmdEDIT_PICTURE);
  pictureButtons->addWidget(c_.cmdREFRESH_PREVIEW);
  right->addLayout(pictureButtons);
  right->addStretch(1);
  row->addLayout(right);
  column->addLayout(row, 1);
  c_.labEDIT12_ADDING = make_label(frame, "labEDIT12_ADDING", QStringLiteral("Adding... please wait"));
  c_.labEDIT12_ADDING->hide();
  column->addWidget(c_.labEDIT12_ADDING);
  QPushButton* back = make_button(frame, "cmdBACK_EDIT12", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  QPushButton* next = make_button(frame, "cmdNEXT_EDIT12", QStringLiteral("TEMPLATE DONE"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 12, {back, next});
  connect_controls(back, next);
}

QWidget* FinishPage::build_picture(QWidget* frame) {
  c_.previewAreaD = new QWidget(frame);
  c_.previewAreaD->setObjectName(QStringLiteral("previewAreaD"));
  c_.previewAreaD->setFixedSize(400, 225);
  c_.previewAreaD->setStyleSheet(QStringLiteral("#previewAreaD { border: 1px solid #a0a0a0; }"));
  c_.pictPREVIEWD = make_scaled_picture(c_.previewAreaD, "pictPREVIEWD");
  c_.pictPREVIEWD->setToolTip(
      QStringLiteral("Preview picture for the users of your template. Recommended size up to 400x400 px."));
  return c_.previewAreaD;
}

void FinishPage::connect_controls(QPushButton* back, QPushButton* next) {
  WizardFinish& step = kit_.wizard().finish();
  kit_.wire(back, step, &WizardFinish::cmdBACK_EDIT12_Click);
  kit_.wire(next, step, &WizardFinish::cmdNEXT_EDIT12_Click);
  kit_.wire(c_.cmdSELECT_IMAGE, step, &WizardFinish::cmdSELECT_IMAGE_Click);
  kit_.wire(c_.cmdEDIT_PICTURE, step, &WizardFinish::cmdEDIT_PICTURE_Click);
  kit_.wire(c_.cmdREFRESH_PREVIEW, step, &WizardFinish::cmdREFRESH_PREVIEW_Click);
  QObject::connect(c_.txtDESCRIPTION, &QPlainTextEdit::textChanged, kit_.window(),
                   [this, &step] { step.txtDESCRIPTION_Change(c_.txtDESCRIPTION->toPlainText()); });
}

void FinishPage::refresh() {
  const FinishStep& f = kit_.wizard().finish().shown();
  if (c_.txtDESCRIPTION->toPlainText() != f.description) {
    const QSignalBlocker blocker(c_.txtDESCRIPTION);
    c_.txtDESCRIPTION->setPlainText(f.description);
  }
  show_picture(c_.pictPREVIEWD, f.picture, f.pictureRect);
  c_.labEDIT12_ADDING->setVisible(f.adding);
}

}  // namespace templates
