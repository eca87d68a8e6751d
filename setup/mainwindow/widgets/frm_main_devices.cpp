// The machine wizard and the device settings window, opened modally over the
// main window. The wizard works on KXmachs itself; "Manage Machines..."
// writes the list when it has closed, reads it back and reads the open
// overlay's bindings again, since records may have been renamed, removed or
// added while it was open, and shows that overlay with them.

#include "setup/devices/online_link.h"
#include "setup/devices/widgets/frm_machine_wizard.h"
#include "setup/devices/widgets/frm_setup_machine.h"
#include "setup/mainwindow/field_editor.h"
#include "setup/forms/reentry.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/templates/user_active.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace mainwindow {

namespace {

void show_machine_wizard_over(QWidget* parent, workspace::StateOwner& owner) {
  WidgetDialogs dialogs(parent, owner.state());
  devices::frmMACHINE_WIZARD wizard(parent, owner, dialogs);
  dialogs.open_over(&wizard);
  wizard.exec();
}

bool open_setup_machine_over(QWidget* parent, workspace::StateOwner& owner) {
  const templates::UserActiveScope active(owner);
  return devices::open_setup_machine(parent, owner, owner.services());
}

}  // namespace

void frmMAIN::cmdMANAG_MACH_Click() {
  ReentryGuard guard(dialogBusy_);
  if (!guard) return;
  {
    // The external controller sees the operator at work while the wizard
    // is open; a scheduling run keeps its own state.
    const templates::UserActiveScope active(owner_);
    parts_.devices->show_machine_wizard();
  }
  // A list that could not be written is said and stays as the wizard left
  // it. Both reads announce the changed machines.
  if (workspace::save_machines_ini(owner_.state())) {
    workspace::restore_machines_ini(owner_);
  } else {
    workspace::report_unwritten_files(owner_, {workspace::machines_ini_path(owner_.state().settings)});
  }
  if (owner_.state().overlay.OverlayFolder.isEmpty()) return;
  workspace::restore_bind_ini(owner_);
  // The open overlay stays open; its panels show the bindings and load
  // results as they read now.
  if (!field_editor().overlay_open()) return;
  workspace::restore_pellam_results(owner_);
  show_overlay_properties();
}

DevicesPart::DevicesPart(frmMAIN& window) : QObject(&window), w_(window) { setObjectName(QStringLiteral("DevicesPart")); }

void DevicesPart::start_online_link() { w_.online_link().start_online_link(); }
void DevicesPart::stop_online_link() { w_.online_link().stop_online_link(); }
void DevicesPart::show_machine_wizard() { show_machine_wizard_over(&w_, w_.state_owner()); }
bool DevicesPart::open_setup_machine() { return open_setup_machine_over(&w_, w_.state_owner()); }

DevicesPart* devices_part(frmMAIN& window) {
  return window.findChild<DevicesPart*>(QStringLiteral("DevicesPart"), Qt::FindDirectChildrenOnly);
}

}  // namespace mainwindow
