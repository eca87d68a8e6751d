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

SelectImportStep::SelectImportStep(SelectImportControls& controls, QGroupBox* frame) : c_(controls), frame_(frame) {
  QVBoxLayout* column = frame_column(
      frame, "labSELECT_IMPORT",
      QStringLiteral("Click each item found in this file, check it to import, and select an import option  if any"));
  c_.lstSELECT_IMPORT = new QListWidget(frame);
  c_.lstSELECT_IMPORT->setObjectName(QStringLiteral("lstSELECT_IMPORT"));
  c_.lstSELECT_IMPORT->setMinimumWidth(340);

  c_.frameIMPORT_OPTION = new QGroupBox(QStringLiteral("Type"), frame);
  c_.frameIMPORT_OPTION->setObjectName(QStringLiteral("frameIMPORT_OPTION"));
  QSizePolicy keepPlace = c_.frameIMPORT_OPTION->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);  // the list keeps its width
  c_.frameIMPORT_OPTION->setSizePolicy(keepPlace);
  c_.labIMPORT_OPTION = make_label(c_.frameIMPORT_OPTION, "labIMPORT_OPTION");
  c_.selIMPORT_OVERWRITE = new QRadioButton(QStringLiteral("Overwrite existing"), c_.frameIMPORT_OPTION);
  c_.selIMPORT_OVERWRITE->setObjectName(QStringLiteral("selIMPORT_OVERWRITE"));
  c_.selIMPORT_RENAME = new QRadioButton(QStringLiteral("Rename imported adding (counter) to the end"), c_.frameIMPORT_OPTION);
  c_.selIMPORT_RENAME->setObjectName(QStringLiteral("selIMPORT_RENAME"));
  auto* options = new QVBoxLayout(c_.frameIMPORT_OPTION);
  options->addWidget(c_.labIMPORT_OPTION);
  options->addWidget(c_.selIMPORT_OVERWRITE);
  options->addWidget(c_.selIMPORT_RENAME);

  c_.chkIGNORE_BINDINGS_IMP = new QCheckBox(QStringLiteral("Ignore bindings, if any"), frame);
  c_.chkIGNORE_BINDINGS_IMP->setObjectName(QStringLiteral("chkIGNORE_BINDINGS_IMP"));
  c_.chkIGNORE_BINDINGS_IMP->setToolTip(
      QStringLiteral("If the file includes the bindings of overlays to ZEB devices, do not use them (keep existing)."));
  c_.labIMPORT_SELECT_NOTHING = make_label(
      frame, "labIMPORT_SELECT_NOTHING",
      QStringLiteral("Sorry, no items found in this file (or file error). Please select another file to import."));
  c_.labIMPORT_SELECT_NOTHING->setStyleSheet(QStringLiteral("color: #b00000;"));
  c_.labIMPORT_REFUSED = make_label(frame, "labIMPORT_REFUSED");
  c_.labIMPORT_REFUSED->setWordWrap(true);
  c_.cmdBACK_SELECT_IMPORT = make_button(frame, "cmdBACK_SELECT_IMPORT", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  c_.cmdNEXT_SELECT_IMPORT = make_button(frame, "cmdNEXT_SELECT_IMPORT", QStringLiteral("NEXT >"), QStringLiteral("Next step"));

  auto* right = new QVBoxLayout;
  right->addWidget(c_.frameIMPORT_OPTION);
  right->addSpacing(10);
  right->addWidget(c_.chkIGNORE_BINDINGS_IMP);
  right->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addWidget(c_.lstSELECT_IMPORT, 1);
  row->addSpacing(12);
  row->addLayout(right, 1);
  column->addLayout(row, 1);
  column->addWidget(c_.labIMPORT_SELECT_NOTHING);
  column->addWidget(c_.labIMPORT_REFUSED);
  add_step_buttons(column, c_.cmdBACK_SELECT_IMPORT, c_.cmdNEXT_SELECT_IMPORT);
}

void SelectImportStep::attach(PackageWizard& wizard) {
  wizard_ = &wizard;
  QObject::connect(c_.lstSELECT_IMPORT, &QListWidget::currentRowChanged, frame_, [this](int line) {
    if (!filling_) wizard_->line_clicked(line);
  });
  QObject::connect(c_.lstSELECT_IMPORT, &QListWidget::itemClicked, frame_, [this](QListWidgetItem* item) {
    if (!filling_) wizard_->line_clicked(c_.lstSELECT_IMPORT->row(item));
  });
  QObject::connect(c_.lstSELECT_IMPORT, &QListWidget::itemChanged, frame_, [this](QListWidgetItem* item) {
    if (filling_) return;
    filling_ = true;
    c_.lstSELECT_IMPORT->setCurrentItem(item);
    filling_ = false;
    wizard_->line_ticked(c_.lstSELECT_IMPORT->row(item), item->checkState() == Qt::Checked);
  });
  QObject::connect(c_.selIMPORT_OVERWRITE, &QRadioButton::clicked, frame_, [this] { wizard_->option_clicked(false); });
  QObject::connect(c_.selIMPORT_RENAME, &QRadioButton::clicked, frame_, [this] { wizard_->option_clicked(true); });
  QObject::connect(c_.chkIGNORE_BINDINGS_IMP, &QCheckBox::toggled, frame_, [this](bool on) { wizard_->set_ignore_bindings(on); });
  QObject::connect(c_.cmdBACK_SELECT_IMPORT, &QPushButton::clicked, frame_, [this] { wizard_->back(); });
  QObject::connect(c_.cmdNEXT_SELECT_IMPORT, &QPushButton::clicked, frame_, [this] { wizard_->cmdNEXT_SELECT_IMPORT_Click(); });
}

void SelectImportStep::refresh_list() {
  ImportSession& session = wizard_->import_session();
  const ImportListView& v = wizard_->import_view();
  filling_ = true;
  c_.lstSELECT_IMPORT->clear();
  const QStringList lines = session.lines();
  for (int i = 0; i < lines.size(); ++i) {
    auto* item = new QListWidgetItem(lines[i], c_.lstSELECT_IMPORT);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(session.ticked(i) ? Qt::Checked : Qt::Unchecked);
  }
  c_.lstSELECT_IMPORT->setCurrentRow(-1);
  c_.labIMPORT_SELECT_NOTHING->setVisible(v.nothingFound);
  c_.chkIGNORE_BINDINGS_IMP->setVisible(v.bindingsOffered);
  c_.labIMPORT_REFUSED->setText(wizard_->import_refused_text());
  c_.labIMPORT_REFUSED->setVisible(!c_.labIMPORT_REFUSED->text().isEmpty());
  c_.cmdNEXT_SELECT_IMPORT->setEnabled(wizard_->import_next_enabled());
  filling_ = false;
}

void SelectImportStep::refresh_option() {
  const ImportListView& v = wizard_->import_view();
  c_.frameIMPORT_OPTION->setVisible(v.currentLine >= 0 && v.option.showOptions);
  c_.selIMPORT_OVERWRITE->setEnabled(v.option.optionsEnabled);
  c_.selIMPORT_RENAME->setEnabled(v.option.optionsEnabled);
  (v.option.rename ? c_.selIMPORT_RENAME : c_.selIMPORT_OVERWRITE)->setChecked(true);
  c_.labIMPORT_OPTION->setText(v.option.stateText);
  c_.cmdNEXT_SELECT_IMPORT->setEnabled(wizard_->import_next_enabled());
}

}  // namespace packages
