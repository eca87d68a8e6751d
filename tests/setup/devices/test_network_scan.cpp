// The network scan against simulated machines on 127.0.0.2 to 127.0.0.9:
// static and DHCP devices, a model missing from the catalogue, a machine
// that never answers, nothing listening, a device already installed; adding
// the ticked devices; stopping in the middle; the computer's own control
// port.

#include <QTimer>

#include "setup/devices/machine_list.h"
#include "setup/devices/network_scan.h"
#include "setup/devices/scan_range_page.h"
#include "tests/setup/devices/wizard_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace devices;
using devices_test::machine;
using devices_test::WizardTest;

class NetworkScanTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    // A DHCP address may change, so a device that tells its name is listed and stored under it,
    // here localhost.
    kxsim::MachineOptions dhcp = machine("127.0.0.4", "KX-200", 2);
    dhcp.profile.dhcp = 1;
    dhcp.profile.name = "localhost";
    kxsim::MachineOptions deaf = machine("127.0.0.6");
    deaf.faults.deaf = true;
    kxsim::MachineOptions nameless = machine("127.0.0.8", "kx-100", 1);
    nameless.profile.dhcp = 1;
    nameless.faults.noReply = {"NAME?"};
    start_sim({machine("127.0.0.2", "KX-400", 4), dhcp, machine("127.0.0.5", "KX-999"), deaf,
               machine("127.0.0.7", "KX-200", 2), nameless});
    // One record for each output of the machine at 127.0.0.7. The scan shows the two as one
    // device, HALL01...02.
    add_record("HALL01", "", ip_settings("127.0.0.7", 0), "KX-200_HALL_20170305070409");
    add_record("HALL02", "", ip_settings("127.0.0.7", 1), "KX-200_HALL_20170305070409");
    wizard->link().set_clock(devices_test::fast_clock(5));
    // Collects the text at each refresh, because the form holds just the latest one. A test that
    // sets view.shown anew gives up this record.
    view.shown = [this] { progress << form().txtCHEKING_IP.text; };
    wizard->load();
    range().txtLOOKUP1_Change("127.0.0.2");
    range().chkLOOKUP2_Click(true);
    range().txtLOOKUP2_Change("127.0.0.9");
    form().selLAN_FAST.checked = true;
    form().selLAN_SLOW.checked = false;
  }
  ScanRangePage& range() { return wizard->range(); }
  NetworkScan& scan() { return wizard->scan(); }
  const ListState& found() { return form().lstFOUND; }
  // Returns when the scan is over, so results can be checked on the next line. Events are still
  // handled meanwhile, which lets the timers of the stop and close tests fire.
  void run_scan() {
    wizard->cmdADD_NEW_MACHINE_Click();
    range().cmdNEXT_ADD_Click();
    wizard->handle([&] { wizard->cmdNEXT20_Click(); });
  }
  QString record(int i) {
    const workspace::KXmach& m = workspace::owner().state().machines.KXmachs[i];
    return QStringList{m.Machine, m.Comment, m.IPSettings, m.Group, m.TypeKey}.join('|');
  }
  QStringList progress;
};

TEST_F(NetworkScanTest, ListsExactlyTheRightDevicesAndAddsTheTickedOnes) {
  run_scan();
  EXPECT_EQ(state().current_step, WizardStep::kScan);
  EXPECT_EQ(found().lines,
            (QStringList{"127.0.0.2:  KX-400", "localhost - 127.0.0.4 (DHCP):  KX-200",
                         "<already installed> 127.0.0.7:  HALL01...02 - KX-200 two", "127.0.0.8:  KX-100"}));
  // New devices are numbered 1 to 3; the installed one carries 0.
  EXPECT_EQ(found().data, (QList<int>{1, 2, 0, 3}));
  EXPECT_EQ(found().ticked, (QList<bool>{true, true, false, true}));
  EXPECT_EQ(sim->connections("127.0.0.7"), 0);        // installed: not even connected to
  EXPECT_EQ(received("127.0.0.5", "#NET-DHCP?"), 0);  // not in the catalogue
  EXPECT_EQ(received("127.0.0.2", "#NAME?"), 0);      // static: no name asked
  EXPECT_EQ(form().txtAUTO.text, "Scanning is over. Check the devices to install");
  EXPECT_EQ(form().txtCHEKING_IP.text, "Checking the <already installed> devices will not be re-install them.");
  EXPECT_TRUE(form().cmdADD_FOUND.enabled && form().cmdBACK21.enabled && form().lstFOUND.enabled);
  EXPECT_FALSE(form().cmdSTOP_SCAN.visible);
  EXPECT_TRUE(progress.contains("Checking the IP address: 127.0.0.2 (0%)"));
  EXPECT_TRUE(progress.contains("Checking the IP address: 127.0.0.4 (29%)"));
  EXPECT_TRUE(progress.contains("Checking the IP address: 127.0.0.9 (100%)"));
  EXPECT_FALSE(wizard->link().is_connected());

  // Ticking the installed one does not enable adding; unticking the rest disables it.
  scan().lstFOUND_Click(0, false);
  scan().lstFOUND_Click(1, false);
  scan().lstFOUND_Click(3, false);
  scan().lstFOUND_Click(2, true);
  EXPECT_FALSE(form().cmdADD_FOUND.enabled);
  scan().lstFOUND_Click(0, true);
  scan().lstFOUND_Click(1, true);
  scan().lstFOUND_Click(3, true);
  // The installed device is still ticked at this point; adding has to leave it out and take its
  // tick away.
  wizard->handle([&] { scan().add_found_devices(); });
  EXPECT_FALSE(found().ticked.at(2));
  EXPECT_EQ(state().current_step, WizardStep::kMachines);
  const QString p = QString::number(port());
  // Two records from SetUp, then one per output of the added devices: four, two and one.
  ASSERT_EQ(workspace::owner().state().machines.KXmachs.count(), 2 + 4 + 2 + 1);
  // The name is the last part of the address in three digits and the output in two: 002 and 01.
  // The channel after TCP counts from 0, so out01 has channel 0 and out04 has channel 3.
  EXPECT_EQ(record(3), "00201|out01|127.0.0.2:" + p + " TCP 0|KX-400_002_20170305070409|KX-400");
  EXPECT_EQ(record(6), "00204|out04|127.0.0.2:" + p + " TCP 3|KX-400_002_20170305070409|KX-400");
  // The name localhost gives D and its last six letters, alhost, and also stands in place of the
  // IP address.
  EXPECT_EQ(record(7), "Dalhost01|out01|localhost:" + p + " TCP 0|KX-200_Dalhost_20170305070409|KX-200");
  EXPECT_EQ(record(9), "00801|out01|127.0.0.8:" + p + " TCP 0|KX-100_008_20170305070409|KX-100");
  EXPECT_EQ(form().lstMACHINES.lines,
            (QStringList{"HALL01 ... HALL02", "00201 ... 00204", "Dalhost01 ... Dalhost02", "00801"}));

  // Scanning again: everything is installed now.
  ASSERT_TRUE(workspace::save_machines_ini(stateOwner->state()));
  // Reads the saved records back, so the second scan compares with what the file holds.
  workspace::restore_machines_ini(*stateOwner);
  run_scan();
  // The DHCP device is recognised by its name, as its records hold localhost and not 127.0.0.4.
  EXPECT_EQ(found().lines, (QStringList{"<already installed> 127.0.0.2:  00201...04 - KX-400 four",
                                        "<already installed> localhost - 127.0.0.4 (DHCP): Dalhost01...02 - KX-200 two",
                                        "<already installed> 127.0.0.7:  HALL01...02 - KX-200 two",
                                        "<already installed> 127.0.0.8:  00801 - KX-100 one"}));
  EXPECT_FALSE(form().cmdADD_FOUND.enabled);
  EXPECT_EQ(form().txtAUTO.text, "Scanning is over. No new devices were found");
  EXPECT_EQ(form().txtCHEKING_IP.text, "Scanning is over. No new devices were found");
}

TEST_F(NetworkScanTest, NamesStayUniqueAgainstTheList) {
  add_record("00201", "", "127.0.0.20:5000 TCP 0", "KX-100_002_1");
  add_record("000201", "", "127.0.0.21:5000 TCP 0", "KX-100_0002_1");
  add_record("Dalhost01", "", "otherhost:5000 TCP 0", "KX-100_Dalhost_1");
  range().chkLOOKUP2_Click(true);
  range().txtLOOKUP2_Change("127.0.0.4");
  run_scan();
  wizard->handle([&] { scan().add_found_devices(); });
  QStringList names = machine_names();
  // 00201 is taken, and so is 000201 with a 0 in front, so the digit goes on to 1. The fourth
  // output gets the same digit although 00204 was free, which keeps the names of a device in a
  // row.
  EXPECT_TRUE(names.contains("100201") && names.contains("100204")) << names.join(' ').toStdString();
  EXPECT_TRUE(names.contains("0Dalhost01") && names.contains("0Dalhost02")) << names.join(' ').toStdString();
}

TEST_F(NetworkScanTest, StopEndsTheScanWithoutTryingFurther) {
  // Stop pressed while the fifth address (127.0.0.6, which never answers) is checked.
  view.shown = [this] {
    if (form().txtCHEKING_IP.text.contains("127.0.0.6 ")) {
      // The silent machine is still being waited for after 50 ms, so the stop falls inside its
      // check.
      QTimer::singleShot(50, wizard.get(), [this] { wizard->handle([this] { scan().cmdSTOP_SCAN_Click(); }); });
    }
  };
  run_scan();
  EXPECT_EQ(found().lines, (QStringList{"127.0.0.2:  KX-400", "localhost - 127.0.0.4 (DHCP):  KX-200"}));
  EXPECT_EQ(sim->connections("127.0.0.7") + sim->connections("127.0.0.8"), 0);
  EXPECT_FALSE(scan().running());
  EXPECT_TRUE(form().cmdBACK21.enabled);
  wizard->cmdBACK21_Click();
  EXPECT_EQ(state().current_step, WizardStep::kSelectAdd);
}

// The stop is looked at before each address: pressed while an address is
// checked, that check goes to its end and lists what it finds.
TEST_F(NetworkScanTest, StopPressedDuringACheckLetsItEnd) {
  kxsim::Faults slow;
  // Takes the place of the deaf fault: the model now comes after 100 ms, so a stop at 50 ms
  // arrives while the answer is awaited.
  slow.lateReply = {{"MODEL?", 100}};
  sim->set_faults("127.0.0.6", slow);
  view.shown = [this] {
    if (form().txtCHEKING_IP.text.contains("127.0.0.6 ")) {
      QTimer::singleShot(50, wizard.get(), [this] { wizard->handle([this] { scan().cmdSTOP_SCAN_Click(); }); });
    }
  };
  run_scan();
  EXPECT_EQ(found().lines,
            (QStringList{"127.0.0.2:  KX-400", "localhost - 127.0.0.4 (DHCP):  KX-200", "127.0.0.6:  KX-400"}));
  EXPECT_EQ(sim->connections("127.0.0.7") + sim->connections("127.0.0.8"), 0);
  EXPECT_FALSE(scan().running());
}

TEST_F(NetworkScanTest, ClosingTheWizardDuringAScanEndsItFirst) {
  bool ready = false;
  QObject::connect(wizard.get(), &MachineWizard::closeReady, [&] { ready = true; });
  view.shown = [this] {
    if (form().txtCHEKING_IP.text.contains("127.0.0.6 ")) {
      // A running scan makes the request return false; the window may go once closeReady arrives.
      QTimer::singleShot(50, wizard.get(), [this] { EXPECT_FALSE(wizard->request_close()); });
    }
  };
  run_scan();
  EXPECT_TRUE(ready);
  EXPECT_EQ(sim->connections("127.0.0.8"), 0);
  EXPECT_FALSE(wizard->link().is_connected());
}

TEST_F(NetworkScanTest, TheComputersOwnControlPortIsLeftOut) {
  workspace::owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
    w.startup.ControlEnabled = true;
    w.startup.ControlPort = port();
  });
  range().chkLOOKUP2_Click(false);
  run_scan();
  EXPECT_EQ(sim->connections("127.0.0.2"), 0);
  EXPECT_EQ(found().count(), 0);
  // The same address with another control port is scanned: address and port both have to match to
  // be left out.
  workspace::owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
    w.startup.ControlPort = port() + 1;  // another port: scanned
  });
  run_scan();
  EXPECT_EQ(found().lines, (QStringList{"127.0.0.2:  KX-400"}));
}

TEST_F(NetworkScanTest, OneAddressOnlyWhenTheRangeIsNotTicked) {
  range().chkLOOKUP2_Click(false);
  range().txtLOOKUP1_Change("127.0.0.4");
  run_scan();
  // A single address has no steps to divide by, and its share reads 0%, not 100%.
  EXPECT_EQ(progress.filter("Checking the IP address:"), (QStringList{"Checking the IP address: 127.0.0.4 (0%)"}));
  EXPECT_EQ(found().count(), 1);
  EXPECT_EQ(sim->connections("127.0.0.2"), 0);
}

}  // namespace
