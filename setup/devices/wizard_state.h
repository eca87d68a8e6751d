#pragma once
// The machine wizard's own state, shared by the logic of its pages: where
// the operator is, the devices of the machine list and of the last scan, the
// address being worked on, the form the window shows and the wizard's device
// connection.

#include <QString>

#include <cstdint>

#include "common/lists.h"
#include "setup/devices/address_entry.h"
#include "setup/devices/device_connection.h"
#include "setup/devices/wizard_form.h"

namespace devices {

// The wizard's pages (show_wizard_step); a page's heading and prompt carry
// its number as their index.
enum class WizardStep : int32_t {
  kNone = 0,  // before the wizard is loaded
  kMachines = 1,
  kSelectAdd = 2,
  kType = 3,
  kDipAddress = 4,
  kMethod = 5,
  kDefaultAddress = 6,
  kHighPrepare = 7,
  kHighPart = 8,
  kTest = 9,
  kFinish = 10,
  kScanPrepare = 20,
  kScan = 21,
};

// The number of a step where it indexes the pages' headings and prompts.
inline int32_t step_index(WizardStep step) { return static_cast<int32_t>(step); }

// test_origin: how the test page was reached.
enum class TestOrigin : int32_t {
  kManualPath = 0,  // default address, DIP or address change
  kKnownAddress = 1,
  kMachineList = 255,
};

// query_outcome of the device test.
enum class QueryOutcome : int32_t {
  kComplete = 0,
  kSettingUnread = -1,
  kUnknownModel = 1,
};

// One device of the machine list: its outputs grouped back together.
struct DeviceEntry {
  QString name;  // the outputs' names without their last two characters
  int32_t type_index = 1;
  common::StringList comments;
  common::LongList outputs;  // indexes into KXmachs
  QString address;
  QString group;
  int32_t sync_group = 0;
};

// A device the scan found.
struct FoundDevice {
  int32_t type_index = 0;
  QString model;  // upper case
  int32_t dhcp = 0;
  QString address;  // the network name with DHCP, else the scanned address
};

// What the wizard's window does for the logic of its pages.
class WizardView {
 public:
  virtual ~WizardView() = default;
  // Shows the form now (before the message loop runs during a long operation).
  virtual void show_form() = 0;
  // Opens the device settings window modally for DeviceReadout.
  virtual void open_setup_machine() = 0;
};

// The wizard as the logic of its pages sees it.
class WizardSteps {
 public:
  virtual ~WizardSteps() = default;
  // Shows the page of a step and runs its entry action.
  virtual void show_wizard_step(WizardStep step) = 0;
};

struct WizardState {
  WizardStep current_step = WizardStep::kNone;
  int32_t selected_position = 0;
  int32_t selected_type = 0;
  TestOrigin test_origin = TestOrigin::kManualPath;
  QueryOutcome query_outcome = QueryOutcome::kComplete;
  AddressParts address_parts{};
  common::List<DeviceEntry> device_list;
  common::List<FoundDevice> found_list;
  bool stop_requested = false;
  bool dip_updating = false;
  bool closing = false;  // the window is going: no new device operation starts
  QString logical_name;

  WizardForm form;
  DeviceConnection* link = nullptr;  // Winsock1 of the wizard
  WizardView* view = nullptr;        // the wizard's window
  WizardSteps* steps = nullptr;      // the wizard: its pages
};

}  // namespace devices
