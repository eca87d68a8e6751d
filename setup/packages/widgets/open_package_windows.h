#pragma once
// The one way into the package side's windows for the main window. Each
// shows its window modally; while it is open the app state is "user is
// active", so the external controller changes none of the tables it works
// on. Each works on the state of `owner`. Without services, each window has
// its own (the pickers over it); a test gives its fake.

#include "setup/packages/package_services.h"
#include "setup/packages/packages_state.h"

class QWidget;

namespace workspace {
class StateOwner;
}

namespace packages {

// The export and import wizard. True when an import was started while it
// was open (the caller then refills its workspace tree). The main window's
// current overlay, template and event table are left as they were. The
// wizard's selection and its workers' states are the package side's
// `packages`.
bool open_export_import_wizard(QWidget* parent, workspace::StateOwner& owner, PackagesOwner& packages);
bool open_export_import_wizard(QWidget* parent, workspace::StateOwner& owner, PackagesOwner& packages,
                               PackageServices& services);

// "Export for USB Drive": the current overlay's bank files for every bound
// output. It closes by itself when no machine is bound.
void open_export_usb(QWidget* parent, workspace::StateOwner& owner);
void open_export_usb(QWidget* parent, workspace::StateOwner& owner, PackageServices& services);

// The automatic-import settings; every change applies at once.
void open_import_auto_settings(QWidget* parent, workspace::StateOwner& owner);
void open_import_auto_settings(QWidget* parent, workspace::StateOwner& owner, PackageServices& services);

}  // namespace packages
