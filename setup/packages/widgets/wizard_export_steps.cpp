// Steps 2, 3 and 4 of the wizard window: a selection tree, the package name
// and output folder, the info text and the bindings box.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/packages/widgets/frm_export_import_wizard.h"

namespace packages {

using mainwindow::make_button;
using mainwindow::make_label;
using mainwindow::named;

namespace {

constexpr int kKeyRole = Qt::UserRole;

struct ExportStepDesign {
  const char* tree;
  const char* heading;
  const char* back;
  const char* next;
};
constexpr ExportStepDesign kExportSteps[] = {
    {"TreeView_TEMPL", "Please select a template to export", "cmdBACK_SELECT_TEMPL", "cmdNEXT_SELECT_TEMPL"},
    {"TreeView_OVL", "Please select an overlay to export", "cmdBACK_SELECT_OVL", "cmdNEXT_SELECT_OVL"},
    {"TreeView_EVPL", "Please select a playlist to export", "cmdBACK_SELECT_EVPL", "cmdNEXT_SELECT_EVPL"},
};

// Sets the text unless the box is being typed in or shows it already.
void showText(QLineEdit* box, const QString& text) {
  if (!box->hasFocus() && box->text() != text) box->setText(text);
}

}  // namespace

void frmEXPORT_IMPORT_WIZARD::build_export_step(int step) {
  const int i = step - kStepTemplate;
  const ExportStepDesign& d = kExportSteps[i];
  QGroupBox* frame = stepFrame(step);
  QVBoxLayout* column = frame_column(frame, "labSELECT_HEADING", QString::fromLatin1(d.heading));
  frame->findChild<QLabel*>(QStringLiteral("labSELECT_HEADING"))->setProperty("index", i);

  auto* tree = new QTreeWidget(frame);
  tree->setObjectName(QString::fromLatin1(d.tree));
  tree->setHeaderHidden(true);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setMinimumWidth(320);
  if (step == kStepTemplate) TreeView_TEMPL = tree;
  if (step == kStepOverlay) TreeView_OVL = tree;
  if (step == kStepPlaylist) TreeView_EVPL = tree;

  QLabel* nameLabel = make_label(frame, "labEXPORT_NAME", QStringLiteral("The output file name:"), i);
  txtEXPORT_NAME[i] = named(new QLineEdit(frame), "txtEXPORT_NAME", i);
  labEXPORT_EXT[i] = named(new QLabel(frame), "labEXPORT_EXT", i);
  labEXPORT_EXT[i]->setMinimumWidth(70);
  labEXPORT_NAME_ERROR[i] = make_label(frame, "labEXPORT_NAME_ERROR", QString(), i);
  labEXPORT_NAME_ERROR[i]->setStyleSheet(QStringLiteral("color: #b00000;"));
  QLabel* dirLabel = make_label(frame, "labEXPORT_DIR", QStringLiteral("Please select an output folder"), i);
  txtEXPORT_DIR[i] = named(new QLineEdit(frame), "txtEXPORT_DIR", i);
  cmdEXPORT_DIR[i] = named(make_button(frame, "cmdEXPORT_DIR", QStringLiteral("Browse")), "cmdEXPORT_DIR", i);
  cmdBACK_SELECT[i] = make_button(frame, d.back, QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  cmdNEXT_SELECT[i] = make_button(frame, d.next, QStringLiteral("EXPORT >"), QStringLiteral("Next step"));

  auto* right = new QVBoxLayout;
  right->addWidget(nameLabel);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(txtEXPORT_NAME[i], 1);
  nameRow->addWidget(labEXPORT_EXT[i]);
  right->addLayout(nameRow);
  right->addWidget(labEXPORT_NAME_ERROR[i]);
  right->addSpacing(10);
  right->addWidget(dirLabel);
  auto* dirRow = new QHBoxLayout;
  dirRow->addWidget(txtEXPORT_DIR[i], 1);
  dirRow->addWidget(cmdEXPORT_DIR[i]);
  right->addLayout(dirRow);
  right->addSpacing(10);
  if (step == kStepOverlay || step == kStepPlaylist) {
    QLabel* info = make_label(frame, step == kStepOverlay ? "labINFO_OVL" : "labINFO_EVPL");
    info->setMinimumHeight(60);
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* box = new QCheckBox(QStringLiteral("Include bindings, if any"), frame);
    if (step == kStepOverlay) {
      labINFO_OVL = info;
      chkINCLUDE_BINDINGS_OVL = box;
      box->setObjectName(QStringLiteral("chkINCLUDE_BINDINGS_OVL"));
      box->setToolTip(QStringLiteral("Current bindings to ZEB devices. If included, the bindings will later be restored with "
                                     "import (replacing any other bindings)."));
    } else {
      labINFO_EVPL = info;
      chkINCLUDE_BINDINGS_PL = box;
      box->setObjectName(QStringLiteral("chkINCLUDE_BINDINGS_PL"));
      box->setToolTip(QStringLiteral("Current bindings of overlays to ZEB devices. If included, the bindings will later be "
                                     "restored with import (replacing any other bindings)."));
    }
    right->addWidget(info);
    right->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this](bool on) {
      if (!filling_) wizard_->set_include_bindings(on);
    });
  }
  right->addStretch(1);

  auto* row = new QHBoxLayout;
  row->addWidget(tree, 1);
  row->addSpacing(12);
  row->addLayout(right, 1);
  column->addLayout(row, 1);
  add_step_buttons(column, cmdBACK_SELECT[i], cmdNEXT_SELECT[i]);

  connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!filling_ && item != nullptr) wizard_->choose_node(item->data(0, kKeyRole).toString());
  });
  connect(txtEXPORT_NAME[i], &QLineEdit::textEdited, this, [this](const QString& t) { wizard_->name_edited(t); });
  connect(txtEXPORT_DIR[i], &QLineEdit::textEdited, this, [this](const QString& t) { wizard_->folder_edited(t); });
  connect(txtEXPORT_DIR[i], &QLineEdit::editingFinished, this, [this] { wizard_->folder_finished(); });
  connect(cmdEXPORT_DIR[i], &QPushButton::clicked, this, [this] { wizard_->cmdEXPORT_DIR_Click(); });
  connect(cmdBACK_SELECT[i], &QPushButton::clicked, this, [this] { wizard_->back(); });
  connect(cmdNEXT_SELECT[i], &QPushButton::clicked, this, [this] { wizard_->cmdEXPORT_Click(); });
}

QTreeWidget* frmEXPORT_IMPORT_WIZARD::shown_tree() const {
  switch (wizard_->step()) {
    case kStepTemplate: return TreeView_TEMPL;
    case kStepOverlay: return TreeView_OVL;
    case kStepPlaylist: return TreeView_EVPL;
    default: return nullptr;
  }
}

void frmEXPORT_IMPORT_WIZARD::refresh_tree() {
  QTreeWidget* tree = shown_tree();
  if (tree == nullptr) return;
  filling_ = true;
  tree->clear();
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon itemIcon = style()->standardIcon(QStyle::SP_FileIcon);
  QHash<QString, QTreeWidgetItem*> items;
  QTreeWidgetItem* root = nullptr;
  for (const WizardNode& node : wizard_->tree().nodes) {
    QTreeWidgetItem* parent = items.value(node.parentKey, nullptr);
    auto* item = parent == nullptr ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parent);
    item->setText(0, node.text);
    item->setData(0, kKeyRole, node.key);
    item->setData(0, Qt::UserRole + 1, QString(node.marker));
    item->setIcon(0, node.marker == QLatin1Char('t') ? itemIcon : folderIcon);
    items.insert(node.key, item);
    if (root == nullptr) root = item;
  }
  tree->sortItems(0, Qt::AscendingOrder);
  if (root != nullptr) {
    root->setExpanded(true);
    tree->setCurrentItem(root);
    tree->scrollToItem(root);
  }
  tree->setEnabled(true);
  tree->setFocus();
  filling_ = false;
}

void frmEXPORT_IMPORT_WIZARD::refresh_export_fields() {
  const ExportStepsView& v = wizard_->export_view();
  filling_ = true;
  for (int i = 0; i < 3; ++i) {
    showText(txtEXPORT_NAME[i], v.nameText);
    labEXPORT_EXT[i]->setText(v.extension);
    labEXPORT_NAME_ERROR[i]->setText(v.errorText);
    labEXPORT_NAME_ERROR[i]->setVisible(v.errorVisible);
    showText(txtEXPORT_DIR[i], wizard_->export_folder_text());
    cmdNEXT_SELECT[i]->setEnabled(v.exportEnabled[i]);
  }
  labINFO_OVL->setText(v.infoOverlay);
  labINFO_EVPL->setText(v.infoPlaylist);
  chkINCLUDE_BINDINGS_OVL->setChecked(wizard_->include_bindings());
  chkINCLUDE_BINDINGS_PL->setChecked(wizard_->include_bindings());
  filling_ = false;
}

}  // namespace packages
