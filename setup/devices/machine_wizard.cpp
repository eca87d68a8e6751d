/*
 * Switches the wizard between its pages and hands the work of each page to an object of its own.
 * These objects share one WizardState, and through its `steps` pointer they can ask for a page
 * change themselves. load() prepares the fields and shows the first step; after that
 * show_wizard_step makes one page visible and runs its entry action. Closing is held back while a
 * handler, a scan or a wait on the link is still active, and finished() completes it.
 */
#include "setup/devices/machine_wizard.h"

#include "platform/paths.h"
#include "setup/devices/device_naming.h"
#include "setup/devices/device_test.h"
#include "setup/devices/machine_list.h"
#include "setup/devices/machine_types.h"
#include "setup/devices/manual_path.h"
#include "setup/devices/network_scan.h"
#include "setup/devices/scan_range_page.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

struct Page {
  WizardStep step;
  const char* frame;
  ControlState WizardForm::*control;
};
// This table drives step_frame, page_shown and show_wizard_step alike. A step without a row here
// would hide every page when shown.
const Page kPages[] = {
    {WizardStep::kMachines, "frameMACHINES", &WizardForm::frameMACHINES},
    {WizardStep::kSelectAdd, "frameSELECT_ADD", &WizardForm::frameSELECT_ADD},
    {WizardStep::kType, "frameSELMACH", &WizardForm::frameSELMACH},
    {WizardStep::kDipAddress, "frameSETIP", &WizardForm::frameSETIP},
    {WizardStep::kMethod, "frameMANUAL_METHOD", &WizardForm::frameMANUAL_METHOD},
    {WizardStep::kDefaultAddress, "frameDEFAULTIP", &WizardForm::frameDEFAULTIP},
    {WizardStep::kHighPrepare, "frameSETIPHIGH1", &WizardForm::frameSETIPHIGH1},
    {WizardStep::kHighPart, "frameSETIPHIGH2", &WizardForm::frameSETIPHIGH2},
    {WizardStep::kTest, "frameTEST", &WizardForm::frameTEST},
    {WizardStep::kFinish, "frameFINISH", &WizardForm::frameFINISH},
    {WizardStep::kScanPrepare, "frameSCAN_PREPARE", &WizardForm::frameSCAN_PREPARE},
    {WizardStep::kScan, "frameSCAN", &WizardForm::frameSCAN},
};

}  // namespace

QString step_frame(WizardStep step) {
  for (const Page& p : kPages) {
    if (p.step == step) return QLatin1String(p.frame);
  }
  return QString();
}

bool page_shown(const WizardForm& form, WizardStep step) {
  for (const Page& p : kPages) {
    if (p.step == step) return (form.*p.control).visible;
  }
  return false;
}

// Members are built in the order of their declaration, so machines_ must stay before scan_ and
// naming_ before test_, which take references to them.
MachineWizard::MachineWizard(workspace::StateOwner& owner, DevicesOwner& devices, WizardView& view,
                             forms::Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      owner_(owner),
      devices_(devices),
      link_(this, ReplyRule::kWizardLines),
      machines_(std::make_unique<MachineList>(owner, devices, state_, dialogs)),
      range_(std::make_unique<ScanRangePage>(owner.state().settings, state_)),
      scan_(std::make_unique<NetworkScan>(owner, devices, state_, *machines_)),
      manual_(std::make_unique<ManualPath>(owner, devices, state_)),
      naming_(std::make_unique<DeviceNaming>(owner, devices, state_)),
      test_(std::make_unique<DeviceTest>(owner, devices, state_, *naming_)) {
  // These pointers are set after the page objects exist, so the constructors of those objects
  // cannot use them yet.
  state_.link = &link_;
  state_.view = &view;
  state_.steps = this;
}

// Defined here because the header only forward-declares the page classes, and unique_ptr needs the
// complete types to delete them.
MachineWizard::~MachineWizard() = default;

void MachineWizard::load() {
  const workspace::Workspace& ws = owner_.state();
  state_.selected_type = 0;
  // Cleared before the first step is shown; otherwise fill_machine_list would reopen the line of
  // an earlier selection.
  state_.selected_position = 0;
  const bool syncGroup = !ws.options.MachinesFileRun.isEmpty();
  for (ControlState* c : {&state_.form.labSYNC_GROUP, &state_.form.txtSYNC_GROUP, &state_.form.cmdSYNC_GROUP})
    c->visible = syncGroup;
  state_.form.imgLOGO.text =
      platform::join_path(ws.env.dataFolder,
                          ws.settings.Brand == 1 ? QStringLiteral("vero-ZA97.zar") : QStringLiteral("logo-T97.gif"));
  // The catalogue has to be read before kMachines is shown, since fill_machine_list looks up each
  // device's type in it.
  restore_KXmachs(owner_, devices_);
  manual_->load();
  range_->load();
  range_->check_scan_range();
  state_.form.txtAUTO.text = QStringLiteral("Scanning...");
  state_.form.cmdADD_FOUND.enabled = false;
  state_.form.cmdSTOP_SCAN.visible = false;
  show_wizard_step(WizardStep::kMachines);
  emit changed();
}

void MachineWizard::show_wizard_step(WizardStep step) {
  for (const Page& p : kPages) (state_.form.*p.control).visible = p.step == step;
  switch (step) {
    case WizardStep::kMachines: machines_->fill_machine_list(); break;
    case WizardStep::kDipAddress:
    case WizardStep::kDefaultAddress: manual_->cmdSETIPDEFAULT_Click(); break;
    case WizardStep::kTest: test_->show_test_step(); break;
    case WizardStep::kFinish: naming_->cmdSETRECOMMENDED_Click(); break;
    case WizardStep::kScanPrepare: range_->propose_pc_address(); break;
    case WizardStep::kScan:
      // The scan runs inside this call, and changed() is emitted only after the handler returns,
      // so the window is told to show the new page first.
      state_.view->show_form();
      scan_->scan_machines();
      break;
    default: break;
  }
  // Set after the entry action, which therefore still sees the previous step here.
  state_.current_step = step;
}

void MachineWizard::cmdBACK21_Click() {
  // The button does nothing while a scan runs, so the scan page stays in view.
  if (!scan_->running()) show_wizard_step(WizardStep::kSelectAdd);
}

bool MachineWizard::request_close() {
  if (depth_ == 0 && !scan_->running() && !link_.waiting()) {
    link_.close();
    return true;
  }
  // Both flags are set before the waits are ended, so the handler that resumes finds them and
  // finished() knows that a close is pending.
  state_.closing = true;
  state_.stop_requested = true;
  link_.abort_waits();
  return false;
}

void MachineWizard::finished() {
  // Handlers can nest when a wait lets the message loop run. With two running, the inner one only
  // lowers the count to 1; the link is closed and closeReady() sent when the outer one brings it
  // to 0.
  --depth_;
  emit changed();
  if (depth_ == 0 && state_.closing) {
    link_.close();
    emit closeReady();
  }
}

}  // namespace devices
