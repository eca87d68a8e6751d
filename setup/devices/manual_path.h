#pragma once
// The machine wizard's manual path (steps 3 to 8): the device type, a known
// address or the factory state, the last address byte on the DIP switches,
// and changing the first three bytes over the network with "#NET-IP".

#include <QRect>
#include <QSize>
#include <QString>

#include "setup/devices/devices_state.h"
#include "setup/devices/wizard_state.h"

namespace workspace {
class StateOwner;
}

namespace devices {

class ManualPath {
 public:
  ManualPath(workspace::StateOwner& owner, DevicesOwner& devices, WizardState& w)
      : owner_(owner), devices_(devices), state_(w) {}

  // The fields as the window's load leaves them; the type list from the
  // catalogue.
  void load();

  // Step 3: the type.
  void lstTYPES_Click(int line);
  void cmdNEXT1_Click();
  // Step 5: from scratch (0) or a known address (1).
  void selSTEP0_Click(int index);
  void txtSTEP0_IP_Change(const QString& text);
  void cmdSTEP0_DEFAULT_Click();
  void cmdNEXT0_Click();
  // Step 6: the factory state.
  void cmdNEXT2_Click();
  // Entry of steps 4 and 6: back to the default device address.
  void cmdSETIPDEFAULT_Click();
  // Step 4: the DIP value.
  void scrSETIP_DIP_Change(int value);
  void txtSETIP_DIP_Change(const QString& text);
  bool check_dip_value();
  void cmdNEXT3_Click();
  // Step 8: the high part of the address and the change.
  void txtSETIPHIGH_Change(const QString& text);
  bool check_high_address();
  void cmdDEFAULTIPHIGH_Click();
  // Asks, then connects to the device at txtFROMIP, probes it and sends it
  // txtRESULTIP with "#NET-IP"; the test page follows. labSETUPBAD shows
  // instead when the device cannot be reached or does not answer the probe.
  void cmdNEXT5_Click();
  void show_default_address();

 private:
  void show_switches(int32_t value);

  bool ask_ok_cancel(const QString& text, const QString& title) const;

  workspace::StateOwner& owner_;
  DevicesOwner& devices_;
  WizardState& state_;
  bool changing_ = false;  // cmdNEXT5_Click runs
};

// The rectangle of a picture of the given size fitted into a box, keeping
// its proportions and centred along the side that has room to spare.
QRect fit_picture(const QSize& picture, const QRect& box);

// The connect tries of the address change and of the device test.
inline constexpr int kDeviceTries = 100;

}  // namespace devices
