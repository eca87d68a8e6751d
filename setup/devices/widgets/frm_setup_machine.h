#pragma once
// The device settings window ("Set up"): the input HDCP, EDID, output mode
// and output stacking frames, the log and the result labels; thin over
// SetupMachine, whose form it shows and whose handlers its controls call.
// With QuilloBatch set the window replays the recorded settings on its own
// and closes.

#include <functional>
#include <memory>

#include "setup/devices/setup_machine.h"
#include "setup/devices/widgets/control_binding.h"
#include "setup/devices/widgets/device_window.h"

class QGroupBox;

namespace devices {

class frmSETUP_MACHINE : public DeviceWindow {
 public:
  // Builds the controls and runs the window's load (Timer1 starts), on the
  // state of `owner` and the device side's `devices`; questions go to
  // `boxes`.
  frmSETUP_MACHINE(QWidget* parent, workspace::StateOwner& owner, DevicesOwner& devices,
                   workspace::MessageBoxes& boxes);
  ~frmSETUP_MACHINE() override;

  SetupMachine& setup() { return *setup_; }
  const ControlBinding<SetupMachineForm>& binding() const { return *binding_; }

 protected:
  // Escape and the close box close it once no command waits.
  bool request_close() override;
  // Accepted when the logic closes confirmed.
  int close_result() const override;

 private:
  QGroupBox* build_hdcp_frame();
  QGroupBox* build_edid_frame();
  QGroupBox* build_output_frame();
  QGroupBox* build_stacking_frame();
  void wire();
  void run(const std::function<void()>& handler);
  void click(const char* name, const std::function<void()>& handler);
  void on_list(const char* name, const std::function<void(int)>& handler);
  void refresh();
  // Done, the end of a replay, or a close that waited for a command.
  void finish();

  std::unique_ptr<SetupMachine> setup_;
  std::unique_ptr<ControlBinding<SetupMachineForm>> binding_;
};

// frmSETUP_MACHINE shown modally over `parent`; true when it closed
// confirmed, false after a replay that failed or was broken off.
bool open_setup_machine(QWidget* parent, workspace::StateOwner& owner, DevicesOwner& devices,
                        workspace::MessageBoxes& boxes);

}  // namespace devices
