#pragma once
// The device windows of the main window: the machine wizard behind "Manage
// Machines..." and the "/m:" machine-list run, and the device settings
// window for the parts that replay settings onto a machine.

namespace mainwindow {

class frmMAIN;

// Puts the machine wizard and the settings window in place of the hosted
// parts' showMachineWizard and openSetupMachine.
void install_devices_part(frmMAIN& window);

}  // namespace mainwindow
