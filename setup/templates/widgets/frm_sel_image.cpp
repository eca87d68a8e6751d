/*
 * Lets the operator pick one of the template's graphics as the preview, or import another file,
 * over an ImageSelectionDialog that holds the choice. The constructor loads the dialog and fills
 * the icon list once from its items. A click only reports the entry, while the buttons and a
 * double click go through run, which ends the window when the dialog has closed.
 */
#include "setup/templates/widgets/frm_sel_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/widgets/wizard_widgets.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace templates {

using forms::make_button;
using forms::make_label;

frmSEL_IMAGE::frmSEL_IMAGE(QWidget* parent, workspace::StateOwner& owner, WizardServices& services,
                           const common::List<TemplateGraphic>& graphics)
    : QDialog(parent), dialog_(owner, services, graphics) {
  setObjectName(QStringLiteral("frmSEL_IMAGE"));
  setWindowTitle(QStringLiteral("Select a graphic for preview"));
  setModal(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(520, 360);

  lstGRAPHIC = new QListWidget(this);
  lstGRAPHIC->setObjectName(QStringLiteral("lstGRAPHIC"));
  lstGRAPHIC->setViewMode(QListView::IconMode);
  lstGRAPHIC->setIconSize(QSize(48, 48));
  lstGRAPHIC->setGridSize(QSize(120, 84));
  lstGRAPHIC->setResizeMode(QListView::Adjust);
  // Icon mode lets entries be dragged by default; Static keeps them in their places.
  lstGRAPHIC->setMovement(QListView::Static);
  lstGRAPHIC->setWordWrap(true);
  lstGRAPHIC->setEditTriggers(QAbstractItemView::NoEditTriggers);
  labWARNING = make_label(this, "labWARNING",
                          QStringLiteral("No graphic file found in your template. Please add some file at the previous "
                                         "steps, or click Import to use any other file."));
  cmdOK = make_button(this, "cmdOK", QStringLiteral("OK"), QStringLiteral("Use file selected in the list."));
  cmdCANCEL = make_button(this, "cmdCANCEL", QStringLiteral("Cancel"), QString());
  cmdIMPORT = make_button(this, "cmdIMPORT", QStringLiteral("Import..."),
                          QStringLiteral("Take preview image from any graphic file (PSD, PNG, JPG, GIF, etc.)"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdIMPORT);
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCANCEL);
  auto* column = new QVBoxLayout(this);
  column->addWidget(lstGRAPHIC, 1);
  column->addWidget(labWARNING);
  column->addLayout(buttons);

  connect(cmdOK, &QPushButton::clicked, this, [this] { run(&ImageSelectionDialog::cmdOK_Click); });
  connect(cmdCANCEL, &QPushButton::clicked, this, [this] { run(&ImageSelectionDialog::cmdCANCEL_Click); });
  connect(cmdIMPORT, &QPushButton::clicked, this, [this] { run(&ImageSelectionDialog::cmdIMPORT_Click); });
  // The dialog counts entries from 1 and the list widget from 0: a click on the first entry, row
  // 0, is passed as 1.
  connect(lstGRAPHIC, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { dialog_.lstGRAPHIC_Click(lstGRAPHIC->row(item) + 1); });
  // The first click of a double click has already sent itemClicked, so the entry is known to the
  // dialog and the item is not needed here.
  connect(lstGRAPHIC, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem*) { run(&ImageSelectionDialog::lstGRAPHIC_DblClick); });

  // Form_Load.
  workspace::translate_form(owner.state().language, this);
  dialog_.Form_Load();
  // Making an entry with the list as its parent appends it and gives the list its ownership. The
  // entries keep the order of items(), on which the row + 1 of the click handler relies.
  for (const SelectionItem& item : dialog_.items()) {
    auto* entry = new QListWidgetItem(graphic_kind_icon(item.kind), item.text, lstGRAPHIC);
    entry->setData(Qt::UserRole, item.key);
  }
  // Exactly one of the two is visible: the warning takes the place of the list.
  labWARNING->setVisible(dialog_.warning_visible());
  lstGRAPHIC->setVisible(!dialog_.warning_visible());
}

// Ends the window only if the handler closed the dialog, so a handler that leaves it open returns
// the operator to the list. Accepted is used for Cancel too.
void frmSEL_IMAGE::run(void (ImageSelectionDialog::*handler)()) {
  (dialog_.*handler)();
  if (dialog_.closed()) QDialog::done(QDialog::Accepted);
}

void frmSEL_IMAGE::reject() { run(&ImageSelectionDialog::cmdCANCEL_Click); }

// The caller learns the outcome from result(), since the return code of exec() does not tell OK
// from Cancel.
std::optional<ImageSelection> open_sel_image(QWidget* parent, workspace::StateOwner& owner, WizardServices& services,
                                             const common::List<TemplateGraphic>& graphics) {
  frmSEL_IMAGE dialog(parent, owner, services, graphics);
  dialog.exec();
  return dialog.dialog().result();
}

}  // namespace templates
