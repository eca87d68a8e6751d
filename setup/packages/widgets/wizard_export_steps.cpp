/*
 * Builds the three pages on which a template, an overlay or a playlist is picked for export, all
 * with one class whose index i_ selects the texts and the array elements. Operator input goes
 * straight to the PackageWizard through the connections made in attach; refresh_tree and
 * refresh_fields bring its state back to the screen. filling_ is set during both refreshes so that
 * signals raised by the code itself are not taken for operator input. attach has to come before
 * either refresh, since wizard_ is null until then.
 */
#include "setup/packages/widgets/wizard_export_steps.h"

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
#include "setup/packages/package_wizard.h"
#include "setup/packages/widgets/wizard_frame.h"

namespace packages {

using forms::make_button;
using forms::make_label;
using forms::named;

namespace {

// Item data under this role holds the node's key, which attach hands to choose_node; the marker
// sits in the next role up.
constexpr int kKeyRole = Qt::UserRole;

struct ExportStepDesign {
  const char* tree;
  const char* heading;
  const char* back;
  const char* next;
};
// Indexed with the result of export_index, so the rows have to stay in the order template,
// overlay, playlist, as in the arrays of ExportStepsControls.
constexpr ExportStepDesign kExportSteps[] = {
    {"TreeView_TEMPL", "Please select a template to export", "cmdBACK_SELECT_TEMPL", "cmdNEXT_SELECT_TEMPL"},
    {"TreeView_OVL", "Please select an overlay to export", "cmdBACK_SELECT_OVL", "cmdNEXT_SELECT_OVL"},
    {"TreeView_EVPL", "Please select a playlist to export", "cmdBACK_SELECT_EVPL", "cmdNEXT_SELECT_EVPL"},
};

// Sets the text unless the box is being typed in or shows it already.
void show_text(QLineEdit* box, const QString& text) {
  if (!box->hasFocus() && box->text() != text) box->setText(text);
}

}  // namespace

ExportStep::ExportStep(ExportStepsControls& controls, WizardStep step, QGroupBox* frame)
    : controls_(controls), i_(export_index(step)), frame_(frame) {
  const int i = i_;
  const ExportStepDesign& d = kExportSteps[i];
  QVBoxLayout* column = frame_column(frame, "labSELECT_HEADING", QString::fromLatin1(d.heading));
  // The heading's object name is the same on all three pages, so the index property tells them
  // apart. findChild relies on frame_column having just made the label under this name; a
  // different name here would give null.
  frame->findChild<QLabel*>(QStringLiteral("labSELECT_HEADING"))->setProperty("index", i);

  tree_ = new QTreeWidget(frame);
  tree_->setObjectName(QString::fromLatin1(d.tree));
  tree_->setHeaderHidden(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setMinimumWidth(320);
  if (step == WizardStep::kTemplate) controls_.TreeView_TEMPL = tree_;
  if (step == WizardStep::kOverlay) controls_.TreeView_OVL = tree_;
  if (step == WizardStep::kPlaylist) controls_.TreeView_EVPL = tree_;

  QLabel* nameLabel = make_label(frame, "labEXPORT_NAME", QStringLiteral("The output file name:"), i);
  controls_.txtEXPORT_NAME[i] = named(new QLineEdit(frame), "txtEXPORT_NAME", i);
  controls_.labEXPORT_EXT[i] = named(new QLabel(frame), "labEXPORT_EXT", i);
  controls_.labEXPORT_EXT[i]->setMinimumWidth(70);
  controls_.labEXPORT_NAME_ERROR[i] = make_label(frame, "labEXPORT_NAME_ERROR", QString(), i);
  controls_.labEXPORT_NAME_ERROR[i]->setStyleSheet(QStringLiteral("color: #b00000;"));
  QLabel* dirLabel = make_label(frame, "labEXPORT_DIR", QStringLiteral("Please select an output folder"), i);
  controls_.txtEXPORT_DIR[i] = named(new QLineEdit(frame), "txtEXPORT_DIR", i);
  controls_.cmdEXPORT_DIR[i] = named(make_button(frame, "cmdEXPORT_DIR", QStringLiteral("Browse")), "cmdEXPORT_DIR", i);
  controls_.cmdBACK_SELECT[i] = make_button(frame, d.back, QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  controls_.cmdNEXT_SELECT[i] = make_button(frame, d.next, QStringLiteral("EXPORT >"), QStringLiteral("Next step"));

  auto* right = new QVBoxLayout;
  right->addWidget(nameLabel);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(controls_.txtEXPORT_NAME[i], 1);
  nameRow->addWidget(controls_.labEXPORT_EXT[i]);
  right->addLayout(nameRow);
  right->addWidget(controls_.labEXPORT_NAME_ERROR[i]);
  right->addSpacing(10);
  right->addWidget(dirLabel);
  auto* dirRow = new QHBoxLayout;
  dirRow->addWidget(controls_.txtEXPORT_DIR[i], 1);
  dirRow->addWidget(controls_.cmdEXPORT_DIR[i]);
  right->addLayout(dirRow);
  right->addSpacing(10);
  // A template has neither info text nor bindings, so info_ and bindings_ stay null for it and the
  // other methods test them first.
  if (step == WizardStep::kOverlay || step == WizardStep::kPlaylist) {
    info_ = make_label(frame, step == WizardStep::kOverlay ? "labINFO_OVL" : "labINFO_EVPL");
    info_->setMinimumHeight(60);
    info_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bindings_ = new QCheckBox(QStringLiteral("Include bindings, if any"), frame);
    if (step == WizardStep::kOverlay) {
      controls_.labINFO_OVL = info_;
      controls_.chkINCLUDE_BINDINGS_OVL = bindings_;
      bindings_->setObjectName(QStringLiteral("chkINCLUDE_BINDINGS_OVL"));
      bindings_->setToolTip(
          QStringLiteral("Current bindings to ZEB devices. If included, the bindings will later be "
                         "restored with import (replacing any other bindings)."));
    } else {
      controls_.labINFO_EVPL = info_;
      controls_.chkINCLUDE_BINDINGS_PL = bindings_;
      bindings_->setObjectName(QStringLiteral("chkINCLUDE_BINDINGS_PL"));
      bindings_->setToolTip(
          QStringLiteral("Current bindings of overlays to ZEB devices. If included, the bindings will "
                         "later be restored with import (replacing any other bindings)."));
    }
    right->addWidget(info_);
    right->addWidget(bindings_);
  }
  right->addStretch(1);

  auto* row = new QHBoxLayout;
  row->addWidget(tree_, 1);
  row->addSpacing(12);
  row->addLayout(right, 1);
  column->addLayout(row, 1);
  add_step_buttons(column, controls_.cmdBACK_SELECT[i], controls_.cmdNEXT_SELECT[i]);
}

void ExportStep::attach(PackageWizard& wizard) {
  wizard_ = &wizard;
  if (bindings_ != nullptr) {
    QObject::connect(bindings_, &QCheckBox::toggled, frame_, [this](bool on) {
      // toggled also fires for the setChecked in refresh_fields, which filling_ screens out.
      if (!filling_) wizard_->set_include_bindings(on);
    });
  }
  QObject::connect(tree_, &QTreeWidget::currentItemChanged, frame_, [this](QTreeWidgetItem* item) {
    // Qt reports a null current item when the tree empties, and only the new item is taken from
    // the signal's two arguments.
    if (!filling_ && item != nullptr) wizard_->choose_node(item->data(0, kKeyRole).toString());
  });
  QObject::connect(controls_.txtEXPORT_NAME[i_], &QLineEdit::textEdited, frame_,
                   [this](const QString& t) { wizard_->name_edited(t); });
  QObject::connect(controls_.txtEXPORT_DIR[i_], &QLineEdit::textEdited, frame_,
                   [this](const QString& t) { wizard_->folder_edited(t); });
  // Typing is reported edit by edit above; this signal comes when the box loses the focus or Enter
  // is pressed.
  QObject::connect(controls_.txtEXPORT_DIR[i_], &QLineEdit::editingFinished, frame_,
                   [this] { wizard_->folder_finished(); });
  QObject::connect(controls_.cmdEXPORT_DIR[i_], &QPushButton::clicked, frame_,
                   [this] { wizard_->cmdEXPORT_DIR_Click(); });
  QObject::connect(controls_.cmdBACK_SELECT[i_], &QPushButton::clicked, frame_, [this] { wizard_->back(); });
  QObject::connect(controls_.cmdNEXT_SELECT[i_], &QPushButton::clicked, frame_, [this] { wizard_->cmdEXPORT_Click(); });
}

void ExportStep::refresh_tree() {
  // Clearing and refilling change the current item; with filling_ set, none of this reaches
  // choose_node, not even the choice of the root.
  filling_ = true;
  tree_->clear();
  const QIcon folderIcon = tree_->style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon itemIcon = tree_->style()->standardIcon(QStyle::SP_FileIcon);
  QHash<QString, QTreeWidgetItem*> items;
  QTreeWidgetItem* root = nullptr;
  for (const WizardNode& node : wizard_->tree().nodes) {
    // The parent is looked up among the items made so far, so a node must follow its parent in the
    // list. With nodes A, B under A and C under X, where X is not there, A and C become top-level
    // items and B a child of A.
    QTreeWidgetItem* parent = items.value(node.parentKey, nullptr);
    auto* item = parent == nullptr ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parent);
    item->setText(0, node.text);
    item->setData(0, kKeyRole, node.key);
    item->setData(0, Qt::UserRole + 1, QString(node.marker));
    item->setIcon(0, node.marker == QLatin1Char('t') ? itemIcon : folderIcon);
    items.insert(node.key, item);
    // The first node counts as the root; it is remembered here because sorting may move it.
    if (root == nullptr) root = item;
  }
  tree_->sortItems(0, Qt::AscendingOrder);
  if (root != nullptr) {
    root->setExpanded(true);
    tree_->setCurrentItem(root);
    tree_->scrollToItem(root);
  }
  tree_->setEnabled(true);
  // A box with the focus is skipped by show_text, so moving the focus to the tree also lets the
  // next refresh_fields fill the name and folder.
  tree_->setFocus();
  filling_ = false;
}

void ExportStep::refresh_fields() {
  const ExportStepsView& v = wizard_->export_view();
  filling_ = true;
  show_text(controls_.txtEXPORT_NAME[i_], v.nameText);
  controls_.labEXPORT_EXT[i_]->setText(v.extension);
  controls_.labEXPORT_NAME_ERROR[i_]->setText(v.errorText);
  controls_.labEXPORT_NAME_ERROR[i_]->setVisible(v.errorVisible);
  show_text(controls_.txtEXPORT_DIR[i_], wizard_->export_folder_text());
  controls_.cmdNEXT_SELECT[i_]->setEnabled(v.exportEnabled[i_]);
  // Comparing the label with labINFO_OVL tells the overlay page from the playlist page without
  // storing the step.
  if (info_ != nullptr) info_->setText(info_ == controls_.labINFO_OVL ? v.infoOverlay : v.infoPlaylist);
  if (bindings_ != nullptr) bindings_->setChecked(wizard_->include_bindings());
  filling_ = false;
}

}  // namespace packages
