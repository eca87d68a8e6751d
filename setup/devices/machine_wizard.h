#pragma once
// The machine wizard (frmMACHINE_WIZARD) as logic: its pages, the step graph
// and the page entry actions, over the logic of each page. All changes go
// straight into KXmachs; the caller saves the table when the wizard has
// closed.
//
// The window shows form() after every changed(), and calls the handlers
// through handle(), which counts the handlers running: a wait inside one
// lets the message loop run, so "Close Wizard" can come while a scan, a test
// or an address change waits on a device. request_close() then ends that wait
// and answers false; closeReady() follows once the handler has returned.

#include <QObject>

#include <memory>
#include <utility>

#include "setup/devices/device_connection.h"
#include "setup/devices/devices_state.h"
#include "setup/devices/wizard_state.h"
#include "setup/forms/dialogs.h"

namespace workspace {
class StateOwner;
}

namespace devices {

class MachineList;
class ScanRangePage;
class NetworkScan;
class ManualPath;
class DeviceTest;
class DeviceNaming;

class MachineWizard : public QObject, public WizardSteps {
  Q_OBJECT

 public:
  // Works on the state of `owner`; the window is `view`; the input box of
  // the machine list comes from `dialogs`.
  MachineWizard(workspace::StateOwner& owner, DevicesOwner& devices, WizardView& view, forms::Dialogs& dialogs,
                QObject* parent = nullptr);
  ~MachineWizard() override;

  WizardState& state() { return state_; }
  WizardForm& form() { return state_.form; }
  DeviceConnection& link() { return link_; }
  MachineList& machines() { return *machines_; }
  ScanRangePage& range() { return *range_; }
  NetworkScan& scan() { return *scan_; }
  ManualPath& manual() { return *manual_; }
  DeviceTest& test() { return *test_; }
  DeviceNaming& naming() { return *naming_; }

  // Form_Load: the catalogue, the fields of every page, step 1.
  void load();
  // Shows the page of a step and runs its entry action.
  void show_wizard_step(WizardStep step) override;

  // Buttons whose only action is a page change.
  void cmdADD_NEW_MACHINE_Click() { show_wizard_step(WizardStep::kSelectAdd); }
  void cmdBACK_ADD_Click() { show_wizard_step(WizardStep::kMachines); }
  void cmdBACK1_Click() { show_wizard_step(WizardStep::kSelectAdd); }
  void cmdBACK0_Click() { show_wizard_step(WizardStep::kType); }
  void cmdBACK2_Click() { show_wizard_step(WizardStep::kMethod); }
  void cmdBACK3_Click() { show_wizard_step(WizardStep::kDefaultAddress); }
  void cmdNEXT4_Click() { show_wizard_step(WizardStep::kHighPart); }
  void cmdBACK4_Click() { show_wizard_step(WizardStep::kDipAddress); }
  void cmdBACK5_Click() { show_wizard_step(WizardStep::kDipAddress); }
  void cmdBACK20_Click() { show_wizard_step(WizardStep::kSelectAdd); }
  void cmdNEXT20_Click() { show_wizard_step(WizardStep::kScan); }
  void cmdBACK21_Click();

  // Runs a handler of the window; announces the change when it has returned.
  template <typename Handler>
  void handle(Handler&& handler) {
    ++depth_;
    std::forward<Handler>(handler)();
    finished();
  }
  bool busy() const { return depth_ > 0; }

  // True when the window may close now; otherwise the running operation is
  // ended and closeReady() follows when it has returned.
  bool request_close();

 signals:
  void changed();
  void closeReady();

 private:
  void finished();

  workspace::StateOwner& owner_;
  DevicesOwner& devices_;
  WizardState state_;
  DeviceConnection link_;
  std::unique_ptr<MachineList> machines_;
  std::unique_ptr<ScanRangePage> range_;
  std::unique_ptr<NetworkScan> scan_;
  std::unique_ptr<ManualPath> manual_;
  std::unique_ptr<DeviceNaming> naming_;
  std::unique_ptr<DeviceTest> test_;
  int depth_ = 0;
};

// The frame of a step's page; "" for a step that names no page.
QString step_frame(WizardStep step);
// True when the page of `step` is the one shown.
bool page_shown(const WizardForm& form, WizardStep step);

}  // namespace devices
