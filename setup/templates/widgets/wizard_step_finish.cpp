// Steps 20 to 22 of the wizard's window: the template's fields and their
// options, the playback programme, the description and preview picture.

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "setup/templates/widgets/wizard_widgets.h"

namespace templates {

using mainwindow::make_button;
using mainwindow::make_label;
using mainwindow::make_scaled_picture;

namespace {

QComboBox* drop_down(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setMinimumWidth(280);
  return box;
}

// The limit of 80 characters also cuts longer text that is set from code, not just what the user
// types.
QLineEdit* text_box(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setMaxLength(80);
  return box;
}

// `selected` counts from 1, with 0 for no selection: 3 picks index 2, and 0 becomes -1, which
// leaves the box without a current entry. The selection has to come last, because adding items to
// an empty box makes the first one current.
void fill_drop_down(QComboBox* box, const QStringList& items, int selected) {
  const QSignalBlocker blocker(box);
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(selected - 1);
}

}  // namespace

// Lays out two notes for a template without fields and, below them, the setup frame for one that
// has them; refresh_fields() decides which is seen. The options frame sits inside the setup frame,
// so hiding the outer one hides both. The buttons and inputs are connected to the wizard's fields
// object at the end, once the widgets exist.
void frmTEMPL_WIZARD::build_fields_step() {
  QGroupBox* frame = stepFrame(kStepFields);
  auto* column = new QVBoxLayout(frame);
  column->addWidget(make_label(frame, "labNO_PSD", QStringLiteral("No PSD files in your template yet")));
  column->addWidget(
      make_label(frame, "labNO_PSD_REASON", QStringLiteral("There is no reason to edit texts or settings for this template.")));

  framePSD_FIELDS_SETUP = new QGroupBox(frame);
  framePSD_FIELDS_SETUP->setObjectName(QStringLiteral("framePSD_FIELDS_SETUP"));
  auto* grid = new QGridLayout(framePSD_FIELDS_SETUP);
  grid->addWidget(make_label(framePSD_FIELDS_SETUP, "labPSD_FIELDS", QStringLiteral("Select a text field or setting to edit. ")), 0, 0, 1, 4);
  grid->addWidget(make_label(framePSD_FIELDS_SETUP, "labPSD_FIELDS_NAME", QStringLiteral("Field name (as it appears in PSD file):")), 1, 0, 1, 4);
  lstPSD_FIELDS = drop_down(framePSD_FIELDS_SETUP, "lstPSD_FIELDS");
  cmdPSD_FIELD_ADD = make_button(framePSD_FIELDS_SETUP, "cmdPSD_FIELD_ADD", QStringLiteral("Add field"));
  cmdPSD_FIELDS_RENAME = make_button(framePSD_FIELDS_SETUP, "cmdPSD_FIELDS_RENAME", QStringLiteral("Rename"));
  cmdPSD_FIELDS_DELETE = make_button(framePSD_FIELDS_SETUP, "cmdPSD_FIELDS_DELETE", QStringLiteral("Delete"));
  grid->addWidget(lstPSD_FIELDS, 2, 0);
  grid->addWidget(cmdPSD_FIELD_ADD, 2, 1);
  grid->addWidget(cmdPSD_FIELDS_RENAME, 2, 2);
  grid->addWidget(cmdPSD_FIELDS_DELETE, 2, 3);
  labPSD_FIELD_USERNAME = make_label(framePSD_FIELDS_SETUP, "labPSD_FIELD_USERNAME",
                                     QStringLiteral("User friendly field name (any explanatory text, will appear in menu):"));
  txtPSD_FIELD_USERNAME = text_box(framePSD_FIELDS_SETUP, "txtPSD_FIELD_USERNAME");
  grid->addWidget(labPSD_FIELD_USERNAME, 3, 0, 1, 4);
  grid->addWidget(txtPSD_FIELD_USERNAME, 4, 0, 1, 4);

  framePSD_OPTIONS = new QGroupBox(framePSD_FIELDS_SETUP);
  framePSD_OPTIONS->setObjectName(QStringLiteral("framePSD_OPTIONS"));
  auto* options = new QGridLayout(framePSD_OPTIONS);
  QLabel* kind = make_label(framePSD_OPTIONS, "labPSD_FIELD_TYPE", QStringLiteral("Field type:"));
  kind->setWordWrap(false);
  // Both radio buttons have the options frame as their parent, which is what makes Qt treat them
  // as one exclusive pair. A further radio button placed directly in this frame would join the
  // same pair unless it was grouped separately.
  optPSD_FIELD_TEXT = new QRadioButton(QStringLiteral("Text"), framePSD_OPTIONS);
  optPSD_FIELD_TEXT->setObjectName(QStringLiteral("optPSD_FIELD_TEXT"));
  optPSD_FIELD_LIST = new QRadioButton(QStringLiteral("Settings List"), framePSD_OPTIONS);
  optPSD_FIELD_LIST->setObjectName(QStringLiteral("optPSD_FIELD_LIST"));
  auto* kinds = new QHBoxLayout;
  kinds->addWidget(kind);
  kinds->addWidget(optPSD_FIELD_TEXT);
  kinds->addWidget(optPSD_FIELD_LIST);
  kinds->addStretch(1);
  options->addLayout(kinds, 0, 0, 1, 4);
  labPSD_FIELD_OPTIONS = make_label(framePSD_OPTIONS, "labPSD_FIELD_OPTIONS",
                                    QStringLiteral("List of available options for the selected field:"));
  options->addWidget(labPSD_FIELD_OPTIONS, 1, 0, 1, 4);
  lstPSD_FIELD_OPTIONS = drop_down(framePSD_OPTIONS, "lstPSD_FIELD_OPTIONS");
  cmdPSD_OPTION_ADD = make_button(framePSD_OPTIONS, "cmdPSD_OPTION_ADD", QStringLiteral("Add option"));
  cmdPSD_OPTION_RENAME = make_button(framePSD_OPTIONS, "cmdPSD_OPTION_RENAME", QStringLiteral("Rename"));
  cmdPSD_OPTION_DELETE = make_button(framePSD_OPTIONS, "cmdPSD_OPTION_DELETE", QStringLiteral("Delete"));
  options->addWidget(lstPSD_FIELD_OPTIONS, 2, 0);
  options->addWidget(cmdPSD_OPTION_ADD, 2, 1);
  options->addWidget(cmdPSD_OPTION_RENAME, 2, 2);
  options->addWidget(cmdPSD_OPTION_DELETE, 2, 3);
  labPSD_OPTION_USERNAME = make_label(framePSD_OPTIONS, "labPSD_OPTION_USERNAME",
                                      QStringLiteral("User friendly option name (any explanatory text, will appear in menu):"));
  txtPSD_OPTION_USERNAME = text_box(framePSD_OPTIONS, "txtPSD_OPTION_USERNAME");
  options->addWidget(labPSD_OPTION_USERNAME, 3, 0, 1, 4);
  options->addWidget(txtPSD_OPTION_USERNAME, 4, 0, 1, 4);
  grid->addWidget(framePSD_OPTIONS, 5, 0, 1, 4);
  column->addWidget(framePSD_FIELDS_SETUP);
  column->addStretch(1);

  QPushButton* back = make_button(frame, "cmdBACK_EDIT10", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  QPushButton* next = make_button(frame, "cmdNEXT_EDIT10", QStringLiteral("TEXTS/SETTINGS OK, NEXT>"), QStringLiteral("Next step"));
  add_step_footer(column, frame, 10, {back, next});
  wire(back, wizard_->fields(), &WizardFields::cmdBACK_EDIT10_Click);
  wire(next, wizard_->fields(), &WizardFields::cmdNEXT_EDIT10_Click);
  wire(cmdPSD_FIELD_ADD, wizard_->fields(), &WizardFields::cmdPSD_FIELD_ADD_Click);
  wire(cmdPSD_FIELDS_RENAME, wizard_->fields(), &WizardFields::cmdPSD_FIELDS_RENAME_Click);
  wire(cmdPSD_FIELDS_DELETE, wizard_->fields(), &WizardFields::cmdPSD_FIELDS_DELETE_Click);
  wire(cmdPSD_OPTION_ADD, wizard_->fields(), &WizardFields::cmdPSD_OPTION_ADD_Click);
  wire(cmdPSD_OPTION_RENAME, wizard_->fields(), &WizardFields::cmdPSD_OPTION_RENAME_Click);
  wire(cmdPSD_OPTION_DELETE, wizard_->fields(), &WizardFields::cmdPSD_OPTION_DELETE_Click);
  // clicked comes from the user's action and not from setChecked(), so refresh_fields() can set
  // the buttons without calling these handlers.
  connect(optPSD_FIELD_TEXT, &QRadioButton::clicked, this, [this] { handle([this] { wizard_->fields().optPSD_FIELD_TEXT_Click(); }); });
  connect(optPSD_FIELD_LIST, &QRadioButton::clicked, this, [this] { handle([this] { wizard_->fields().optPSD_FIELD_LIST_Click(); }); });
  // The box counts rows from 0 and the fields object from 1, so the first row is sent as 1. This
  // is the reverse of the step down in fill_drop_down(), and the two must change together.
  // activated is sent for a user's choice, even when the same entry is picked again, and not for a
  // change made by code.
  connect(lstPSD_FIELDS, QOverload<int>::of(&QComboBox::activated), this,
          [this](int row) { handle([this, row] { wizard_->fields().lstPSD_FIELDS_Click(row + 1); }); });
  connect(lstPSD_FIELD_OPTIONS, QOverload<int>::of(&QComboBox::activated), this,
          [this](int row) { handle([this, row] { wizard_->fields().lstPSD_FIELD_OPTIONS_Click(row + 1); }); });
  // textEdited is sent for typing but not for setText(), so the text written by refresh_fields()
  // does not come back here as an edit.
  connect(txtPSD_FIELD_USERNAME, &QLineEdit::textEdited, this,
          [this](const QString& text) { wizard_->fields().txtPSD_FIELD_USERNAME_Change(text); });
  connect(txtPSD_OPTION_USERNAME, &QLineEdit::textEdited, this,
          [this](const QString& text) { wizard_->fields().txtPSD_OPTION_USERNAME_Change(text); });
}

// Copies the fields object's state into the widgets. It changes only what is shown and selected,
// so it can run again after an action without setting off the handlers connected in
// build_fields_step().
void frmTEMPL_WIZARD::refresh_fields() {
  const FieldsStep& f = wizard_->fields().shown();
  framePSD_FIELDS_SETUP->setVisible(f.setupVisible);
  // The notes lie behind the setup frame.
  for (const char* note : {"labNO_PSD", "labNO_PSD_REASON"}) {
    // The two notes are not kept as members but found by object name, so these names must match
    // the ones given in build_fields_step(). A name that is not found is passed over, and that
    // note would then keep its old visibility.
    if (auto* label = stepFrame(kStepFields)->findChild<QLabel*>(QLatin1String(note))) label->setVisible(!f.setupVisible);
  }
  fill_drop_down(lstPSD_FIELDS, f.fields, f.field);
  fill_drop_down(lstPSD_FIELD_OPTIONS, f.options, f.option);
  // Hiding the options frame takes the type buttons, the options list and its buttons with it. The
  // option name and its label, also inside it, have a flag of their own below, as they can be
  // hidden while the rest of the frame is shown.
  for (QWidget* w : std::initializer_list<QWidget*>{labPSD_FIELD_USERNAME, txtPSD_FIELD_USERNAME, framePSD_OPTIONS}) {
    w->setVisible(f.detailVisible);
  }
  labPSD_OPTION_USERNAME->setVisible(f.optionNameVisible);
  txtPSD_OPTION_USERNAME->setVisible(f.optionNameVisible);
  {
    // Checking one button of the pair unchecks the other, so both are blocked to keep either from
    // emitting toggled.
    const QSignalBlocker a(optPSD_FIELD_TEXT);
    const QSignalBlocker b(optPSD_FIELD_LIST);
    (f.list ? optPSD_FIELD_LIST : optPSD_FIELD_TEXT)->setChecked(true);
  }
  // setText() moves the cursor to the end and drops the undo history. Writing only a differing
  // text lets the user go on typing in the middle of a name while the window refreshes.
  if (txtPSD_FIELD_USERNAME->text() != f.userName) txtPSD_FIELD_USERNAME->setText(f.userName);
  if (txtPSD_OPTION_USERNAME->text() != f.optionName) txtPSD_OPTION_USERNAME->setText(f.optionName);
}

// This step has a single control of its own, the button for the programme editor; it, BACK and
// NEXT all go to the wizard's programme object.
void frmTEMPL_WIZARD::build_programme_step() {
  QGroupBox* frame = stepFrame(kStepProgramme);
  auto* column = new QVBoxLayout(frame);
  column->addWidget(make_label(frame, "labPROGRAMME",
                               QStringLiteral("Set which graphics play, for how long, where and how transparent:")));
  // In a button's caption a single ampersand marks the shortcut letter, so the doubled one is
  // needed to show one ampersand.
  cmdPROGRAMME_EDITOR = make_button(frame, "cmdPROGRAMME_EDITOR", QStringLiteral("Movement && Trasparency"));
  cmdPROGRAMME_EDITOR->setMinimumSize(240, 48);
  column->addWidget(cmdPROGRAMME_EDITOR, 0, Qt::AlignLeft);
  column->addStretch(1);
  QPushButton* back = make_button(frame, "cmdBACK_EDIT11", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  QPushButton* next = make_button(frame, "cmdNEXT_EDIT11", QStringLiteral("NEXT >"), QStringLiteral("Next step"));
  add_step_footer(column, frame, 11, {back, next});
  wire(back, wizard_->programme(), &WizardProgramme::cmdBACK_EDIT11_Click);
  wire(next, wizard_->programme(), &WizardProgramme::cmdNEXT_EDIT11_Click);
  wire(cmdPROGRAMME_EDITOR, wizard_->programme(), &WizardProgramme::cmdPROGRAMME_EDITOR_Click);
}

// Puts the description on the left and the preview picture with its buttons on the right. The left
// side has the stretch factor, so a wider window gives its extra width to the text, while the
// preview area keeps its fixed size.
void frmTEMPL_WIZARD::build_finish_step() {
  QGroupBox* frame = stepFrame(kStepFinish);
  auto* column = new QVBoxLayout(frame);
  auto* row = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(make_label(frame, "labDESCRIPTION", QStringLiteral("Please provide your description to this template")));
  txtDESCRIPTION = new QPlainTextEdit(frame);
  txtDESCRIPTION->setObjectName(QStringLiteral("txtDESCRIPTION"));
  left->addWidget(txtDESCRIPTION, 1);
  row->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(make_label(frame, "labPREVIEWD", QStringLiteral("Template preview picture (sample.gif):")));
  previewAreaD = new QWidget(frame);
  previewAreaD->setObjectName(QStringLiteral("previewAreaD"));
  // The area is 16:9, as 400 / 16 and 225 / 9 are both 25. It has no layout of its own:
  // refresh_finish() passes on the picture's rectangle from the finish object, so a new size here
  // has to agree with the size those rectangles are worked out for.
  previewAreaD->setFixedSize(400, 225);
  // The selector names this one widget, so the border is not passed on to the picture inside it.
  previewAreaD->setStyleSheet(QStringLiteral("#previewAreaD { border: 1px solid #a0a0a0; }"));
  pictPREVIEWD = make_scaled_picture(previewAreaD, "pictPREVIEWD");
  pictPREVIEWD->setToolTip(QStringLiteral("Preview picture for the users of your template. Recommended size up to 400x400 px."));
  right->addWidget(previewAreaD);
  auto* pictureButtons = new QHBoxLayout;
  cmdSELECT_IMAGE = make_button(frame, "cmdSELECT_IMAGE", QStringLiteral("Select picture..."));
  cmdEDIT_PICTURE = make_button(frame, "cmdEDIT_PICTURE", QStringLiteral("Edit picture"));
  cmdREFRESH_PREVIEW = make_button(frame, "cmdREFRESH_PREVIEW", QStringLiteral("Refresh"));
  pictureButtons->addWidget(cmdSELECT_IMAGE);
  pictureButtons->addWidget(cmdEDIT_PICTURE);
  pictureButtons->addWidget(cmdREFRESH_PREVIEW);
  right->addLayout(pictureButtons);
  right->addStretch(1);
  row->addLayout(right);
  column->addLayout(row, 1);
  // Starts hidden and is shown by refresh_finish() for as long as the finish object reports that
  // it is adding.
  labEDIT12_ADDING = make_label(frame, "labEDIT12_ADDING", QStringLiteral("Adding... please wait"));
  labEDIT12_ADDING->hide();
  column->addWidget(labEDIT12_ADDING);
  QPushButton* back = make_button(frame, "cmdBACK_EDIT12", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  QPushButton* next = make_button(frame, "cmdNEXT_EDIT12", QStringLiteral("TEMPLATE DONE"), QStringLiteral("Next step"));
  add_step_footer(column, frame, 12, {back, next});
  wire(back, wizard_->finish(), &WizardFinish::cmdBACK_EDIT12_Click);
  wire(next, wizard_->finish(), &WizardFinish::cmdNEXT_EDIT12_Click);
  wire(cmdSELECT_IMAGE, wizard_->finish(), &WizardFinish::cmdSELECT_IMAGE_Click);
  wire(cmdEDIT_PICTURE, wizard_->finish(), &WizardFinish::cmdEDIT_PICTURE_Click);
  wire(cmdREFRESH_PREVIEW, wizard_->finish(), &WizardFinish::cmdREFRESH_PREVIEW_Click);
  // textChanged carries no text, so the whole description is read from the box at each change.
  // Unlike a line edit's textEdited, it is also sent when code sets the text, which is why
  // refresh_finish() blocks it.
  connect(txtDESCRIPTION, &QPlainTextEdit::textChanged, this,
          [this] { wizard_->finish().txtDESCRIPTION_Change(txtDESCRIPTION->toPlainText()); });
}

void frmTEMPL_WIZARD::refresh_finish() {
  const FinishStep& f = wizard_->finish().shown();
  // Setting the whole text resets the cursor and the undo history, so it is left alone when it
  // already matches. While the user types, the handler has passed the same text on, and the box is
  // normally not touched.
  if (txtDESCRIPTION->toPlainText() != f.description) {
    // Blocks the box's own signals but not those of its document, so the new text is still drawn
    // while the change handler is not called.
    const QSignalBlocker blocker(txtDESCRIPTION);
    txtDESCRIPTION->setPlainText(f.description);
  }
  show_picture(pictPREVIEWD, f.picture, f.pictureRect);
  labEDIT12_ADDING->setVisible(f.adding);
}

}  // namespace templates
