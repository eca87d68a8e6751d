/*
 * Builds the page where a template's text fields and settings lists are edited, and redraws it
 * from the state held by WizardFields. The constructor creates the controls from the outer frame
 * inwards and connects them last; clicks and choices then reach WizardFields through the kit,
 * typed names directly. refresh() takes the state from shown() and rewrites texts, selections and
 * visibility from it. That state counts rows from 1 and Qt from 0, so each crossing adds or
 * subtracts 1. A redraw must not pass for user input, hence the blocked signals and the use of
 * signals that only a user triggers.
 */
#include "setup/templates/widgets/wizard_fields_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_page_kit.h"

namespace templates {

using forms::make_button;
using forms::make_label;

namespace {

// The minimum width keeps the box from shrinking to almost nothing while its list is empty; the
// items come later, from fill_drop_down().
QComboBox* drop_down(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setMinimumWidth(280);
  return box;
}

QLineEdit* text_box(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// Replaces the items and selects the one that `selected` counts from 1: 3 picks row 2, and 0 gives
// row -1, which leaves nothing selected. The index has to be set last, even to deselect, because
// adding items to an empty box makes Qt select row 0 by itself. Signals are blocked since the
// current index can change several times on the way.
void fill_drop_down(QComboBox* box, const QStringList& items, int selected) {
  const QSignalBlocker blocker(box);
  box->clear();
  box->addItems(items);
  box->setCurrentIndex(selected - 1);
}

}  // namespace

// build_fields() must run before the column and connect_controls() use the pointers it stores in
// `controls`, and refresh() relies on them too. Both arguments are kept by reference, so the
// struct and the kit have to outlive the page.
FieldsPage::FieldsPage(FieldsPageControls& controls, WizardPageKit& kit) : controls_(controls), kit_(kit) {
  frame_ = kit.frame(WizardStep::kFields);
  auto* column = new QVBoxLayout(frame_);
  // These two notes have no pointer in the controls struct: refresh() looks them up by object
  // name, so the names must be the same in both places.
  column->addWidget(make_label(frame_, "labNO_PSD", QStringLiteral("No PSD files in your template yet")));
  column->addWidget(make_label(frame_, "labNO_PSD_REASON",
                               QStringLiteral("There is no reason to edit texts or settings for this template.")));
  build_fields(frame_);
  column->addWidget(controls_.framePSD_FIELDS_SETUP);
  column->addStretch(1);

  // Both buttons stay local because refresh() has nothing to change on them. The 10 given to the
  // footer is the number in their names.
  QPushButton* back = make_button(frame_, "cmdBACK_EDIT10", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  QPushButton* next =
      make_button(frame_, "cmdNEXT_EDIT10", QStringLiteral("TEXTS/SETTINGS OK, NEXT>"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame_, 10, {back, next});
  kit.wire(back, kit.wizard().fields(), &WizardFields::cmdBACK_EDIT10_Click);
  kit.wire(next, kit.wizard().fields(), &WizardFields::cmdNEXT_EDIT10_Click);
  connect_controls();
}

// The fields' frame: the field, its friendly name and its options.
void FieldsPage::build_fields(QGroupBox* frame) {
  // Made first, since the controls below become its children and build_options() parents its own
  // frame to it; hiding this one box therefore hides them all. The grid has four columns: row 2
  // holds the drop-down and its three buttons, and the other rows span the full width.
  controls_.framePSD_FIELDS_SETUP = new QGroupBox(frame);
  QGroupBox* setup = controls_.framePSD_FIELDS_SETUP;
  setup->setObjectName(QStringLiteral("framePSD_FIELDS_SETUP"));
  auto* grid = new QGridLayout(setup);
  grid->addWidget(make_label(setup, "labPSD_FIELDS", QStringLiteral("Select a text field or setting to edit. ")), 0, 0,
                  1, 4);
  grid->addWidget(make_label(setup, "labPSD_FIELDS_NAME", QStringLiteral("Field name (as it appears in PSD file):")), 1,
                  0, 1, 4);
  controls_.lstPSD_FIELDS = drop_down(setup, "lstPSD_FIELDS");
  controls_.cmdPSD_FIELD_ADD = make_button(setup, "cmdPSD_FIELD_ADD", QStringLiteral("Add field"));
  controls_.cmdPSD_FIELDS_RENAME = make_button(setup, "cmdPSD_FIELDS_RENAME", QStringLiteral("Rename"));
  controls_.cmdPSD_FIELDS_DELETE = make_button(setup, "cmdPSD_FIELDS_DELETE", QStringLiteral("Delete"));
  grid->addWidget(controls_.lstPSD_FIELDS, 2, 0);
  grid->addWidget(controls_.cmdPSD_FIELD_ADD, 2, 1);
  grid->addWidget(controls_.cmdPSD_FIELDS_RENAME, 2, 2);
  grid->addWidget(controls_.cmdPSD_FIELDS_DELETE, 2, 3);
  controls_.labPSD_FIELD_USERNAME =
      make_label(setup, "labPSD_FIELD_USERNAME",
                 QStringLiteral("User friendly field name (any explanatory text, will appear in menu):"));
  controls_.txtPSD_FIELD_USERNAME = text_box(setup, "txtPSD_FIELD_USERNAME");
  grid->addWidget(controls_.labPSD_FIELD_USERNAME, 3, 0, 1, 4);
  grid->addWidget(controls_.txtPSD_FIELD_USERNAME, 4, 0, 1, 4);
  // Creates framePSD_OPTIONS, which the next line places, so the two can't change order.
  build_options();
  grid->addWidget(controls_.framePSD_OPTIONS, 5, 0, 1, 4);
  // Takes the last row of the grid, so a message that grows by several lines moves none of the
  // controls above it.
  controls_.labPSD_FIELDS_CHECK = forms::make_plain_label(setup, "labPSD_FIELDS_CHECK");
  controls_.labPSD_FIELDS_CHECK->setStyleSheet(QStringLiteral("color: #b00000;"));
  grid->addWidget(controls_.labPSD_FIELDS_CHECK, 6, 0, 1, 4);
}

// The options' frame: text or settings list, the list's options and the
// chosen option's friendly name.
void FieldsPage::build_options() {
  // build_fields() puts this frame into the outer grid; here it is only created and filled. The
  // two radio buttons share it as parent, which is enough for Qt to treat them as an exclusive
  // pair without a button group.
  controls_.framePSD_OPTIONS = new QGroupBox(controls_.framePSD_FIELDS_SETUP);
  QGroupBox* box = controls_.framePSD_OPTIONS;
  box->setObjectName(QStringLiteral("framePSD_OPTIONS"));
  auto* options = new QGridLayout(box);
  QLabel* kind = make_label(box, "labPSD_FIELD_TYPE", QStringLiteral("Field type:"));
  // On one line, so the caption stays level with the radio buttons beside it.
  kind->setWordWrap(false);
  controls_.optPSD_FIELD_TEXT = new QRadioButton(QStringLiteral("Text"), box);
  controls_.optPSD_FIELD_TEXT->setObjectName(QStringLiteral("optPSD_FIELD_TEXT"));
  controls_.optPSD_FIELD_LIST = new QRadioButton(QStringLiteral("Settings List"), box);
  controls_.optPSD_FIELD_LIST->setObjectName(QStringLiteral("optPSD_FIELD_LIST"));
  // A row layout of its own frees the radio buttons from the widths of the grid's columns, and the
  // stretch keeps them to the left.
  auto* kinds = new QHBoxLayout;
  kinds->addWidget(kind);
  kinds->addWidget(controls_.optPSD_FIELD_TEXT);
  kinds->addWidget(controls_.optPSD_FIELD_LIST);
  kinds->addStretch(1);
  options->addLayout(kinds, 0, 0, 1, 4);
  controls_.labPSD_FIELD_OPTIONS =
      make_label(box, "labPSD_FIELD_OPTIONS", QStringLiteral("List of available options for the selected field:"));
  options->addWidget(controls_.labPSD_FIELD_OPTIONS, 1, 0, 1, 4);
  controls_.lstPSD_FIELD_OPTIONS = drop_down(box, "lstPSD_FIELD_OPTIONS");
  controls_.cmdPSD_OPTION_ADD = make_button(box, "cmdPSD_OPTION_ADD", QStringLiteral("Add option"));
  controls_.cmdPSD_OPTION_RENAME = make_button(box, "cmdPSD_OPTION_RENAME", QStringLiteral("Rename"));
  controls_.cmdPSD_OPTION_DELETE = make_button(box, "cmdPSD_OPTION_DELETE", QStringLiteral("Delete"));
  options->addWidget(controls_.lstPSD_FIELD_OPTIONS, 2, 0);
  options->addWidget(controls_.cmdPSD_OPTION_ADD, 2, 1);
  options->addWidget(controls_.cmdPSD_OPTION_RENAME, 2, 2);
  options->addWidget(controls_.cmdPSD_OPTION_DELETE, 2, 3);
  controls_.labPSD_OPTION_USERNAME =
      make_label(box, "labPSD_OPTION_USERNAME",
                 QStringLiteral("User friendly option name (any explanatory text, will appear in menu):"));
  controls_.txtPSD_OPTION_USERNAME = text_box(box, "txtPSD_OPTION_USERNAME");
  options->addWidget(controls_.labPSD_OPTION_USERNAME, 3, 0, 1, 4);
  options->addWidget(controls_.txtPSD_OPTION_USERNAME, 4, 0, 1, 4);
}

void FieldsPage::connect_controls() {
  // The lambdas below capture this reference by reference, which stays valid after the function
  // returns because it binds to the WizardFields object itself. They also hold `this`, so page and
  // step must live as long as the connections, which end with the sender or the window.
  WizardFields& step = kit_.wizard().fields();
  QObject* context = kit_.window();
  kit_.wire(controls_.cmdPSD_FIELD_ADD, step, &WizardFields::cmdPSD_FIELD_ADD_Click);
  kit_.wire(controls_.cmdPSD_FIELDS_RENAME, step, &WizardFields::cmdPSD_FIELDS_RENAME_Click);
  kit_.wire(controls_.cmdPSD_FIELDS_DELETE, step, &WizardFields::cmdPSD_FIELDS_DELETE_Click);
  kit_.wire(controls_.cmdPSD_OPTION_ADD, step, &WizardFields::cmdPSD_OPTION_ADD_Click);
  kit_.wire(controls_.cmdPSD_OPTION_RENAME, step, &WizardFields::cmdPSD_OPTION_RENAME_Click);
  kit_.wire(controls_.cmdPSD_OPTION_DELETE, step, &WizardFields::cmdPSD_OPTION_DELETE_Click);
  // Connected to clicked rather than toggled: setChecked() in refresh() emits only toggled, so a
  // redraw can't be taken for a change of the field's type.
  QObject::connect(controls_.optPSD_FIELD_TEXT, &QRadioButton::clicked, context,
                   [this, &step] { kit_.handle([&step] { step.optPSD_FIELD_TEXT_Click(); }); });
  QObject::connect(controls_.optPSD_FIELD_LIST, &QRadioButton::clicked, context,
                   [this, &step] { kit_.handle([&step] { step.optPSD_FIELD_LIST_Click(); }); });
  // activated fires on a user's choice only, also when the current row is chosen again. The step
  // counts from 1, so row 0 is passed as 1. QOverload names the int version, as some Qt versions
  // have a second one taking text.
  QObject::connect(controls_.lstPSD_FIELDS, QOverload<int>::of(&QComboBox::activated), context,
                   [this, &step](int row) { kit_.handle([&step, row] { step.lstPSD_FIELDS_Click(row + 1); }); });
  QObject::connect(controls_.lstPSD_FIELD_OPTIONS, QOverload<int>::of(&QComboBox::activated), context,
                   [this, &step](int row) { kit_.handle([&step, row] { step.lstPSD_FIELD_OPTIONS_Click(row + 1); }); });
  // textEdited reports typing but not setText(), so refresh() can fill the boxes without calling
  // the step back. These two go straight to the step, without kit_.handle().
  QObject::connect(controls_.txtPSD_FIELD_USERNAME, &QLineEdit::textEdited, context,
                   [&step](const QString& text) { step.txtPSD_FIELD_USERNAME_Change(text); });
  QObject::connect(controls_.txtPSD_OPTION_USERNAME, &QLineEdit::textEdited, context,
                   [&step](const QString& text) { step.txtPSD_OPTION_USERNAME_Change(text); });
}

// Can be repeated at any time after construction: it derives everything from the step's state and
// keeps none of its own.
void FieldsPage::refresh() {
  const FieldsStep& f = kit_.wizard().fields().shown();
  controls_.framePSD_FIELDS_SETUP->setVisible(f.setupVisible);
  // The notes lie behind the setup frame.
  for (const char* note : {"labNO_PSD", "labNO_PSD_REASON"}) {
    // Shown exactly when the setup frame is not, so the page has either the notes or the controls.
    if (auto* label = frame_->findChild<QLabel*>(QLatin1String(note))) label->setVisible(!f.setupVisible);
  }
  fill_drop_down(controls_.lstPSD_FIELDS, f.fields, f.field);
  fill_drop_down(controls_.lstPSD_FIELD_OPTIONS, f.options, f.option);
  // Hides the name and the options together when there is no field detail to show; the field list
  // and its buttons stay, so a field can still be added or chosen.
  for (QWidget* w : std::initializer_list<QWidget*>{controls_.labPSD_FIELD_USERNAME, controls_.txtPSD_FIELD_USERNAME,
                                                    controls_.framePSD_OPTIONS}) {
    w->setVisible(f.detailVisible);
  }
  // One entry a line: two entries give two lines. With no entries the label is hidden and takes no
  // room in the layout.
  controls_.labPSD_FIELDS_CHECK->setText(f.check.join(QLatin1Char('\n')));
  controls_.labPSD_FIELDS_CHECK->setVisible(!f.check.isEmpty());
  // These two lie inside framePSD_OPTIONS, so they appear only if detailVisible holds as well.
  controls_.labPSD_OPTION_USERNAME->setVisible(f.optionNameVisible);
  controls_.txtPSD_OPTION_USERNAME->setVisible(f.optionNameVisible);
  {
    // Both are blocked because checking one button unchecks the other, and each would report its
    // change.
    const QSignalBlocker a(controls_.optPSD_FIELD_TEXT);
    const QSignalBlocker b(controls_.optPSD_FIELD_LIST);
    (f.list ? controls_.optPSD_FIELD_LIST : controls_.optPSD_FIELD_TEXT)->setChecked(true);
  }
  // Written only if different: setText() moves the cursor to the end, which would disturb someone
  // typing in the middle of a name that the step already holds.
  if (controls_.txtPSD_FIELD_USERNAME->text() != f.userName) controls_.txtPSD_FIELD_USERNAME->setText(f.userName);
  if (controls_.txtPSD_OPTION_USERNAME->text() != f.optionName) controls_.txtPSD_OPTION_USERNAME->setText(f.optionName);
}

}  // namespace templates
