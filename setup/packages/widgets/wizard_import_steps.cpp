// Steps 5, 6 and 7 of the wizard window: the export and import runs with
// their status rows, and the list of a package's items.

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/packages/widgets/frm_export_import_wizard.h"
#include "setup/packages/widgets/wizard_rows.h"

namespace packages {

using mainwindow::make_button;
using mainwindow::make_display;
using mainwindow::make_label;

namespace {

QLabel* status_image(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  // The fixed 22 x 22 pixels leave room for the 20-pixel default of status_pixmap and hold the
  // row's place while no picture is set.
  l->setFixedSize(22, 22);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

QLabel* result_label(QWidget* parent, const char* name) {
  QLabel* l = make_label(parent, name);
  QFont bold = l->font();
  bold.setBold(true);
  l->setFont(bold);
  l->setMinimumHeight(48);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

// Why the package was refused, then the items left out of its list (the
// first few of them).
QString refused_text(const ImportListView& v) {
  // At most six left-out items are listed. With 8 of them the text shows six and then "and 2
  // more"; with exactly 6 there is no closing line. No refusal and nothing left out give an empty
  // text, which refresh_import_list takes as the sign to hide the label.
  constexpr int kShownLeftOut = 6;
  QStringList lines;
  if (!v.refusal.isEmpty()) lines << v.refusal;
  if (!v.leftOut.isEmpty()) {
    lines << QStringLiteral("Left out of the list:") << v.leftOut.mid(0, kShownLeftOut);
    if (v.leftOut.size() > kShownLeftOut) {
      lines << QStringLiteral("and %1 more").arg(v.leftOut.size() - kShownLeftOut);
    }
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Builds the page of the export run or, for any step other than kStepExportRun, the import run.
// The controls go into the window's members, and the pictures, displays, result and buttons are
// also entered in exportRows_ or importRows_, which must exist by now. The button handlers read
// wizard_ at the click, so it may be set after this call.
void frmEXPORT_IMPORT_WIZARD::build_run_step(int step) {
  const bool exporting = step == kStepExportRun;
  QGroupBox* frame = stepFrame(step);
  QVBoxLayout* column = frame_column(frame, exporting ? "labEXPORT_TITLE" : "labIMPORT_TITLE",
                                    exporting ? QStringLiteral("Exporting...") : QStringLiteral("Importing..."));
  WizardRows& rows = exporting ? *exportRows_ : *importRows_;
  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  // image and caption are references to the member pointers, so assigning them here sets the
  // window's members.
  const auto addRow = [&](int r, QLabel*& image, const char* imageName, QLabel*& caption, const char* name, const QString& text) {
    image = status_image(frame, imageName);
    caption = make_label(frame, name, text);
    grid->addWidget(image, r, 0);
    grid->addWidget(caption, r, 1);
    // Pushed in call order, so in a list that starts empty the index equals the row number: 0, 1
    // and 2 for export, 0 and 1 for import.
    rows.images.push_back(image);
  };
  if (exporting) {
    addRow(0, imgEXPORT_PREPARE0, "imgEXPORT_PREPARE0", labEXPORT_0, "labEXPORT_0", QStringLiteral("Preparing the data"));
    addRow(1, imgEXPORT_PREPARE1, "imgEXPORT_PREPARE1", labEXPORT_1, "labEXPORT_1", QStringLiteral("Preparing the output file"));
    addRow(2, imgEXPORT_WRITE, "imgEXPORT_WRITE", labEXPORT_2, "labEXPORT_2", QStringLiteral("Writing the file to output folder"));
  } else {
    addRow(0, imgIMPORT1, "imgIMPORT1", labIMPORT1, "labIMPORT1", QStringLiteral("Unpacking the data"));
    addRow(1, imgIMPORT2, "imgIMPORT2", labIMPORT2, "labIMPORT2", QStringLiteral("Deployment of data in the working area"));
  }
  column->addLayout(grid);
  column->addSpacing(10);
  if (exporting) {
    txtEXPORT_FILE = make_display(frame, "txtEXPORT_FILE");
    txtEXPORT_FOLDER = make_display(frame, "txtEXPORT_FOLDER");
    column->addWidget(txtEXPORT_FILE);
    column->addWidget(txtEXPORT_FOLDER);
    rows.file = txtEXPORT_FILE;
    rows.folder = txtEXPORT_FOLDER;
    labEXPORT_RESULT = result_label(frame, "labEXPORT_RESULT");
    column->addSpacing(10);
    column->addWidget(labEXPORT_RESULT);
    column->addStretch(1);
    rows.result = labEXPORT_RESULT;
    cmdBACK_EXPORT = make_button(frame, "cmdBACK_EXPORT", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
    cmdNEXT_EXPORT = make_button(frame, "cmdNEXT_EXPORT", QStringLiteral("Done"));
    // The pointers are copied now, so cmdCANCEL has to exist before this page is built.
    rows.buttons = {cmdNEXT_EXPORT, cmdBACK_EXPORT, cmdCANCEL};
    add_step_buttons(column, cmdBACK_EXPORT, cmdNEXT_EXPORT);
    connect(cmdBACK_EXPORT, &QPushButton::clicked, this, [this] { wizard_->back(); });
    connect(cmdNEXT_EXPORT, &QPushButton::clicked, this, [this] { wizard_->done(); });
    return;
  }
  txtIMPORT2 = new QPlainTextEdit(frame);
  txtIMPORT2->setObjectName(QStringLiteral("txtIMPORT2"));
  txtIMPORT2->setReadOnly(true);
  column->addWidget(txtIMPORT2, 1);
  rows.progress = txtIMPORT2;
  labIMPORT_RESULT = result_label(frame, "labIMPORT_RESULT");
  column->addWidget(labIMPORT_RESULT);
  rows.result = labIMPORT_RESULT;
  cmdBACK_IMPORT = make_button(frame, "cmdBACK_IMPORT", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  cmdNEXT_IMPORT = make_button(frame, "cmdNEXT_IMPORT", QStringLiteral("Done"));
  rows.buttons = {cmdNEXT_IMPORT, cmdBACK_IMPORT, cmdCANCEL};
  add_step_buttons(column, cmdBACK_IMPORT, cmdNEXT_IMPORT);
  connect(cmdBACK_IMPORT, &QPushButton::clicked, this, [this] { wizard_->back(); });
  connect(cmdNEXT_IMPORT, &QPushButton::clicked, this, [this] { wizard_->done(); });
}

// Builds the page that lists a package's items, with the import option and the bindings box at the
// right and the two message labels below. The list drives the wizard through three signals: a
// change of row, a click and a tick. Their handlers do nothing while filling_ is set, which keeps
// refresh_import_list from being read as operator input.
void frmEXPORT_IMPORT_WIZARD::build_select_import_step() {
  QGroupBox* frame = stepFrame(kStepSelectImport);
  QVBoxLayout* column = frame_column(
      frame, "labSELECT_IMPORT",
      QStringLiteral("Click each item found in this file, check it to import, and select an import option  if any"));
  lstSELECT_IMPORT = new QListWidget(frame);
  lstSELECT_IMPORT->setObjectName(QStringLiteral("lstSELECT_IMPORT"));
  lstSELECT_IMPORT->setMinimumWidth(340);

  frameIMPORT_OPTION = new QGroupBox(QStringLiteral("Type"), frame);
  frameIMPORT_OPTION->setObjectName(QStringLiteral("frameIMPORT_OPTION"));
  QSizePolicy keepPlace = frameIMPORT_OPTION->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);  // the list keeps its width
  frameIMPORT_OPTION->setSizePolicy(keepPlace);
  labIMPORT_OPTION = make_label(frameIMPORT_OPTION, "labIMPORT_OPTION");
  selIMPORT_OVERWRITE = new QRadioButton(QStringLiteral("Overwrite existing"), frameIMPORT_OPTION);
  selIMPORT_OVERWRITE->setObjectName(QStringLiteral("selIMPORT_OVERWRITE"));
  selIMPORT_RENAME = new QRadioButton(QStringLiteral("Rename imported adding (counter) to the end"), frameIMPORT_OPTION);
  selIMPORT_RENAME->setObjectName(QStringLiteral("selIMPORT_RENAME"));
  auto* options = new QVBoxLayout(frameIMPORT_OPTION);
  options->addWidget(labIMPORT_OPTION);
  options->addWidget(selIMPORT_OVERWRITE);
  options->addWidget(selIMPORT_RENAME);

  chkIGNORE_BINDINGS_IMP = new QCheckBox(QStringLiteral("Ignore bindings, if any"), frame);
  chkIGNORE_BINDINGS_IMP->setObjectName(QStringLiteral("chkIGNORE_BINDINGS_IMP"));
  chkIGNORE_BINDINGS_IMP->setToolTip(
      QStringLiteral("If the file includes the bindings of overlays to ZEB devices, do not use them (keep existing)."));
  labIMPORT_SELECT_NOTHING = make_label(
      frame, "labIMPORT_SELECT_NOTHING",
      QStringLiteral("Sorry, no items found in this file (or file error). Please select another file to import."));
  labIMPORT_SELECT_NOTHING->setStyleSheet(QStringLiteral("color: #b00000;"));
  labIMPORT_REFUSED = make_label(frame, "labIMPORT_REFUSED");
  labIMPORT_REFUSED->setWordWrap(true);
  cmdBACK_SELECT_IMPORT = make_button(frame, "cmdBACK_SELECT_IMPORT", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  cmdNEXT_SELECT_IMPORT = make_button(frame, "cmdNEXT_SELECT_IMPORT", QStringLiteral("NEXT >"), QStringLiteral("Next step"));

  auto* right = new QVBoxLayout;
  right->addWidget(frameIMPORT_OPTION);
  right->addSpacing(10);
  right->addWidget(chkIGNORE_BINDINGS_IMP);
  right->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addWidget(lstSELECT_IMPORT, 1);
  row->addSpacing(12);
  row->addLayout(right, 1);
  column->addLayout(row, 1);
  column->addWidget(labIMPORT_SELECT_NOTHING);
  column->addWidget(labIMPORT_REFUSED);
  add_step_buttons(column, cmdBACK_SELECT_IMPORT, cmdNEXT_SELECT_IMPORT);

  // Moving through the list with the arrow keys raises this signal but no click.
  connect(lstSELECT_IMPORT, &QListWidget::currentRowChanged, this, [this](int line) {
    if (!filling_) wizard_->line_clicked(line);
  });
  // A click on the row that is already current changes no row, so it is caught here. A click on
  // another row reaches line_clicked through both signals.
  connect(lstSELECT_IMPORT, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (!filling_) wizard_->line_clicked(lstSELECT_IMPORT->row(item));
  });
  connect(lstSELECT_IMPORT, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (filling_) return;
    // Ticking a box need not select its row, so the row is made current first. filling_ is raised
    // around it to stop currentRowChanged from calling line_clicked before line_ticked, and is
    // lowered again before the wizard is called.
    filling_ = true;
    lstSELECT_IMPORT->setCurrentItem(item);
    filling_ = false;
    wizard_->line_ticked(lstSELECT_IMPORT->row(item), item->checkState() == Qt::Checked);
  });
  // clicked, unlike toggled, is not raised by setChecked, so refresh_import_option can set the
  // buttons without calling back. The argument is true for renaming and false for overwriting.
  connect(selIMPORT_OVERWRITE, &QRadioButton::clicked, this, [this] { wizard_->option_clicked(false); });
  connect(selIMPORT_RENAME, &QRadioButton::clicked, this, [this] { wizard_->option_clicked(true); });
  connect(chkIGNORE_BINDINGS_IMP, &QCheckBox::toggled, this, [this](bool on) { wizard_->set_ignore_bindings(on); });
  connect(cmdBACK_SELECT_IMPORT, &QPushButton::clicked, this, [this] { wizard_->back(); });
  connect(cmdNEXT_SELECT_IMPORT, &QPushButton::clicked, this, [this] { wizard_->cmdNEXT_SELECT_IMPORT_Click(); });
}

// Rebuilds the list from the import session. List row i is the session's line i, which is why row
// numbers can be passed straight to line_clicked and line_ticked.
void frmEXPORT_IMPORT_WIZARD::refresh_import_list() {
  ImportSession& session = wizard_->import_session();
  const ImportListView& v = wizard_->import_view();
  filling_ = true;
  lstSELECT_IMPORT->clear();
  const QStringList lines = session.lines();
  for (int i = 0; i < lines.size(); ++i) {
    auto* item = new QListWidgetItem(lines[i], lstSELECT_IMPORT);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // The item is already in the list, so setting its tick raises itemChanged; without filling_
    // the lines would be sent to line_ticked while the list is being built.
    item->setCheckState(session.ticked(i) ? Qt::Checked : Qt::Unchecked);
  }
  lstSELECT_IMPORT->setCurrentRow(-1);
  labIMPORT_SELECT_NOTHING->setVisible(v.nothingFound);
  labIMPORT_REFUSED->setText(refused_text(v));
  labIMPORT_REFUSED->setVisible(!labIMPORT_REFUSED->text().isEmpty());
  cmdNEXT_SELECT_IMPORT->setEnabled(wizard_->import_next_enabled());
  filling_ = false;
}

// Copies the option of the import view to the screen. The frame is visible only with a current
// line, so a currentLine of -1 hides it whatever showOptions says; its place stays reserved by the
// size policy set in build_select_import_step.
void frmEXPORT_IMPORT_WIZARD::refresh_import_option() {
  const ImportListView& v = wizard_->import_view();
  frameIMPORT_OPTION->setVisible(v.currentLine >= 0 && v.option.showOptions);
  // Both buttons share a parent, so checking one of them below unchecks the other; one of the two
  // is checked even while the pair is disabled.
  selIMPORT_OVERWRITE->setEnabled(v.option.optionsEnabled);
  selIMPORT_RENAME->setEnabled(v.option.optionsEnabled);
  (v.option.rename ? selIMPORT_RENAME : selIMPORT_OVERWRITE)->setChecked(true);
  labIMPORT_OPTION->setText(v.option.stateText);
  cmdNEXT_SELECT_IMPORT->setEnabled(wizard_->import_next_enabled());
}

}  // namespace packages
