// The wizard's device test and query, the address change with "#NET-IP",
// and naming and adding the new device, each against simulated machines.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <functional>

#include "setup/devices/device_naming.h"
#include "setup/devices/device_test.h"
#include "setup/devices/manual_path.h"
#include "setup/workspace/messages.h"
#include "tests/setup/devices/wizard_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

using namespace devices;
using devices_test::machine;
using devices_test::WizardTest;

// Drives the wizard's test step against a simulated machine. Results are checked in two places,
// the texts and pictures in form() and the stored values in readout(), because the two do not hold
// the same thing for every setting.
class DeviceQueryTest : public WizardTest {
 protected:
  // The base SetUp has to run first, since load() is called on the wizard it leaves ready.
  void SetUp() override {
    WizardTest::SetUp();
    wizard->load();
  }
  // Tests the device at the address for the selected type.
  void run_test(const QString& address, int selectedType) {
    // The type, the origin and the address are in place before the step is shown and the button
    // pressed, as if the user had come by the path of a known address. The selected type is only
    // what the user claims; the model the device reports may lead to another one.
    state().selected_type = selectedType;
    state().test_origin = TestOrigin::kKnownAddress;
    form().txtIPSELECTED.text = address;
    wizard->show_wizard_step(WizardStep::kTest);
    wizard->handle([&] { wizard->test().cmdTEST_Click(); });
  }
  // This is a reference into the live state, so it shows the latest test's values, not a copy from
  // an earlier one.
  const devices::DeviceReadout& readout() { return deviceState.state().readout; }
  // The signal's name is looked up in the workspace's own list, so the expected text follows that
  // list.
  QString inputMode(int k) { return workspace::owner().state().video.InputResolutions[k]; }
};

// Selected type and reported model agree here (both type 3, with four outputs), so every box is
// filled and the good pictures show.
TEST_F(DeviceQueryTest, ReadsEveryValueOfADevice) {
  kxsim::MachineOptions m = machine("127.0.0.2", "KX-400", 4);
  // The monitor list counts from 0, so entry 3 is the fourth output, and its empty type is shown
  // as "NONE" at out4.
  m.profile.monitors[3] = "";
  // The keys are register numbers, with the channel after a dot where a register has one per
  // output. Key "202.1" is the mode of channel 1, the second output, which comes back below as
  // OutputModes[2].
  for (const auto& [key, value] :
       std::map<std::string, long>{{"335", 1}, {"105", 1}, {"212", 13}, {"201", 1}, {"343", 2}, {"202.1", 3}})
    m.profile.params[key] = value;
  start_sim({m});
  run_test("127.0.0.2", 3);
  EXPECT_EQ(form().txtIPTESTED.text, "ok");
  EXPECT_EQ(form().txtREAD0.text, "KX-400");
  EXPECT_EQ(form().txtREAD1.text, "firmware: 3.12");
  EXPECT_EQ(form().txtREAD2.text,
            "s/n: KX0000001\r\nMAC:00-1D-56-00-00-01; DNS name: KX-DEVICE\r\nmask: 255.0.0.0; gateway: 127.0.0.1\r\n");
  EXPECT_EQ(form().txtREAD4.text,
            "Video at input: " + inputMode(11) +
                ", HDCP is present\r\nDisplay at out1: KX-MON 24\r\nDisplay at out2: KX-MON 24\r\n"
                "Display at out3: KX-MON 24\r\nDisplay at out4: NONE\r\n");
  // The stacking text shows the value as the device sent it, 13, although the readout stores only
  // its low three bits. One output with a mode other than 0 is enough for "modified".
  EXPECT_EQ(form().txtREAD3.text,
            "DHCP mode: No\r\nInput HDCP: Disabled\r\nOutput stacking: In use (13)\r\nEDID type: HD\r\n"
            "No signal mode: 2\r\nOutput(s) type: modified\r\n\r\n");
  const WizardForm& f = form();
  const std::pair<const char*, const ControlState*> shownBoxes[] = {{"txtREAD1", &f.txtREAD1},
                                                                    {"txtREAD2", &f.txtREAD2},
                                                                    {"txtREAD3", &f.txtREAD3},
                                                                    {"txtREAD4", &f.txtREAD4},
                                                                    {"imageSHOW_CONN_OK", &f.imageSHOW_CONN_OK},
                                                                    {"imageSHOW_OK", &f.imageSHOW_OK},
                                                                    {"cmdCONFIGURE", &f.cmdCONFIGURE},
                                                                    {"labMODE", &f.labMODE},
                                                                    {"labSETTINGS", &f.labSETTINGS}};
  for (const auto& [box, control] : shownBoxes) EXPECT_TRUE(control->visible) << box;
  EXPECT_FALSE(form().imageSHOW_CONN_BAD.visible || form().imageSHOW_BAD.visible);
  EXPECT_TRUE(form().cmdTEST.enabled);
  // The model is stored in small letters, while txtREAD0 shows it as the device wrote it.
  EXPECT_EQ(readout().Model, "kx-400");
  EXPECT_EQ(readout().Address, "127.0.0.2");
  EXPECT_EQ(readout().TypeIndex, 3);
  EXPECT_EQ(readout().InputHdcp, 1);
  // Only the low three bits are kept: 13 is binary 1101, and with 7 it leaves 0101, which is 5.
  EXPECT_EQ(readout().Stacking, 13 & 7);
  EXPECT_EQ(readout().EdidType, 1);
  EXPECT_EQ(readout().NoSignalMode, 2);
  ASSERT_EQ(readout().OutputModes.count(), 4);
  // OutputModes counts from 1 and the device's channels from 0, so index 2 holds the 3 set for
  // channel 1, and index 4 holds channel 3.
  EXPECT_EQ(readout().OutputModes[2], 3);
  EXPECT_EQ(readout().OutputModes[4], 0);
  // A finished test leaves the link closed, so the device is free for the next connection.
  EXPECT_FALSE(wizard->link().is_connected());
  EXPECT_EQ(received("127.0.0.2", "#Y 1,212"), 1);
  // Channel 3 is the fourth output; it is asked even though it has no display.
  EXPECT_EQ(received("127.0.0.2", "#MON_TYPE? 3"), 1);
}

// What goes unanswered decides the outcome. Without the version the test stops as a lost
// connection, without an output's mode it ends as a firmware mismatch, and without a single
// setting such as the EDID type it still ends "ok" with that value at -1.
TEST_F(DeviceQueryTest, OutcomesAgainstATableOfDevices) {
  struct Case {
    const char* what;
    std::function<void(kxsim::MachineOptions&)> setUp;
    int selectedType;
    const char* result;
    std::function<void()> check;
  };
  // Waits on silent requests run out ten times sooner on this clock, which keeps the cases with
  // noReply short.
  wizard->link().set_clock(devices_test::fast_clock(10));
  const std::vector<Case> cases = {
      {"a model no type lists", [](kxsim::MachineOptions& m) { m.profile.model = "KX-999"; }, 3, "Unknown device",
       [&] {
         // The model is the first thing judged: when no type lists it, the test ends before the
         // version is asked, and there is nothing to configure. The connection itself worked, so
         // the picture for a bad connection stays hidden too.
         EXPECT_TRUE(form().imageSHOW_BAD.visible);
         EXPECT_FALSE(form().imageSHOW_CONN_OK.visible || form().imageSHOW_CONN_BAD.visible ||
                      form().cmdCONFIGURE.visible);
         EXPECT_EQ(received("127.0.0.2", "#VERSION?"), 0);
       }},
      {"the other name of a type, in capitals, another type chosen",
       [](kxsim::MachineOptions& m) {
         m.profile.model = "KX200";
         m.profile.outputs = 2;
       },
       1, "ok",
       [&] {
         // "KX200" without its hyphen is found as type 2 while type 1 was chosen. The test still
         // reads the device and ends "ok", and the bad picture tells of the wrong choice.
         EXPECT_EQ(readout().TypeIndex, 2);
         EXPECT_TRUE(form().imageSHOW_BAD.visible);
       }},
      {"the version unanswered", [](kxsim::MachineOptions& m) { m.faults.noReply = {"VERSION?"}; }, 3,
       "CONNECTION SUDDENLY LOST",
       [&] {
         EXPECT_TRUE(form().imageSHOW_CONN_BAD.visible);
         EXPECT_FALSE(form().cmdCONFIGURE.visible);
       }},
      {"the last request unanswered",
       [](kxsim::MachineOptions& m) {
         m.profile.model = "KX-200";
         m.profile.outputs = 2;
         m.faults.noReply = {"Y 1,202,1"};
       },
       2, "Firmware mismatch",
       [&] {
         // Channel 0 answered with mode 0 and channel 1 stayed silent. The -1 keeps an unread
         // output apart from one that really is in mode 0.
         EXPECT_EQ(readout().OutputModes[1], 0);
         EXPECT_EQ(readout().OutputModes[2], -1);
         EXPECT_TRUE(form().txtREAD3.text.endsWith("Output(s) type: can't read\r\n\r\n(consider firmware upgrade)"));
         // A mismatch does not lock the user out: the device answered enough to be configured.
         EXPECT_TRUE(form().cmdCONFIGURE.visible);
       }},
      // The outputs after the one whose mode went unanswered are not asked:
      // they stay unread (-1), not the default mode 0.
      {"an output's mode unanswered before the last output",
       [](kxsim::MachineOptions& m) { m.faults.noReply = {"Y 1,202,1"}; }, 3, "Firmware mismatch",
       [&] {
         ASSERT_EQ(readout().OutputModes.count(), 4);
         EXPECT_EQ(readout().OutputModes[2], -1);
         EXPECT_EQ(readout().OutputModes[3], -1);
         EXPECT_EQ(readout().OutputModes[4], -1);
         EXPECT_EQ(received("127.0.0.2", "#Y 1,202,2") + received("127.0.0.2", "#Y 1,202,3"), 0);
       }},
      {"a setting unanswered", [](kxsim::MachineOptions& m) { m.faults.noReply = {"Y 1,201"}; }, 3, "ok",
       [&] {
         // The hint about the firmware appears here as well, though the result is "ok", so the
         // result text alone does not tell that a value is unread.
         EXPECT_EQ(readout().EdidType, -1);
         EXPECT_TRUE(form().txtREAD3.text.contains("EDID type: can't read\r\n"));
         EXPECT_TRUE(form().txtREAD3.text.endsWith("(consider firmware upgrade)"));
       }},
      {"a test pattern at the input", [](kxsim::MachineOptions& m) { m.profile.params["334"] = 3; }, 3, "ok",
       [&] {
         // Once register 334 gives a pattern, the input signal and its HDCP are not asked at all,
         // so both counts are 0.
         EXPECT_TRUE(form().txtREAD4.text.startsWith("Video at input: Test pattern 3\r\n"));
         EXPECT_EQ(received("127.0.0.2", "#Y 1,301,0") + received("127.0.0.2", "#Y 1,335,0"), 0);
       }},
      {"no input signal", [](kxsim::MachineOptions& m) { m.profile.params["301"] = 100; }, 3, "ok",
       [&] { EXPECT_TRUE(form().txtREAD4.text.startsWith("Video at input: No input signal, no HDCP\r\n")); }},
      {"an unknown input signal", [](kxsim::MachineOptions& m) { m.profile.params["301"] = 200; }, 3, "ok",
       [&] { EXPECT_TRUE(form().txtREAD4.text.startsWith("Video at input: Unknown input signal type, no HDCP\r\n")); }},
      {"an input value beyond 32 bits", [](kxsim::MachineOptions& m) { m.profile.params["301"] = 99999999999L; }, 3,
       "ok",
       [&] { EXPECT_TRUE(form().txtREAD4.text.startsWith("Video at input: Unknown input signal type, no HDCP\r\n")); }},
      {"a type without stacking",
       [](kxsim::MachineOptions& m) {
         m.profile.model = "KX-100";
         m.profile.outputs = 1;
       },
       1, "ok",
       [&] {
         // Type 1 has no stacking, so the register is not asked and no line is shown. The stored
         // -1 here means not asked, the same mark an unanswered setting gets.
         EXPECT_FALSE(form().txtREAD3.text.contains("Output stacking"));
         EXPECT_EQ(readout().Stacking, -1);
         EXPECT_EQ(received("127.0.0.2", "#Y 1,212"), 0);
       }},
      {"an EDID type the type does not list", [](kxsim::MachineOptions& m) { m.profile.params["201"] = 7; }, 3, "ok",
       [&] { EXPECT_TRUE(form().txtREAD3.text.contains("\r\nEDID type unknown\r\n")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case alters a fresh machine, and does so before start_sim, because the list passed
    // there holds a copy of m.
    kxsim::MachineOptions m = machine("127.0.0.2", "KX-400", 4);
    c.setUp(m);
    start_sim({m});
    run_test("127.0.0.2", c.selectedType);
    EXPECT_EQ(form().txtIPTESTED.text, c.result);
    c.check();
    // The check has to run before this, while the simulator still holds the case's requests.
    // Stopping it frees the address for the next case.
    sim->stop();
  }
  run_test("127.0.0.3", 1);  // nothing listens there
  EXPECT_EQ(form().txtIPTESTED.text, "NO CONNECTION");
  EXPECT_TRUE(form().imageSHOW_CONN_BAD.visible);
}

// "#MODEL?" opens each device test, so its count tells how many tests ran: one from run_test and
// one more after each press of the configure button.
TEST_F(DeviceQueryTest, ConfigureOpensTheSettingsAndTestsAgain) {
  start_sim({machine("127.0.0.2", "KX-400", 4)});
  int opened = 0;
  view.opening = [&] { ++opened; };
  run_test("127.0.0.2", 3);
  // The flag is set by hand so that the check below proves the press clears it.
  deviceState.change([](devices::DevicesState& d) { d.QuilloBatch = true; });
  wizard->handle([&] { wizard->test().cmdCONFIGURE_Click(); });
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(deviceState.state().QuilloBatch);
  EXPECT_EQ(received("127.0.0.2", "#MODEL?"), 2);

  // In the Quillo mode the recording is saved; a save that fails is told.
  workspace::owner().change(workspace::Aspect::kOptions, [&](workspace::Workspace& w) { w.options.QuilloMode = true; });
  workspace::owner().change(workspace::Aspect::kQuillo,
                            [&](workspace::Workspace& w) { w.quillo.HdcpIn = "#Y 0,105,1,0"; });
  QStringList told;
  testsupport::fake_services().on_inform = [&](const QString& text, const QString&) { told << text; };
  const QString file = workspace::owner().state().settings.LabelsFolder + "quillo.ini";
  wizard->handle([&] { wizard->test().cmdCONFIGURE_Click(); });
  EXPECT_TRUE(QFileInfo(file).isFile());
  EXPECT_TRUE(told.isEmpty());
  // A folder under the file's own name makes the save fail. The file must be removed first, since
  // mkpath cannot make a folder where a file stands.
  ASSERT_TRUE(QFile::remove(file) && QDir().mkpath(file + "/x"));  // a folder in its place
  wizard->handle([&] { wizard->test().cmdCONFIGURE_Click(); });
  // One message carries both the reason and the full path, and exactly one is expected: the
  // earlier, successful save told nothing.
  EXPECT_EQ(told, QStringList{workspace::MSG(stateOwner->state().messages, workspace::msg::kDiskFileReadWrite) +
                              "\r\n\r\n" + file});
  // Two tests had run before the Quillo mode was switched on, and each of the two later presses
  // added one, the press whose save failed included.
  EXPECT_EQ(received("127.0.0.2", "#MODEL?"), 4);  // tested again all the same
}

class AddressChangeTest : public DeviceQueryTest {
 protected:
  // The high-part page with the device moving from 127.0.0.250 to high.250.
  void to_high_part(const QString& high) {
    // The tick is set before the pages are walked through, as it is what asks for the high part to
    // be changed.
    form().chkWANTCHANGEIPHIGH.checked = true;
    wizard->show_wizard_step(WizardStep::kDipAddress);
    wizard->manual().cmdNEXT3_Click();
    wizard->cmdNEXT4_Click();
    wizard->manual().txtSETIPHIGH_Change(high);
    // One answer is for the question asked before the device is told anything. Assigning the list,
    // not adding to it, drops whatever an earlier round left.
    answers = {workspace::Answer::kOk};
  }
  void change() {
    wizard->handle([&] { wizard->manual().cmdNEXT5_Click(); });
  }
};

// The device is probed at its present address and told the new one; its
// reply is not examined: the test step, which connects to the new address,
// shows whether the change worked.
TEST_F(AddressChangeTest, TheDeviceIsProbedAndToldItsNewAddress) {
  wizard->link().set_clock(devices_test::fast_clock(10));
  struct Case {
    const char* what;
    std::function<void(kxsim::Faults&)> fault;
    const char* testResult;
  };
  const std::vector<Case> cases = {
      {"moves", [](kxsim::Faults&) {}, "ok"},
      {"refuses the new address", [](kxsim::Faults& f) { f.refuse = {"NET-IP"}; }, "NO CONNECTION"},
      {"does not answer it (and stays)", [](kxsim::Faults& f) { f.noReply = {"NET-IP"}; }, "NO CONNECTION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kxsim::MachineOptions m = machine("127.0.0.250");
    c.fault(m.faults);
    start_sim({m});
    to_high_part("127.0.1");
    EXPECT_EQ(form().txtFROMIP.text, "127.0.0.250");
    change();
    // The wizard goes on to the test step in all three cases, even when the device refused the
    // address or kept silent about it.
    EXPECT_EQ(state().current_step, WizardStep::kTest);
    EXPECT_EQ(state().test_origin, TestOrigin::kManualPath);
    EXPECT_EQ(form().txtIPSELECTED.text, "127.0.1.250");
    EXPECT_FALSE(form().labSETUPBAD.visible);
    EXPECT_FALSE(wizard->link().is_connected());
    const std::vector<kxsim::Request> r = sim->requests("127.0.0.250");
    ASSERT_EQ(r.size(), 2u);
    // The length is given because the probe ends in a NUL: without it the string would stop after
    // four bytes and the comparison would fail.
    EXPECT_EQ(r[0].raw, std::string("# \r\n\0", 5));
    EXPECT_EQ(r[1].raw, "#NET-IP 127.0.1.250\r\n");
    // Probe and new address go over one connection; the change does not reconnect between them.
    EXPECT_EQ(r[1].connection, r[0].connection);
    // This press is what tells the three cases apart: only the machine that moved answers at the
    // new address, the other two give "NO CONNECTION".
    wizard->handle([&] { wizard->test().cmdTEST_Click(); });
    EXPECT_EQ(form().txtIPTESTED.text, c.testResult);
    sim->stop();
  }
}

// Unlike the reply to the new address, the probe does matter: if it cannot be sent or gets no
// answer, the address command is never sent and the user stays on the page with the message.
TEST_F(AddressChangeTest, FailuresShowTheirMessageAndStayOnThePage) {
  wizard->link().set_clock(devices_test::fast_clock(10));
  struct Case {
    const char* what;
    bool listening;
    bool leftOpen;  // a device that accepted and did not answer the probe
  };
  const Case cases[] = {{"nothing at the present address", false, false}, {"accepts and never answers", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For the case with nothing at the present address, the machine is put at 249, so the
    // simulator runs but 250 refuses the connection.
    kxsim::MachineOptions m = machine(c.listening ? "127.0.0.250" : "127.0.0.249");
    m.faults.deaf = true;
    start_sim({m});
    to_high_part("127.0.1");
    change();
    EXPECT_EQ(state().current_step, WizardStep::kHighPart);
    EXPECT_TRUE(form().labSETUPBAD.visible);
    EXPECT_EQ(form().txtIPSELECTED.text, "127.0.0.250");
    EXPECT_EQ(wizard->link().is_connected(), c.leftOpen);
    EXPECT_EQ(sim->requests().size(), c.listening ? 1u : 0u);  // the probe only
    sim->stop();
    // The silent device leaves the link open, so it is closed here to keep that connection out of
    // the steps that follow.
    wizard->link().close();
  }
  // The page still stands ready from the last round, so change() is called alone. Going through
  // to_high_part again would replace Cancel with OK.
  answers = {workspace::Answer::kCancel};
  start_sim({machine("127.0.0.250")});
  change();  // Cancel at the question sends nothing
  EXPECT_EQ(sim->connections(), 0);
  EXPECT_EQ(state().current_step, WizardStep::kHighPart);
}

// While the change waits on the device the page's buttons stay live: NEXT
// stays enabled, and a press of it then starts no second change.
TEST_F(AddressChangeTest, NextStaysLiveWhileTheChangeWaits) {
  kxsim::MachineOptions m = machine("127.0.0.250");
  // No faster clock is set in this test, so the 400 ms leave ample time for the 5 ms timer to
  // press the button within the wait.
  m.faults.lateReply = {{" ", 400}};  // the probe "# "
  start_sim({m});
  to_high_part("127.0.1");
  bool enabledDuringTheWait = false;
  bool pressedDuringTheWait = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The press must fall inside the wait, so the timer holds back until the simulator has
    // received the probe. It is then stopped, so that there is a single extra press.
    if (sim->requests("127.0.0.250").empty()) return;
    poll.stop();
    enabledDuringTheWait = form().cmdNEXT5.enabled;
    pressedDuringTheWait = wizard->link().waiting();
    wizard->manual().cmdNEXT5_Click();
  });
  poll.start(5);
  change();
  EXPECT_TRUE(enabledDuringTheWait);
  EXPECT_TRUE(pressedDuringTheWait);
  // The second press ends before it reaches the question. Had it gone on, there would be a second
  // question, more requests or another connection.
  EXPECT_EQ(questions.size(), 1);
  EXPECT_EQ(requests("127.0.0.250"), (std::vector<std::string>{"# ", "#NET-IP 127.0.1.250"}));
  EXPECT_EQ(sim->connections(), 1);
  EXPECT_EQ(state().current_step, WizardStep::kTest);
  EXPECT_TRUE(form().cmdNEXT5.enabled);
}

// Names are built as the chosen name plus a two-digit output number. The proposal starts from the
// address's last number, 7 giving "007", and moves on while a name it would create is taken:
// "00701" in use leads to "0007", and "000701" in use to "1007".
TEST_F(DeviceQueryTest, NamingAndAddingTheNewDevice) {
  DeviceNaming& naming = wizard->naming();
  form().txtIPSELECTED.text = "127.0.0.7";
  form().txtRESULTIP.text = "127.0.0.7";
  state().selected_type = 3;  // four outputs
  wizard->show_wizard_step(WizardStep::kFinish);
  EXPECT_EQ(form().txtLOGICALNAME.text, "007");
  EXPECT_EQ(form().txtLOGICALNAMERESULT.text, "00701 ... 00704");
  add_record("00701", "", "x", "g");
  naming.cmdSETRECOMMENDED_Click();
  EXPECT_EQ(form().txtLOGICALNAME.text, "0007");
  add_record("000701", "", "x", "g");
  naming.cmdSETRECOMMENDED_Click();
  EXPECT_EQ(form().txtLOGICALNAME.text, "1007");

  naming.txtLOGICALNAME_Change("");
  EXPECT_EQ(form().txtLOGICALNAMERESULT.text, "invalid name");
  EXPECT_FALSE(form().cmdNEXT7.enabled);
  // Only the third of the four names is taken, which is enough to refuse "CAM" for a device with
  // four outputs. With one output just CAM01 is needed, and the same record no longer stands in
  // the way.
  add_record("CAM03", "", "x", "g");
  naming.txtLOGICALNAME_Change("CAM");
  EXPECT_EQ(form().txtLOGICALNAMERESULT.text, "CAM01 ... CAM04 - NAME ALREADY IN USE");
  EXPECT_FALSE(form().cmdNEXT7.enabled);
  state().selected_type = 1;  // one output: CAM01 is free
  naming.txtLOGICALNAME_Change("CAM");
  EXPECT_EQ(form().txtLOGICALNAMERESULT.text, "CAM01");
  EXPECT_TRUE(form().cmdNEXT7.enabled);

  state().selected_type = 3;
  naming.txtLOGICALNAME_Change("LOBBY");
  naming.txtCOMMENT_Change("hall");
  wizard->handle([&] { naming.cmdNEXT7_Click(); });
  EXPECT_EQ(state().current_step, WizardStep::kMachines);
  // This refers to the owner's table itself, so it also shows the records of the second device
  // added further down.
  const auto& table = workspace::owner().state().machines.KXmachs;
  const QString p = QString::number(workspace::owner().state().settings.DevicePort);
  for (int n = 1; n <= 4; ++n) {
    // The new records are the last four of the table: with an upper bound of 10, n from 1 to 4
    // reads entries 7 to 10.
    const workspace::KXmach& m = table[table.upper_bound() - 4 + n];
    EXPECT_EQ(m.Machine, QString("LOBBY0%1").arg(n));
    EXPECT_EQ(m.Comment, QString("out0%1 hall").arg(n));
    // Names count outputs from 1 and the connection text counts channels from 0, so LOBBY01 has
    // "TCP 0" and LOBBY04 has "TCP 3".
    EXPECT_EQ(m.IPSettings, QString("127.0.0.7:%1 TCP %2").arg(p).arg(n - 1));
    // All outputs of one device share this group text, made of the type, the name and the digits
    // of a time; it is what ties the four records together.
    EXPECT_EQ(m.Group, "KX-400_LOBBY20170305070409");
    EXPECT_EQ(m.TypeKey, "KX-400");
    EXPECT_EQ(m.Sync_Group, 0);
  }
  // Without a comment the blank still follows the output number; the
  // address typed with blanks around it is taken without them.
  naming.txtLOGICALNAME_Change("BAR");
  naming.txtCOMMENT_Change("");
  form().txtRESULTIP.text = " 127.0.0.8 ";
  state().selected_type = 2;
  wizard->handle([&] { naming.cmdNEXT7_Click(); });
  // Type 2 has two outputs, so the last record is output 02 on channel 1.
  EXPECT_EQ(table[table.upper_bound()].Comment, "out02 ");
  EXPECT_EQ(table[table.upper_bound()].IPSettings, QString("127.0.0.8:%1 TCP 1").arg(p));
  EXPECT_EQ(table[table.upper_bound()].Group, "KX-200_BAR20170305070409");
}

// The filters judge one key at a time against the text typed so far. A name takes at most seven
// characters and a comment thirty; backspace passes even when the text is full, or the user could
// no longer shorten it.
TEST(DeviceNamingKeys, NameAndCommentFilters) {
  QString text;
  for (const QChar typed : QString("ab_1")) {
    // The filter may change the key, as it turns "a" into "A", so it gets a copy and the changed
    // key is what is added.
    QChar key = typed;
    if (logical_name_key(key, text)) text += key;
  }
  EXPECT_EQ(text, "AB_1");
  QChar blank(' ');
  EXPECT_FALSE(logical_name_key(blank, text));
  QChar backspace(8);
  EXPECT_TRUE(logical_name_key(backspace, "ABCDEFG"));
  QChar eighth('h');
  EXPECT_FALSE(logical_name_key(eighth, "ABCDEFG"));
  // An accented letter is refused even in an empty field, so being a letter is not enough for a
  // name.
  QChar umlaut(0xe4);
  EXPECT_FALSE(logical_name_key(umlaut, ""));
  EXPECT_TRUE(comment_key('x', QString(29, 'c')));
  EXPECT_FALSE(comment_key('x', QString(30, 'c')));
  EXPECT_TRUE(comment_key(QChar(8), QString(30, 'c')));
}

}  // namespace
