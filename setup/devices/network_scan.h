#pragma once
// The network scan of the machine wizard (its page 21): every address of the
// range on the device port, the model, DHCP and network name of each device
// that answers, the found list with its ticks, and adding the ticked devices
// with one machine record per output.

#include <QString>

#include "setup/devices/devices_state.h"
#include "setup/devices/wizard_state.h"

namespace workspace {
class StateOwner;
struct Workspace;
}  // namespace workspace

namespace devices {

class MachineList;

class NetworkScan {
 public:
  NetworkScan(workspace::StateOwner& owner, DevicesOwner& devices, WizardState& w, MachineList& machines)
      : owner_(owner), devices_(devices), state_(w), machines_(machines) {}

  // Entry of step 21: scans the range of the method page (txtLOOKUP1,
  // chkLOOKUP2, txtLOOKUP2) fast or slow (selLAN_SLOW). Returns when the
  // scan has ended; the message loop runs meanwhile.
  void scan_machines();
  bool running() const { return running_; }
  // "Stop scanning": no further address is tried; the check of the
  // address in progress goes to its end (and lists what it finds).
  void cmdSTOP_SCAN_Click();
  // The operator ticked or unticked a line of the found list.
  void lstFOUND_Click(int line, bool ticked);
  void enable_add_found();
  // "ADD THE CHECKED MACHINES >".
  void add_found_devices();

 private:
  // Checks one address; false when the scan is to end (stopped).
  bool check_address(const QString& ip);
  void list_device(const QString& ip, int type, const QString& model, int dhcp, const QString& name);
  int installed_at(const QString& address) const;
  QString free_name(const QString& base, const QStringList& taken) const;
  void add_device(workspace::Workspace& ws, const FoundDevice& f, QStringList& taken) const;

  workspace::StateOwner& owner_;
  DevicesOwner& devices_;
  WizardState& state_;
  MachineList& machines_;
  bool running_ = false;
};

// True when ZEB-Setup's own external-control server listens on the device
// port of this computer's address `ip`: the scan leaves such an address out
// so that it never drops the operator's controller.
bool own_control_endpoint(const workspace::Workspace& ws, const QString& ip);

// Connect tries of the scan for a fast and a slow network.
inline constexpr int kScanTriesFast = 2;
inline constexpr int kScanTriesSlow = 20;
// Each reply wait of the scan, in seconds.
inline constexpr int kScanReplySeconds = 1;

}  // namespace devices
