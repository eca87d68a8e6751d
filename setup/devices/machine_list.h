#pragma once
// The machine wizard's first page: the machine table grouped back into
// devices (one record per output there), the details of the selected device,
// commenting an output, the sync group, deleting a device with all its
// outputs and going to its connection test.

#include <QString>

#include "setup/devices/devices_state.h"
#include "setup/devices/machine_types.h"
#include "setup/devices/wizard_state.h"
#include "setup/forms/dialogs.h"

namespace workspace {
class StateOwner;
}

namespace devices {

class MachineList {
 public:
  MachineList(workspace::StateOwner& owner, DevicesOwner& devices, WizardState& w, forms::Dialogs& dialogs)
      : owner_(owner), devices_(devices), state_(w), dialogs_(dialogs) {}

  // Rebuilds device_list and lstMACHINES from KXmachs (entry of step 1).
  void fill_machine_list();
  // The operator selected line `line` of lstMACHINES (-1: none).
  void lstMACHINES_Click(int line);
  void cmdSYNC_GROUP_Click();
  // Comments the output selected in lstOUT_NAMES through the input box.
  void cmdCHANGE_OUT_NAME0_Click();
  // Deletes the selected device after the questions.
  void cmdMACHINE_DEL_Click();
  void cmdTEST_CONNECTION0_Click();

  // The first output's name, "..." + the last output's number when there
  // are several, " - " + the type's name (the already-installed entries of
  // the scan).
  QString device_display_name(int d) const;

 private:
  DeviceEntry& selected();
  void show_device(int d);
  int outputs_of(const DeviceEntry& e) const;
  QString output_names(const DeviceEntry& e, const QString& between, bool lastInFull) const;

  bool ask_ok_cancel(const QString& text, const QString& title) const;

  workspace::StateOwner& owner_;
  DevicesOwner& devices_;
  WizardState& state_;
  forms::Dialogs& dialogs_;
};

// The type in `types` of a stored machine record: by its Group, else by its type key;
// 1 when none matches.
int type_of_record(const MachineTypes& types, const QString& group, const QString& typeKey);

// The address part of a record's "IP Settings" (trimmed, before ":"), the
// devices' port where the record gives none.
QString record_address(const QString& ipSettings, int32_t devicePort);

// A two-digit output number ("01", "16").
QString two_digits(int n);

}  // namespace devices
