/*
 * Builds the page for a template's description and preview picture, and redraws it from the state
 * held by WizardFinish. The constructor lays out text on the left and picture on the right, then
 * connects the controls; button clicks go through the kit, and text changes go directly to the
 * step. refresh() copies the step's state back, and blocks the editor's signal while it does,
 * because that signal also fires for changes made by code.
 */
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

// The text column has the only stretch in the row, so extra width goes to the description while
// the picture column keeps its size. `controls` and `kit` are kept by reference and must outlive
// the page.
FinishPage::FinishPage(FinishPageControls& controls, WizardPageKit& kit) : controls_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(WizardStep::kFinish);
  auto* column = new QVBoxLayout(frame);
  auto* row = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(
      make_label(frame, "labDESCRIPTION", QStringLiteral("Please provide your description to this template")));
  controls_.txtDESCRIPTION = new QPlainTextEdit(frame);
  controls_.txtDESCRIPTION->setObjectName(QStringLiteral("txtDESCRIPTION"));
  left->addWidget(controls_.txtDESCRIPTION, 1);
  row->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(make_label(frame, "labPREVIEWD", QStringLiteral("Template preview picture (sample.gif):")));
  right->addWidget(build_picture(frame));
  auto* pictureButtons = new QHBoxLayout;
  controls_.cmdSELECT_IMAGE = make_button(frame, "cmdSELECT_IMAGE", QStringLiteral("Select picture..."));
  controls_.cmdEDIT_PICTURE = make_button(frame, "cmdEDIT_PICTURE", QStringLiteral("Edit picture"));
  controls_.cmdREFRESH_PREVIEW = make_button(frame, "cmdREFRESH_PREVIEW", QStringLiteral("Refresh"));
  pictureButtons->addWidget(controls_.cmdSELECT_IMAGE);
  pictureButtons->addWidget(controls_.cmdEDIT_PICTURE);
  pictureButtons->addWidget(controls_.cmdREFRESH_PREVIEW);
  right->addLayout(pictureButtons);
  right->addStretch(1);
  row->addLayout(right);
  column->addLayout(row, 1);
  controls_.labEDIT12_ADDING = make_label(frame, "labEDIT12_ADDING", QStringLiteral("Adding... please wait"));
  // Hidden from the start, so the message can't show before the first refresh(); from then on the
  // step's `adding` flag decides.
  controls_.labEDIT12_ADDING->hide();
  column->addWidget(controls_.labEDIT12_ADDING);
  // Not kept in the controls struct, so they are handed to connect_controls() as arguments.
  QPushButton* back = make_button(frame, "cmdBACK_EDIT12", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  QPushButton* next =
      make_button(frame, "cmdNEXT_EDIT12", QStringLiteral("TEMPLATE DONE"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 12, {back, next});
  connect_controls(back, next);
}

// The area has a fixed size of 400x225, a 16:9 shape, and no layout: refresh() hands the picture's
// rectangle to show_picture() instead. The style names the area by its object name, since a rule
// without a selector would also apply to the label inside it.
QWidget* FinishPage::build_picture(QWidget* frame) {
  controls_.previewAreaD = new QWidget(frame);
  controls_.previewAreaD->setObjectName(QStringLiteral("previewAreaD"));
  controls_.previewAreaD->setFixedSize(400, 225);
  controls_.previewAreaD->setStyleSheet(QStringLiteral("#previewAreaD { border: 1px solid #a0a0a0; }"));
  controls_.pictPREVIEWD = make_scaled_picture(controls_.previewAreaD, "pictPREVIEWD");
  controls_.pictPREVIEWD->setToolTip(
      QStringLiteral("Preview picture for the users of your template. Recommended size up to 400x400 px."));
  return controls_.previewAreaD;
}

void FinishPage::connect_controls(QPushButton* back, QPushButton* next) {
  WizardFinish& step = kit_.wizard().finish();
  kit_.wire(back, step, &WizardFinish::cmdBACK_EDIT12_Click);
  kit_.wire(next, step, &WizardFinish::cmdNEXT_EDIT12_Click);
  kit_.wire(controls_.cmdSELECT_IMAGE, step, &WizardFinish::cmdSELECT_IMAGE_Click);
  kit_.wire(controls_.cmdEDIT_PICTURE, step, &WizardFinish::cmdEDIT_PICTURE_Click);
  kit_.wire(controls_.cmdREFRESH_PREVIEW, step, &WizardFinish::cmdREFRESH_PREVIEW_Click);
  // textChanged carries no text, so the whole description is read from the editor at each change.
  QObject::connect(controls_.txtDESCRIPTION, &QPlainTextEdit::textChanged, kit_.window(),
                   [this, &step] { step.txtDESCRIPTION_Change(controls_.txtDESCRIPTION->toPlainText()); });
}

// Needs the controls built by the constructor; calling it again with unchanged state leaves the
// editor untouched.
void FinishPage::refresh() {
  const FinishStep& f = kit_.wizard().finish().shown();
  // setPlainText() puts the cursor back at the start and clears the undo history, so it runs only
  // if the texts differ, as after loading and not after each key. The blocker stops the new text
  // from being sent back to the step as an edit.
  if (controls_.txtDESCRIPTION->toPlainText() != f.description) {
    const QSignalBlocker blocker(controls_.txtDESCRIPTION);
    controls_.txtDESCRIPTION->setPlainText(f.description);
  }
  show_picture(controls_.pictPREVIEWD, f.picture, f.pictureRect);
  controls_.labEDIT12_ADDING->setVisible(f.adding);
}

}  // namespace templates
