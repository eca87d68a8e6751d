/*
 * Runs a modal dialog that moves machines between two lists, then carries the result into the
 * workspace. Each list entry holds its machine number; a button or a double-click passes that
 * number to BindLists, and both widgets are then filled again from it. The dialog has only a const
 * view of the workspace: OK keeps the result in binding_, and bind_current_overlay copies it out,
 * changes BoundMachines through the owner and then saves, in that order.
 */
#include "setup/mainwindow/widgets/frm_bind_overlay.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "setup/forms/widgets/form_controls.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace mainwindow {

using forms::kTwipsPerPixel;
using forms::make_button;
using forms::make_label;
using forms::place;

namespace {

QListWidget* list(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* l = new QListWidget(parent);
  l->setObjectName(QString::fromLatin1(name));
  place(l, left, top, width, height);
  return l;
}

void fill_list(QListWidget* list, const QVector<BindEntry>& entries) {
  list->clear();
  for (const BindEntry& e : entries) {
    // Giving the list as parent appends the item and makes the list its owner, so a later clear()
    // deletes it.
    auto* item = new QListWidgetItem(e.text, list);
    item->setData(Qt::UserRole, e.machine);
  }
  // Current row and selection are separate in Qt; both are dropped so that selected_machine gives
  // 0 after a refill.
  list->setCurrentRow(-1);
  list->clearSelection();
}

// Gives 0 when there is no current entry or the current one is not selected; callers take a number
// below 1 as nothing to do.
int32_t selected_machine(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

}  // namespace

frmBIND_OVERLAY::frmBIND_OVERLAY(QWidget* parent, const workspace::Workspace& ws) : QDialog(parent), ws_(ws) {
  setObjectName(QStringLiteral("frmBIND_OVERLAY"));
  setWindowTitle(QStringLiteral("Bind Overlay to ZEB devices"));
  setModal(true);
  setFixedSize(9120 / kTwipsPerPixel, 5520 / kTwipsPerPixel);

  labMACHINES = make_label(this, "labMACHINES", QStringLiteral("Available ZEB devices:"), 180, 120, 3600, 300);
  lstMACHINES = list(this, "lstMACHINES", 180, 450, 3600, 3300);
  cmdBIND = make_button(this, "cmdBIND", QStringLiteral("Bind ->"), 3900, 1380, 1320, 450);
  cmdUNBIND = make_button(this, "cmdUNBIND", QStringLiteral("<- Unbind"), 3900, 1980, 1320, 450);
  labBOUND = make_label(this, "labBOUND", QStringLiteral("Overlay is bound to:"), 5340, 120, 3600, 300);
  lstBOUND = list(this, "lstBOUND", 5340, 450, 3600, 3300);
  txtMACHINE = make_label(this, "txtMACHINE", QString(), 180, 3900, 5400, 1200);
  cmdOK = make_button(this, "cmdOK", QStringLiteral("OK"), 6180, 4860, 1320, 450);
  cmdCANCEL = make_button(this, "cmdCANCEL", QStringLiteral("Cancel"), 7620, 4860, 1320, 450);

  connect(lstMACHINES, &QListWidget::itemClicked, this, [this] { lstMACHINES_Click(); });
  connect(lstBOUND, &QListWidget::itemClicked, this, [this] { lstBOUND_Click(); });
  connect(lstMACHINES, &QListWidget::itemDoubleClicked, this, [this] { cmdBIND_Click(); });
  connect(lstBOUND, &QListWidget::itemDoubleClicked, this, [this] { cmdUNBIND_Click(); });
  connect(cmdBIND, &QPushButton::clicked, this, [this] { cmdBIND_Click(); });
  connect(cmdUNBIND, &QPushButton::clicked, this, [this] { cmdUNBIND_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCANCEL, &QPushButton::clicked, this, [this] { cmdCANCEL_Click(); });

  // Comes last because it fills the lists and disables the buttons made above.
  Form_Load();
}

void frmBIND_OVERLAY::Form_Load() {
  workspace::translate_form(ws_.language, this);
  lists_.load(ws_.machines);
  fill_bind_lists();
}

void frmBIND_OVERLAY::fill_bind_lists() {
  lists_.fill();
  fill_list(lstMACHINES, lists_.available());
  fill_list(lstBOUND, lists_.bound());
  // Nothing is selected after a refill, so both buttons stay off until an entry is clicked.
  cmdBIND->setEnabled(false);
  cmdUNBIND->setEnabled(false);
}

void frmBIND_OVERLAY::show_machine_info(int32_t machine) { txtMACHINE->setText(machine_info_text(ws_, machine)); }

void frmBIND_OVERLAY::lstMACHINES_Click() { entry_selected(lstMACHINES, lstBOUND, true); }

void frmBIND_OVERLAY::lstBOUND_Click() { entry_selected(lstBOUND, lstMACHINES, false); }

// A click in lstMACHINES comes with available = true, which enables cmdBIND and disables
// cmdUNBIND; a click in lstBOUND does the reverse.
void frmBIND_OVERLAY::entry_selected(QListWidget* list, QListWidget* other, bool available) {
  const int32_t machine = selected_machine(list);
  if (machine < 1) return;
  show_machine_info(machine);
  other->clearSelection();
  other->setCurrentRow(-1);
  cmdBIND->setEnabled(available);
  cmdUNBIND->setEnabled(!available);
}

void frmBIND_OVERLAY::cmdBIND_Click() {
  const int32_t machine = selected_machine(lstMACHINES);
  if (machine < 1) return;
  lists_.bind(machine);
  fill_bind_lists();
}

void frmBIND_OVERLAY::cmdUNBIND_Click() {
  const int32_t machine = selected_machine(lstBOUND);
  if (machine < 1) return;
  lists_.unbind(machine);
  fill_bind_lists();
}

void frmBIND_OVERLAY::cmdOK_Click() {
  binding_ = lists_.ok();
  QDialog::accept();
}

void frmBIND_OVERLAY::cmdCANCEL_Click() {
  binding_.reset();
  // The qualified name matters: a plain reject() is the override below, which would call back into
  // this method without end.
  QDialog::reject();
}

// Escape and the close box reach a QDialog through reject(), so they take the same path as the
// Cancel button.
void frmBIND_OVERLAY::reject() { cmdCANCEL_Click(); }

bool bind_current_overlay(QWidget* parent, workspace::StateOwner& owner, MainWindowOwner& main) {
  // Held as a copy, since the state itself changes below and the old list is needed if the save
  // fails.
  const common::LongList before = owner.state().machines.BoundMachines;
  std::optional<common::LongList> binding;
  {
    frmBIND_OVERLAY dialog(parent, owner.state());
    dialog.exec();
    // Copied out because the dialog and its binding_ end with this block.
    binding = dialog.binding();
  }
  if (binding)
    owner.change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.BoundMachines = *binding; });
  // A binding that could not be written is said and not taken: the overlay
  // keeps the binding it had, as its file does (as a controller's ZEB-BIND).
  if (!workspace::save_bind_ini(owner.state())) {
    owner.change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.BoundMachines = before; });
    workspace::report_unwritten_files(owner, {workspace::bind_ini_path(owner.state().overlay)});
  }
  // In scheduling mode the main window's clock tick sees this flag, shows the event overlays again
  // and clears it.
  main.change(MainWindowAspect::kFlags, [](MainWindowState& m) { m.BindingsChanged = true; });
  // Tells of OK alone, so it is also true when the save failed and the old list was put back.
  return binding.has_value();
}

}  // namespace mainwindow
