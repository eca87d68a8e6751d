#pragma once
// The machine wizard's test page (step 9): connects to the address under
// test, reads the device's identity, network and video settings one request
// after another, shows them, tells whether the model matches the type chosen
// and leaves the values the device settings window needs in DeviceReadout.

#include <QString>

#include "setup/devices/devices_state.h"
#include "setup/devices/wizard_state.h"

namespace workspace {
class StateOwner;
struct DeviceReadout;
}  // namespace workspace

namespace devices {

class DeviceNaming;

class DeviceTest {
 public:
  DeviceTest(workspace::StateOwner& owner, DevicesOwner& devices, WizardState& w, DeviceNaming& naming)
      : owner_(owner), devices_(devices), state_(w), naming_(naming) {}

  // Entry of step 9 (also the start of every test).
  void show_test_step();
  // "&Do test!".
  void cmdTEST_Click();
  // The requests of a test over the open connection; what the device tells
  // goes into `r`.
  void query_machine_info(devices::DeviceReadout& r);
  // "Configure...": the device settings window, then the test again.
  void cmdCONFIGURE_Click();
  void cmdNEXT6_Click();
  void cmdBACK6_Click();

  bool running() const { return running_; }

 private:
  // One request: the value after the prefix; false when no reply came.
  bool ask(const QString& command, const QString& prefix, QString& value);
  QString read_input_mode(bool& note, bool& stop);
  QString read_displays(int outputs, bool& note);
  QString read_settings(int type, bool& note, devices::DeviceReadout& r);
  QString read_output_modes(int outputs, bool& note, devices::DeviceReadout& r);

  workspace::StateOwner& owner_;
  DevicesOwner& devices_;
  WizardState& state_;
  DeviceNaming& naming_;
  bool running_ = false;
};

}  // namespace devices
