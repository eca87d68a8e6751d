/*
 * Builds the controls for choosing what to import and keeps them in line with the wizard, which
 * holds the actual state. The operator's clicks go to the wizard through the connections made in
 * attach; the refresh methods go the other way and copy the import session and view into the
 * controls. Both directions use the same list signals, so filling_ marks changes made by the code
 * itself, which must not be reported as the operator's. The refresh methods read wizard_, so
 * attach has to come before them.
 */
#include "setup/packages/widgets/wizard_select_import_step.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/packages/package_wizard.h"
#include "setup/packages/widgets/wizard_frame.h"

namespace packages {

using forms::make_button;
using forms::make_label;

SelectImportStep::SelectImportStep(SelectImportControls& controls, QGroupBox* frame)
    : controls_(controls), frame_(frame) {
  QVBoxLayout* column = frame_column(
      frame, "labSELECT_IMPORT",
      QStringLiteral("Click each item found in this file, check it to import, and select an import option  if any"));
  controls_.lstSELECT_IMPORT = new QListWidget(frame);
  controls_.lstSELECT_IMPORT->setObjectName(QStringLiteral("lstSELECT_IMPORT"));
  controls_.lstSELECT_IMPORT->setMinimumWidth(340);

  controls_.frameIMPORT_OPTION = new QGroupBox(QStringLiteral("Type"), frame);
  controls_.frameIMPORT_OPTION->setObjectName(QStringLiteral("frameIMPORT_OPTION"));
  QSizePolicy keepPlace = controls_.frameIMPORT_OPTION->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);  // the list keeps its width
  controls_.frameIMPORT_OPTION->setSizePolicy(keepPlace);
  controls_.labIMPORT_OPTION = make_label(controls_.frameIMPORT_OPTION, "labIMPORT_OPTION");
  // Both radio buttons have the option frame as their parent, which makes Qt treat them as one
  // exclusive group. refresh_option counts on this: it checks one and leaves it to Qt to uncheck
  // the other.
  controls_.selIMPORT_OVERWRITE = new QRadioButton(QStringLiteral("Overwrite existing"), controls_.frameIMPORT_OPTION);
  controls_.selIMPORT_OVERWRITE->setObjectName(QStringLiteral("selIMPORT_OVERWRITE"));
  controls_.selIMPORT_RENAME =
      new QRadioButton(QStringLiteral("Rename imported adding (counter) to the end"), controls_.frameIMPORT_OPTION);
  controls_.selIMPORT_RENAME->setObjectName(QStringLiteral("selIMPORT_RENAME"));
  auto* options = new QVBoxLayout(controls_.frameIMPORT_OPTION);
  options->addWidget(controls_.labIMPORT_OPTION);
  options->addWidget(controls_.selIMPORT_OVERWRITE);
  options->addWidget(controls_.selIMPORT_RENAME);

  controls_.chkIGNORE_BINDINGS_IMP = new QCheckBox(QStringLiteral("Ignore bindings, if any"), frame);
  controls_.chkIGNORE_BINDINGS_IMP->setObjectName(QStringLiteral("chkIGNORE_BINDINGS_IMP"));
  controls_.chkIGNORE_BINDINGS_IMP->setToolTip(
      QStringLiteral("If the file includes the bindings of overlays to ZEB devices, do not use them (keep existing)."));
  controls_.labIMPORT_SELECT_NOTHING = make_label(
      frame, "labIMPORT_SELECT_NOTHING",
      QStringLiteral("Sorry, no items found in this file (or file error). Please select another file to import."));
  controls_.labIMPORT_SELECT_NOTHING->setStyleSheet(QStringLiteral("color: #b00000;"));
  controls_.labIMPORT_REFUSED = make_label(frame, "labIMPORT_REFUSED");
  controls_.labIMPORT_REFUSED->setWordWrap(true);
  controls_.cmdBACK_SELECT_IMPORT =
      make_button(frame, "cmdBACK_SELECT_IMPORT", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  controls_.cmdNEXT_SELECT_IMPORT =
      make_button(frame, "cmdNEXT_SELECT_IMPORT", QStringLiteral("NEXT >"), QStringLiteral("Next step"));

  auto* right = new QVBoxLayout;
  right->addWidget(controls_.frameIMPORT_OPTION);
  right->addSpacing(10);
  right->addWidget(controls_.chkIGNORE_BINDINGS_IMP);
  right->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addWidget(controls_.lstSELECT_IMPORT, 1);
  row->addSpacing(12);
  row->addLayout(right, 1);
  column->addLayout(row, 1);
  column->addWidget(controls_.labIMPORT_SELECT_NOTHING);
  column->addWidget(controls_.labIMPORT_REFUSED);
  add_step_buttons(column, controls_.cmdBACK_SELECT_IMPORT, controls_.cmdNEXT_SELECT_IMPORT);
}

void SelectImportStep::attach(PackageWizard& wizard) {
  wizard_ = &wizard;
  // Catches a change of the current line by keyboard as well as by mouse. A click on a line that
  // is already current does not send this signal, which is why itemClicked is connected too; a
  // click on another line can therefore report the same line twice.
  QObject::connect(controls_.lstSELECT_IMPORT, &QListWidget::currentRowChanged, frame_, [this](int line) {
    if (!filling_) wizard_->line_clicked(line);
  });
  QObject::connect(controls_.lstSELECT_IMPORT, &QListWidget::itemClicked, frame_, [this](QListWidgetItem* item) {
    if (!filling_) wizard_->line_clicked(controls_.lstSELECT_IMPORT->row(item));
  });
  // Ticking a box need not make its line current, so this does it first. filling_ is set around it
  // to keep currentRowChanged from reporting a line click in the middle of the tick. Row and state
  // are read before line_ticked is entered, and the item is not used afterwards, since a refill of
  // the list would delete it.
  QObject::connect(controls_.lstSELECT_IMPORT, &QListWidget::itemChanged, frame_, [this](QListWidgetItem* item) {
    if (filling_) return;
    filling_ = true;
    controls_.lstSELECT_IMPORT->setCurrentItem(item);
    filling_ = false;
    wizard_->line_ticked(controls_.lstSELECT_IMPORT->row(item), item->checkState() == Qt::Checked);
  });
  // clicked is sent for the operator's action but not for setChecked, so refresh_option can set
  // the buttons without filling_ and without calling the wizard back.
  QObject::connect(controls_.selIMPORT_OVERWRITE, &QRadioButton::clicked, frame_,
                   [this] { wizard_->option_clicked(false); });
  QObject::connect(controls_.selIMPORT_RENAME, &QRadioButton::clicked, frame_,
                   [this] { wizard_->option_clicked(true); });
  QObject::connect(controls_.chkIGNORE_BINDINGS_IMP, &QCheckBox::toggled, frame_,
                   [this](bool on) { wizard_->set_ignore_bindings(on); });
  QObject::connect(controls_.cmdBACK_SELECT_IMPORT, &QPushButton::clicked, frame_, [this] { wizard_->back(); });
  QObject::connect(controls_.cmdNEXT_SELECT_IMPORT, &QPushButton::clicked, frame_,
                   [this] { wizard_->cmdNEXT_SELECT_IMPORT_Click(); });
}

void SelectImportStep::refresh_list() {
  ImportSession& session = wizard_->import_session();
  const ImportListView& v = wizard_->import_view();
  // Clearing the list, setting the check state of an item already in it and changing the current
  // row all send signals that attach has connected. Without the flag the wizard would take the
  // refill for clicks and ticks.
  filling_ = true;
  controls_.lstSELECT_IMPORT->clear();
  const QStringList lines = session.lines();
  for (int i = 0; i < lines.size(); ++i) {
    // Given the list as its parent, the item is appended at once, so list row i is line i of the
    // session. The handlers rely on this when they pass the row as the line.
    auto* item = new QListWidgetItem(lines[i], controls_.lstSELECT_IMPORT);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(session.ticked(i) ? Qt::Checked : Qt::Unchecked);
  }
  // No line is current after a refill, so the first click on any line, the top one included,
  // counts as a change.
  controls_.lstSELECT_IMPORT->setCurrentRow(-1);
  controls_.labIMPORT_SELECT_NOTHING->setVisible(v.nothingFound);
  controls_.chkIGNORE_BINDINGS_IMP->setVisible(v.bindingsOffered);
  controls_.labIMPORT_REFUSED->setText(wizard_->import_refused_text());
  controls_.labIMPORT_REFUSED->setVisible(!controls_.labIMPORT_REFUSED->text().isEmpty());
  controls_.cmdNEXT_SELECT_IMPORT->setEnabled(wizard_->import_next_enabled());
  filling_ = false;
}

void SelectImportStep::refresh_option() {
  const ImportListView& v = wizard_->import_view();
  // With no current line (-1) the frame is hidden, though it keeps its room through the size
  // policy set in the constructor.
  controls_.frameIMPORT_OPTION->setVisible(v.currentLine >= 0 && v.option.showOptions);
  // Disabled buttons still show which option applies, as the checked one is set from the view in
  // either case.
  controls_.selIMPORT_OVERWRITE->setEnabled(v.option.optionsEnabled);
  controls_.selIMPORT_RENAME->setEnabled(v.option.optionsEnabled);
  (v.option.rename ? controls_.selIMPORT_RENAME : controls_.selIMPORT_OVERWRITE)->setChecked(true);
  controls_.labIMPORT_OPTION->setText(v.option.stateText);
  // Asked again here as well as in refresh_list, so that NEXT is right after either refresh alone.
  controls_.cmdNEXT_SELECT_IMPORT->setEnabled(wizard_->import_next_enabled());
}

}  // namespace packages
