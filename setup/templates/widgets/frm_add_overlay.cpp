/*
 * Builds the add-overlay window and passes its events to an AddOverlayDialog, which holds the
 * state that is shown. The constructor makes and lays out the widgets, connects the signals,
 * translates the texts, and only then loads the dialog and fills the tree and the preview. After a
 * handler has run, the window copies what changed back into the widgets, and it ends itself once
 * the dialog reports that it is closed. Signals are blocked while the window rewrites the tree or
 * the name box, so its own writes are not taken for input.
 */
#include "setup/templates/widgets/frm_add_overlay.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_preview.h"
#include "setup/templates/widgets/wizard_widgets.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace templates {

using forms::make_edit;
using forms::make_label;
using forms::make_scaled_picture;

namespace {

QPushButton* push_button(QWidget* parent, const char* name, const QString& text, const QString& tip = QString()) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(tip);
  return b;
}

}  // namespace

frmADD_OVERLAY::frmADD_OVERLAY(QWidget* parent, workspace::StateOwner& owner, const QString& targetFolder,
                               std::function<void()> openWizard)
    : QDialog(parent), dialog_(std::make_unique<AddOverlayDialog>(owner, targetFolder, std::move(openWizard))) {
  setObjectName(QStringLiteral("frmADD_OVERLAY"));
  setWindowTitle(QStringLiteral("Add new Overlay"));
  setModal(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(860, 600);

  labWELCOME = make_label(this, "labWELCOME", QStringLiteral("Add new Overlay"));
  QFont big = labWELCOME->font();
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  labWELCOME->setFont(big);
  txtITEM_FOLDER = make_edit(this, "txtITEM_FOLDER", QString());
  txtITEM_FOLDER->setReadOnly(true);
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  // The tree's itemClicked signal comes from the mouse; moves by keyboard reach the dialog through
  // eventFilter.
  TreeView1->installEventFilter(this);
  auto* area = new QWidget(this);
  area->setObjectName(QStringLiteral("previewAreaT"));
  // The area has no layout, so the picture label's geometry is set by hand. It is therefore
  // already valid when the constructor hands it to Form_Load, before the window is first shown.
  area->setFixedSize(400, 225);
  pictPREVIEWT = make_scaled_picture(area, "pictPREVIEWT");
  pictPREVIEWT->setGeometry(0, 0, 400, 225);
  txtTEMPLPROPERTIES = make_label(this, "txtTEMPLPROPERTIES");
  txtTEMPLDESCR = new QPlainTextEdit(this);
  txtTEMPLDESCR->setObjectName(QStringLiteral("txtTEMPLDESCR"));
  txtTEMPLDESCR->setReadOnly(true);
  txtNAME = make_edit(this, "txtNAME", QStringLiteral("Item name must be unique (in this folder)."));
  txtDESCR = make_edit(this, "txtDESCR", QStringLiteral("Optional. May be changed later"));
  txtNAME->installEventFilter(this);
  txtDESCR->installEventFilter(this);
  txtINFO = make_label(this, "txtINFO");
  imgBRAND1 = new QLabel(this);
  imgBRAND1->setObjectName(QStringLiteral("imgBRAND1"));
  cmdOK = push_button(this, "cmdOK", QStringLiteral("CREATE"), QStringLiteral("Finished; add this new Overlay."));
  cmdOK->setDefault(true);
  cmdCANCEL =
      push_button(this, "cmdCANCEL", QStringLiteral("Cancel"), QStringLiteral("No, no need for this new Overlay."));
  cmdWIZARD = push_button(this, "cmdWIZARD", QStringLiteral("Launch Templates Wizard"),
                          QStringLiteral("Manage available templates: create, delete, import from the web or folder"));
  // In a QDialog a focused auto-default button takes the Enter key. With this off for the other
  // two buttons, Enter keeps meaning CREATE.
  cmdCANCEL->setAutoDefault(false);
  cmdWIZARD->setAutoDefault(false);

  auto* grid = new QGridLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(make_label(this, "labITEM_FOLDER", QStringLiteral("Overlay will be created in folder:")));
  left->addWidget(txtITEM_FOLDER);
  left->addWidget(make_label(this, "labTEMPL", QStringLiteral("Select a template for your Overlay:")));
  left->addWidget(TreeView1, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(make_label(this, "labTEMPLDESCR", QStringLiteral("Selected template description/preview:")));
  right->addWidget(area);
  right->addWidget(txtTEMPLPROPERTIES);
  right->addWidget(txtTEMPLDESCR, 1);
  grid->addLayout(left, 0, 0);
  grid->addLayout(right, 0, 1);
  auto* names = new QGridLayout;
  QLabel* nameLabel = make_label(this, "labNAME", QStringLiteral("Overlay name (short):"));
  QLabel* descrLabel = make_label(this, "labDESCR", QStringLiteral("My description of this Overlay:"));
  nameLabel->setWordWrap(false);
  descrLabel->setWordWrap(false);
  names->addWidget(nameLabel, 0, 0);
  names->addWidget(txtNAME, 0, 1);
  names->addWidget(descrLabel, 1, 0);
  names->addWidget(txtDESCR, 1, 1);
  names->addWidget(txtINFO, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(imgBRAND1);
  buttons->addWidget(cmdWIZARD);
  buttons->addStretch(1);
  buttons->addWidget(cmdCANCEL);
  buttons->addWidget(cmdOK);
  auto* column = new QVBoxLayout(this);
  column->addWidget(labWELCOME);
  column->addLayout(grid, 1);
  column->addLayout(names);
  column->addLayout(buttons);

  connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    dialog_->TreeView1_NodeClick(item->data(0, kTreeKeyRole).toString());
    refresh();
  });
  // While the operator types, only the info line is copied back, so the text and the caret in the
  // box stay untouched. The description box works the same way.
  connect(txtNAME, &QLineEdit::textChanged, this, [this](const QString& text) {
    dialog_->txtNAME_Change(text);
    txtINFO->setText(dialog_->info());
  });
  connect(txtDESCR, &QLineEdit::textChanged, this, [this](const QString& text) {
    dialog_->txtDESCR_Change(text);
    txtINFO->setText(dialog_->info());
  });
  // The refresh comes first: if the dialog stays open after CREATE, its info text is then on show.
  // If it has closed, end_if_closed ends the window.
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    dialog_->cmdOK_Click();
    refresh();
    end_if_closed();
  });
  connect(cmdCANCEL, &QPushButton::clicked, this, [this] {
    dialog_->cmdCANCEL_Click();
    end_if_closed();
  });
  // The wizard can change the set of templates, so the tree is rebuilt before the preview and the
  // fields are shown again.
  connect(cmdWIZARD, &QPushButton::clicked, this, [this] {
    dialog_->cmdWIZARD_Click();
    refresh_tree();
    refresh();
  });

  // Form_Load.
  workspace::translate_form(owner.state().language, this);
  imgBRAND1->setPixmap(QPixmap::fromImage(brand_logo(owner.state())));
  // Has to run before the reads below, which take the folder, the tree and the preview from the
  // dialog.
  dialog_->Form_Load(pictPREVIEWT->geometry());
  txtITEM_FOLDER->setText(dialog_->item_folder());
  refresh_tree();
  refresh();
}

frmADD_OVERLAY::~frmADD_OVERLAY() = default;

// Runs the cancel handler first, so the dialog's own state is closed before the window goes. The
// test keeps that handler from running again on a dialog that has already closed.
void frmADD_OVERLAY::reject() {
  if (!dialog_->closed()) dialog_->cmdCANCEL_Click();
  QDialog::reject();
}

// Returning true swallows the key press, so the line edit never gets a character that accepts_key
// refuses for the text it holds now. Keys that produce no text, such as the arrows, have size 0
// and pass unchecked.
bool frmADD_OVERLAY::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == txtNAME || watched == txtDESCR)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    auto* box = static_cast<QLineEdit*>(watched);
    if (typed.size() == 1 && !AddOverlayDialog::accepts_key(box->text(), typed.front())) return true;
  }
  // The release is used, not the press: by then the tree has moved its current item, so the key
  // passed on is that of the newly reached node.
  if (event->type() == QEvent::KeyRelease && watched == TreeView1) {
    if (QTreeWidgetItem* item = TreeView1->currentItem())
      dialog_->TreeView1_KeyUp(item->data(0, kTreeKeyRole).toString());
  }
  return QDialog::eventFilter(watched, event);
}

// Fills the tree from the dialog and selects the dialog's node again. A node key that is missing
// from items_ gives nullptr, and the current item is then not set.
void frmADD_OVERLAY::refresh_tree() {
  const QSignalBlocker blocker(TreeView1);
  fill_tree_widget(TreeView1, dialog_->tree(), items_);
  if (QTreeWidgetItem* item = items_.value(dialog_->selected_node(), nullptr)) TreeView1->setCurrentItem(item);
}

void frmADD_OVERLAY::refresh() {
  const TemplatePreview& p = dialog_->preview();
  show_picture(pictPREVIEWT, p.picture, p.rect);
  txtTEMPLPROPERTIES->setText(p.properties);
  txtTEMPLDESCR->setPlainText(p.description);
  // The box is written only when the dialog holds another name, so an ordinary refresh does not
  // move the caret. The blocker keeps textChanged from sending the dialog its own name back
  // through txtNAME_Change.
  if (txtNAME->text() != dialog_->name()) {
    const QSignalBlocker blocker(txtNAME);
    txtNAME->setText(dialog_->name());
    // A proposed name is replaced by what the operator types, not added to.
    if (!txtNAME->text().isEmpty()) {
      txtNAME->setFocus(Qt::OtherFocusReason);
      txtNAME->selectAll();
    }
  }
  txtINFO->setText(dialog_->info());
  cmdOK->setEnabled(dialog_->ok_enabled());
}

// Accepts only when an overlay was made, so the result of exec() tells creation from cancelling.
// The qualified QDialog::reject goes past the override above, whose cancel handler is meant for
// closing by the operator.
void frmADD_OVERLAY::end_if_closed() {
  if (!dialog_->closed()) return;
  if (dialog_->overlay_created()) {
    QDialog::accept();
  } else {
    QDialog::reject();
  }
}

}  // namespace templates
