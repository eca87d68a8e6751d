// The device settings window's logic against simulated machines: each
// setting sent, logged, recorded and read back from the machine; the values
// of the last query shown without sending; failures with their texts; the
// reset to defaults over one connection; the replay of a recording.

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

#include "setup/devices/machine_types.h"
#include "setup/devices/setup_machine.h"
#include "tests/setup/devices/wizard_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace devices;
using devices_test::fast_clock;
using devices_test::machine;
using devices_test::WizardTest;

// Tests put this into labERROR before load(), and the window builds its failure texts by adding to
// it.
const QString kCaption = QStringLiteral("Error while setting up the device");
// Added when the command itself failed. When the expected prefix came but the EDID copy did not
// succeed, this hint stays out.
const QString kUpgrade = QStringLiteral("\r\n(consider firmware upgrade)");
const int kFourOutputs = 3;  // "KX-400 four" of the fixture: stacking 7, EDID 0, 1 and 255

// One settings window per test over the fixture's states. Clicks go in through run(), timer ticks
// are called by hand, and the simulated machine's requests and values tell what really arrived. No
// machine runs until the test starts one.
class SetupMachineTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    restore_KXmachs(*stateOwner, deviceState);
    setup = std::make_unique<SetupMachine>(*stateOwner, deviceState, fakeServices);
    setup->link().set_clock(fast_clock(14));  // 14 s of waiting pass in 1 s
    QObject::connect(setup.get(), &SetupMachine::closeNow, [this] { closed = true; });
  }
  // DeviceReadout as a query of the device at `address` leaves it.
  void read_from(const QString& address, int type = kFourOutputs, int outputs = 4) {
    // Describes a device with all settings at 0, so a value a test changes stands out. The address
    // decides where commands go, and the window accepts a mode only for an output that has an
    // entry in OutputModes.
    edit_readout([&](devices::DeviceReadout& r) {
      r.Address = address;
      r.TypeIndex = type;
      r.InputHdcp = 0;
      r.Stacking = 0;
      r.EdidType = 0;
      r.NoSignalMode = 0;
      r.OutputModes.clear();
      for (int o = 1; o <= outputs; ++o) r.OutputModes.append(0);
    });
  }
  void open() {
    // The text must be there before load(), since the error texts are expected to begin with it.
    setup->form().labERROR.text = kCaption;
    setup->load();
  }
  // Goes through handle() as a click would, so the window can refuse it while a reset or a replay
  // is under way. Calling a handler directly would get round that.
  void run(const std::function<void()>& handler) { setup->handle(handler); }
  void replay() {
    // Stops at closeNow or after 40 ticks, so a replay that hangs fails the test instead of
    // blocking it.
    for (int tick = 0; tick < 40 && !closed; ++tick) setup->Timer1_Timer();
  }

  const devices::DeviceReadout& readout() const { return deviceState.state().readout; }
  template <typename Edit>
  void edit_readout(Edit&& edit) {
    deviceState.change([&edit](devices::DevicesState& d) { edit(d.readout); });
  }
  void replaying(bool on) {
    deviceState.change([on](devices::DevicesState& d) { d.QuilloBatch = on; });
  }
  const workspace::QuilloSettings& quillo() const { return stateOwner->state().quillo; }
  QString last_log() { return setup->form().lstEMITTED.lines.last(); }
  // The index is the output counted from 0, as on the wire; OutputModes and DviModes count from 1.
  long param(int p, int index = 0) { return sim->param("127.0.0.21", p, index); }

  std::unique_ptr<SetupMachine> setup;
  bool closed = false;
};

TEST_F(SetupMachineTest, ShowsTheQueriedValuesWithoutSending) {
  start_sim({machine("127.0.0.21")});
  read_from("127.0.0.21");
  edit_readout([](devices::DeviceReadout& r) {
    // A device that gave no HDCP value is shown as "on", which is checked after the first tick.
    r.InputHdcp = -1;
    // The value is not the row: 14 ends up on row 10, the last of the 11 entries.
    r.NoSignalMode = 14;
    // Box n stands for bit n - 2 of the mask, so box 2 is 1, box 3 is 2 and box 4 is 4. A value of
    // 2 therefore ticks box 3 alone.
    r.Stacking = 2;
    r.EdidType = 1;
    r.OutputModes[2] = 3;
  });
  open();
  EXPECT_TRUE(setup->timer().isActive());
  // The window counts as confirmed from the moment it loads. A failed replay or a close during one
  // takes that away.
  EXPECT_TRUE(setup->confirmed());
  EXPECT_EQ(setup->form().lstEDID_TYPE.lines, (QStringList{"Full HD", "HD", "Copied"}));
  EXPECT_EQ(setup->form().lstEDID_TYPE.selected, 1);
  EXPECT_TRUE(setup->form().cmdEDID_TYPE.enabled);
  EXPECT_EQ(setup->form().lstOUTPUT.lines, (QStringList{"1", "2", "3", "4"}));
  EXPECT_EQ(setup->form().lstOUT_TYPE.lines,
            (QStringList{"Auto(HDMI)(Default)", "Auto(DVI)", "Forced HDMI", "Forced DVI"}));
  EXPECT_EQ(setup->form().lstOUT_NOSIGNAL.count(), 11);
  const SetupMachineForm& f = setup->form();
  const std::pair<const char*, const ControlState*> hidden[] = {{"lstEMITTED", &f.lstEMITTED},
                                                                {"labOK", &f.labOK},
                                                                {"labERROR", &f.labERROR},
                                                                {"FrameOUTSTACK", &f.FrameOUTSTACK},
                                                                {"txtQUILLO", &f.txtQUILLO}};
  for (const auto& [name, control] : hidden) EXPECT_FALSE(control->visible) << name;

  setup->Timer1_Timer();  // the first tick shows the values and stops
  EXPECT_FALSE(setup->timer().isActive());
  EXPECT_TRUE(setup->form().selINHDCP_ON.checked);
  EXPECT_EQ(setup->form().lstOUT_NOSIGNAL.selected, 10);
  EXPECT_TRUE(setup->form().FrameOUTSTACK.visible);
  // Mask 7: boxes 2 to 4 (and output 1 beside them); box 3 ticked joins 2 and 3.
  for (int i = 1; i <= kStackOutputs; ++i) EXPECT_EQ(setup->form().chkOUTSTACK[i].visible, i <= 4) << i;
  EXPECT_TRUE(setup->form().chkOUTSTACK[3].checked);
  EXPECT_TRUE(setup->form().boxSTACK[3].visible);
  EXPECT_FALSE(setup->form().boxSTACK[2].visible);
  // Outputs 2 and 3 are joined, so both carry the colour of box 3. Output 4 belongs to no group
  // and gets -1, no colour.
  EXPECT_EQ(setup->form().chkOUTSTACK[2].colour, stack_marker_colour(3));
  EXPECT_EQ(setup->form().chkOUTSTACK[3].colour, stack_marker_colour(3));
  EXPECT_EQ(setup->form().chkOUTSTACK[4].colour, -1);

  run([&] { setup->lstOUTPUT2_Click(1); });  // output 2 shows its mode
  EXPECT_EQ(setup->form().lstOUT_TYPE.selected, 3);
  EXPECT_EQ(setup->form().lstOUT_TYPE.toolTip,
            workspace::MSG(stateOwner->state().messages, workspace::msg::kDviModeRegardlessEdid));
  // Loading, the first tick and the choice of an output all work from the readout, so not even a
  // connection may have been opened.
  EXPECT_TRUE(sim->requests().empty());
  EXPECT_EQ(sim->connections(), 0);
}

// The window sends one command per setting, checks the reply, writes the request into the
// recording and updates the readout. The cases check the first three on the machine, the form and
// the recording; the readout is checked once at the end.
TEST_F(SetupMachineTest, EachSettingReachesTheMachineAndIsRecorded) {
  start_sim({machine("127.0.0.21")});
  read_from("127.0.0.21");
  open();
  setup->Timer1_Timer();
  struct Case {
    const char* what;
    std::function<void()> handler;
    QString request;
    std::function<long()> machineValue;
    long expected;
    std::function<QString()> recorded;
    QString recordedReply;
  };
  // The order matters, because the cases share one window and one machine. Ticking box 2 gives
  // mask 1, ticking box 3 then adds 2 to make 3, and the stacking reset brings it to 0.
  const std::vector<Case> cases = {
      {"hdcp off", [&] { setup->selINHDCP_OFF_Click(); }, "#Y 0,105,1,0", [&] { return param(105); }, 1,
       [&] { return quillo().HdcpIn; }, "~01@Y 0,105,"},
      {"hdcp on", [&] { setup->selINHDCP_ON_Click(); }, "#Y 0,105,0,0", [&] { return param(105); }, 0,
       [&] { return quillo().HdcpIn; }, "~01@Y 0,105,"},
      {"no signal", [&] { setup->lstOUT_NOSIGNAL_Click(4); }, "#Y 0,343,4", [&] { return param(343); }, 4,
       [&] { return quillo().NoSignalOut; }, "~01@Y 0,343,"},
      {"output 3 mode",
       [&] {
         // Row 2 is output 3. The request carries 2 as its last number, while the recording stores
         // it under DviModes[3].
         setup->lstOUTPUT2_Click(2);
         setup->lstOUT_TYPE_Click(2);
       },
       "#Y 0,202,2,2", [&] { return param(202, 2); }, 2, [&] { return quillo().DviModes[3]; }, "~01@Y 0,202,2,2"},
      {"stack 2", [&] { setup->chkOUTSTACK_Click(2, true); }, "#Y 0,212,1", [&] { return param(212); }, 1,
       [&] { return quillo().OutputStacking; }, "~01@Y 0,212,"},
      {"stack 2 and 3", [&] { setup->chkOUTSTACK_Click(3, true); }, "#Y 0,212,3", [&] { return param(212); }, 3,
       [&] { return quillo().OutputStacking; }, "~01@Y 0,212,"},
      {"reset stacking", [&] { setup->cmdRESETSTACKING_Click(); }, "#Y 0,212,0", [&] { return param(212); }, 0,
       [&] { return quillo().OutputStacking; }, "~01@Y 0,212,"},
      {"edid type",
       [&] {
         // Choosing a type sends nothing by itself; the button sends the chosen row's value.
         setup->lstEDID_TYPE_Click(1);
         setup->cmdEDID_TYPE_Click();
       },
       "#Y 0,201,1", [&] { return param(201); }, 1, [&] { return quillo().EdidMode; }, "~01@Y 0,201,"},
      {"edid copy",
       [&] {
         // Row 1 chooses the source and becomes the number in "#CPEDID 1". The machine then puts
         // parameter 201 to 255 by itself.
         setup->lstOUTPUT_Click(1);
         setup->cmdEDID_READ_Click();
       },
       "#CPEDID 1", [&] { return param(201); }, 255, [&] { return quillo().CpEdid; }, "~01@CPEDID 1,"},
  };
  int connections = sim->connections();
  int recordings = 0;
  // Counts announcements of the recording alone, so changes to other parts of the workspace do not
  // disturb the count.
  QObject::connect(stateOwner.get(), &workspace::StateOwner::changed, [&](workspace::Aspect a) {
    if (a == workspace::Aspect::kQuillo) ++recordings;
  });
  for (const Case& c : cases) {
    // Some handlers make two clicks, a choice and a press; even so a single recording may be
    // announced.
    recordings = 0;
    run(c.handler);
    EXPECT_EQ(recordings, 1) << c.what << ": the recording announced";
    EXPECT_EQ(requests("127.0.0.21").back(), c.request.toStdString()) << c.what;
    EXPECT_EQ(c.machineValue(), c.expected) << c.what;
    EXPECT_EQ(c.recorded(), c.request) << c.what;
    EXPECT_TRUE(setup->form().labOK.visible) << c.what;
    EXPECT_FALSE(setup->form().labERROR.visible) << c.what;
    EXPECT_TRUE(last_log().startsWith("Sent: " + c.request + "   reply: ~01@")) << c.what << last_log().toStdString();
    // The expected count grows by one per case. A setting that left its connection open for the
    // next one, or connected twice, would break it.
    EXPECT_EQ(sim->connections(), ++connections) << c.what << ": one connection per setting";
  }
  EXPECT_EQ(quillo().HdcpInReply, "~01@Y 0,105,");
  // Output 3 was the one set, so the array has grown to 3 entries to make room for it.
  EXPECT_EQ(quillo().DviModes.count(), 3);
  EXPECT_EQ(quillo().DviModeReplies[3], "~01@Y 0,202,2,2");
  EXPECT_EQ(quillo().CpEdidReply, "~01@CPEDID 1,");
  // The readout follows the last command of its kind: HDCP went off and then on again, which
  // leaves 0, and the stacking was reset to 0.
  EXPECT_EQ(readout().InputHdcp, 0);
  EXPECT_EQ(readout().NoSignalMode, 4);
  EXPECT_EQ(readout().OutputModes[3], 2);
  EXPECT_EQ(readout().Stacking, 0);
  // The copy chose the "copied" EDID entry without sending the type again.
  EXPECT_EQ(setup->form().lstEDID_TYPE.selected, 2);
  // The copy has already changed the type on the device. Selecting the "copied" entry must not
  // pass for a user's choice and send it a second time.
  EXPECT_EQ(received("127.0.0.21", "#Y 0,201,255"), 0);
  EXPECT_TRUE(setup->form().lstEMITTED.visible);
  EXPECT_TRUE(setup->form().FrameEDID.enabled && setup->form().cmdOK.enabled);
}

TEST_F(SetupMachineTest, AModeForAnOutputBeyondTheReadValuesSendsNothing) {
  start_sim({machine("127.0.0.21")});
  // The machine type has four outputs but the query found two. Row 2 below is output 3, which has
  // no entry, so neither a command nor a recording may result.
  read_from("127.0.0.21", kFourOutputs, 2);
  open();
  run([&] {
    setup->lstOUTPUT2_Click(2);
    setup->lstOUT_TYPE_Click(1);
  });
  EXPECT_TRUE(sim->requests().empty());
  EXPECT_TRUE(quillo().DviModes.is_empty());
}

// The command's wait runs the message loop: a query that finds fewer outputs
// meanwhile leaves a readout the chosen mode no longer fits.
TEST_F(SetupMachineTest, AReadoutThatLostTheOutputDuringTheCommandKeepsItsOutputs) {
  kxsim::MachineOptions m = machine("127.0.0.21");
  m.faults.deaf = true;  // the command waits its whole time
  start_sim({m});
  read_from("127.0.0.21");
  open();
  // The timer cannot fire before the command's wait runs the message loop, so the output is still
  // there when the command is sent and gone when the wait ends.
  QTimer::singleShot(0, [&] {
    edit_readout([](devices::DeviceReadout& r) {
      r.OutputModes.clear();
      r.OutputModes.append(0);
    });
  });
  run([&] {
    setup->lstOUTPUT2_Click(2);
    setup->lstOUT_TYPE_Click(1);
  });
  // Writing the mode to entry 3 after the wait would reach past the single entry left, so the
  // result has to be dropped.
  EXPECT_EQ(readout().OutputModes.count(), 1);
  EXPECT_EQ(readout().OutputModes[1], 0);
}

TEST_F(SetupMachineTest, RepliesAreTakenWhateverWayTheyArrive) {
  struct Case {
    const char* what;
    std::function<void(kxsim::Faults&)> fault;
    const char* reply;
  };
  // A reply is taken when it begins with the expected prefix, however it is cut, delayed or ended.
  // The last case shows how far that goes: "~01@Y 0,343,3,ERR 003" begins with "~01@Y 0,343," and
  // so counts as success.
  const std::vector<Case> cases = {
      {"split", [](kxsim::Faults& f) { f.splitReply = true; }, "~01@Y 0,343,3"},
      {"late",
       [](kxsim::Faults& f) {
         f.lateReply = {{"Y 0,343", 150}};
       },
       "~01@Y 0,343,3"},
      {"lf only", [](kxsim::Faults& f) { f.lfOnly = true; }, "~01@Y 0,343,3"},
      // The prefix decides, whatever follows it.
      {"a refusal behind the prefix", [](kxsim::Faults& f) { f.refuseEcho = {"Y 0,343"}; }, "~01@Y 0,343,3,ERR 003"},
  };
  kxsim::MachineOptions m = machine("127.0.0.21");
  start_sim({m});
  read_from("127.0.0.21");
  open();
  for (const Case& c : cases) {
    // A fresh set of faults for each case, so that none is carried over from the one before.
    kxsim::Faults faults;
    c.fault(faults);
    sim->set_faults("127.0.0.21", faults);
    run([&] { setup->lstOUT_NOSIGNAL_Click(3); });
    EXPECT_TRUE(setup->form().labOK.visible) << c.what << " " << last_log().toStdString();
    EXPECT_FALSE(setup->state().setup_failed) << c.what;
    EXPECT_EQ(last_log(), QStringLiteral("Sent: #Y 0,343,3   reply: ") + c.reply) << c.what;
  }
}

// A reply may come in two pieces. The EDID copy's, cut right after its
// echo: taken at its first piece, its result would be empty, and a copy the
// device made would read as failed.
TEST_F(SetupMachineTest, AReplyInTwoPiecesIsTakenOnceItsLineHasEnded) {
  kxsim::MachineOptions m = machine("127.0.0.21");
  m.faults.splitReply = true;
  m.faults.splitPauseMs = 300;
  // The first piece is exactly the prefix the copy waits for. The prefix alone would already match
  // it, so the wait has to go on until the line has ended, 300 ms later, to get the "OK" behind
  // it.
  m.faults.splitAfter = {"~01@CPEDID 0,"};
  start_sim({m});
  read_from("127.0.0.21");
  open();
  setup->Timer1_Timer();
  run([&] { setup->cmdEDID_READ_Click(); });
  EXPECT_FALSE(setup->state().setup_failed);
  EXPECT_TRUE(setup->form().labOK.visible);
  EXPECT_FALSE(setup->form().labERROR.visible);
  EXPECT_EQ(last_log(), "Sent: #CPEDID 0   reply: ~01@CPEDID 0,OK");
  // The "copied" entry is selected because the copy's result was read as a success.
  EXPECT_EQ(setup->form().lstEDID_TYPE.selected_data(), kEdidCopied);
}

// On a connection kept open, a reply that comes after its command's wait
// answers the next command first: that command fails, although its own
// reply follows.
TEST_F(SetupMachineTest, TheFirstReplyAfterACommandDecides) {
  kxsim::MachineOptions m = machine("127.0.0.21");
  // The clock lets the 14 s wait pass in 1 s, so a reply after 1.5 s misses its own command and
  // falls into the wait of the next one.
  m.faults.lateReply = {{"Y 0,343", 1500}};
  start_sim({m});
  read_from("127.0.0.21");
  open();
  ASSERT_TRUE(setup->link().connect_to("127.0.0.21", port(), 20));
  // With this set, sending uses the open connection and leaves it open. Otherwise the second
  // command would have a new connection, where the late reply could not reach it.
  setup->state().setup_keep_open = true;
  // An empty result means that no acceptable reply came.
  EXPECT_EQ(setup->send_setting_logged("#Y 0,343,3", "~01@Y 0,343,"), "");  // its wait ends first
  EXPECT_EQ(last_log(), "Sent: #Y 0,343,3   port error: 2");
  EXPECT_EQ(setup->send_setting_logged("#Y 0,105,1,0", "~01@Y 0,105,"), "");
  EXPECT_TRUE(setup->state().setup_failed);
  // The late reply was read as the answer to the second command. It does not begin with "~01@Y
  // 0,105,", so that command fails at once.
  EXPECT_EQ(setup->state().setup_last_reply, "~01@Y 0,343,3");
  EXPECT_EQ(last_log(), "Sent: #Y 0,105,1,0   port error: 2");
  // The failure concerns the reply only. The command itself had been sent, so the value still
  // arrives once events are pumped.
  EXPECT_TRUE(devices_test::pump_until([&] { return param(105) == 1; }));  // the device took it all the same
  EXPECT_EQ(sim->connections(), 1);
}

TEST_F(SetupMachineTest, FailuresShowTheErrorTextAndMarkTheLog) {
  struct Case {
    const char* what;
    std::function<void(kxsim::MachineOptions&)> fault;
    QString address;
    std::function<void(SetupMachine&)> handler;
    QString errorText;
    QString logEnd;
  };
  // The log tells two failures apart: port error 1 when no connection was made, and 2 when the
  // device was reached but no reply with the expected prefix came. The error label adds the
  // upgrade hint in both cases, then the device's own text if it sent one.
  const std::vector<Case> cases = {
      {"refused edid type", [](kxsim::MachineOptions& m) { m.faults.refuse = {"Y 0,201"}; }, "127.0.0.21",
       [](SetupMachine& s) {
         s.lstEDID_TYPE_Click(1);
         s.cmdEDID_TYPE_Click();
       },
       kCaption + kUpgrade + "\r\nERR 003 Y 0,201,1", "   port error: 2"},
      {"no reply", [](kxsim::MachineOptions& m) { m.faults.noReply = {"Y 0,343"}; }, "127.0.0.21",
       [](SetupMachine& s) { s.lstOUT_NOSIGNAL_Click(1); }, kCaption + kUpgrade, "   port error: 2"},
      {"nothing listening", [](kxsim::MachineOptions&) {}, "127.0.0.99",
       [](SetupMachine& s) { s.lstOUT_NOSIGNAL_Click(1); }, kCaption + kUpgrade, "   port error: 1"},
      // The reply begins with the prefix: the command went through, the copy failed.
      {"copy without a display", [](kxsim::MachineOptions& m) { m.profile.monitors[0] = ""; }, "127.0.0.21",
       [](SetupMachine& s) { s.cmdEDID_READ_Click(); }, kCaption + "\r\nERR 005 no display",
       "   reply: ~01@CPEDID 0,ERR 005 no display"},
      {"stacking refused", [](kxsim::MachineOptions& m) { m.faults.refuse = {"Y 0,212"}; }, "127.0.0.21",
       [](SetupMachine& s) { s.chkOUTSTACK_Click(2, true); }, kCaption + kUpgrade + "\r\n~01@ERR 003 Y 0,212,1",
       "   port error: 2"},
  };
  for (const Case& c : cases) {
    kxsim::MachineOptions m = machine("127.0.0.21");
    c.fault(m);
    start_sim({m});
    read_from(c.address);
    // Each case has a window of its own, because a failure adds to the error text and the next
    // case would start from the longer one.
    SetupMachine s(*stateOwner, deviceState, fakeServices);
    // A faster clock than the fixture's: the 14 s wait of the "no reply" case is over after about
    // 0.3 s.
    s.link().set_clock(fast_clock(50));
    s.form().labERROR.text = kCaption;
    s.load();
    s.handle([&] { c.handler(s); });
    EXPECT_TRUE(s.form().labERROR.visible) << c.what;
    EXPECT_FALSE(s.form().labOK.visible) << c.what;
    EXPECT_EQ(s.form().labERROR.text, c.errorText) << c.what;
    EXPECT_TRUE(s.form().lstEMITTED.lines.last().endsWith(c.logEnd)) << c.what;
    EXPECT_TRUE(s.state().setup_failed) << c.what;
    // A failure must still give the buttons back, or the window could not be left through OK.
    EXPECT_TRUE(s.form().cmdOK.enabled) << c.what;
    sim->stop();
  }
}

TEST_F(SetupMachineTest, TheLogKeepsTheNewestHundredLines) {
  // No machine is started, so each of the 105 commands fails to connect and writes its line
  // without a long wait.
  read_from("127.0.0.99");
  open();
  for (int i = 0; i < 105; ++i) setup->send_setting_logged("#Y 0,343," + QString::number(i % 11), "~01@Y 0,343,");
  const ListState& log = setup->form().lstEMITTED;
  EXPECT_EQ(log.count(), kSetupLogMax);
  // Of 105 lines the first 5 are dropped, those with i from 0 to 4. The oldest one left has i = 5,
  // and 5 % 11 is 5.
  EXPECT_EQ(log.lines.first(), "Sent: #Y 0,343,5   port error: 1");
  // The newest line stays selected after old ones are removed; rows count from 0, so it is one
  // below the maximum.
  EXPECT_EQ(log.selected, kSetupLogMax - 1);
}

TEST_F(SetupMachineTest, ResetToDefaultsOverOneConnection) {
  start_sim({machine("127.0.0.21")});
  read_from("127.0.0.21");
  // The readout starts away from the defaults, so the reset has something to change.
  edit_readout([](devices::DeviceReadout& r) {
    r.InputHdcp = 1;
    for (int o = 1; o <= 4; ++o) r.OutputModes[o] = 3;
  });
  open();
  setup->Timer1_Timer();
  // Between the reset's commands the frames and buttons stay disabled and a
  // click does nothing: its command would go over the reset's connection,
  // and its reply would answer the reset's next command.
  bool looked = false;
  // These start at the values that fail the test, so a poll that never gets its look cannot pass
  // unnoticed.
  bool enabledBetween = true;
  bool clickRan = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // In the pause after an output's mode: its reply is in the log.
    if (sim->requests("127.0.0.21").size() < 4 || !last_log().contains("   reply: ")) return;
    // One look is enough. The fourth request is the mode of output 1, after HDCP, EDID and
    // no-signal, so the reset still has three outputs to go.
    poll.stop();
    looked = true;
    enabledBetween = setup->form().FrameOUT.enabled || setup->form().FrameINHDCP.enabled || setup->form().cmdOK.enabled;
    setup->handle([&] { clickRan = true; });
  });
  poll.start(1);
  // The reset waits in the message loop between its commands, which is what lets the poll run
  // inside this call.
  run([&] { setup->cmdDEFAULT_Click(); });
  EXPECT_TRUE(looked);
  EXPECT_FALSE(enabledBetween);
  EXPECT_FALSE(clickRan);
  // One mode command goes out per output in the readout, with the output counted from 0. Stacking
  // is not part of the reset.
  EXPECT_EQ(requests("127.0.0.21"),
            (std::vector<std::string>{"#Y 0,105,0,0", "#Y 0,201,0", "#Y 0,343,0", "#Y 0,202,0,0", "#Y 0,202,0,1",
                                      "#Y 0,202,0,2", "#Y 0,202,0,3"}));
  EXPECT_EQ(sim->connections(), 1);
  EXPECT_EQ(param(105), 0);
  EXPECT_EQ(param(202, 3), 0);
  EXPECT_EQ(quillo().DviModes.count(), 4);
  EXPECT_EQ(quillo().EdidMode, "#Y 0,201,0");
  EXPECT_EQ(setup->form().lstOUTPUT2.selected, 0);
  EXPECT_TRUE(setup->form().FrameOUT.enabled && setup->form().cmdDEFAULT.enabled);
  // The reset holds the connection open for its own commands and must give that up at the end, or
  // the next single setting would count on a connection that is gone.
  EXPECT_FALSE(setup->state().setup_keep_open);
}

// Replays run from Timer1_Timer with the QuilloBatch flag set. The recording has one setting of
// each kind, with distinct values, so the order of the requests shows which step came when.
class ReplayTest : public SetupMachineTest {
 protected:
  void record() {
    stateOwner->change(workspace::Aspect::kQuillo, [](workspace::Workspace& w) {
      workspace::QuilloSettings& q = w.quillo;
      q.HdcpIn = "#Y 0,105,1,0";
      q.HdcpInReply = "~01@Y 0,105,";
      q.CpEdid = "#CPEDID 0";
      q.CpEdidReply = "~01@CPEDID 0,";
      q.EdidMode = "#Y 0,201,1";
      q.EdidModeReply = "~01@Y 0,201,";
      q.OutputStacking = "#Y 0,212,3";
      q.OutputStackingReply = "~01@Y 0,212,";
      q.NoSignalOut = "#Y 0,343,2";
      q.NoSignalOutReply = "~01@Y 0,343,";
      // Output 2 has no recorded mode and must be passed over without moving output 3 up. The mode
      // of output 3 has no recorded reply, and it is sent and accepted all the same.
      for (const char* mode : {"#Y 0,202,1,0", "", "#Y 0,202,3,2"}) q.DviModes.append(mode);
      for (const char* reply : {"~01@Y 0,202,1,0", "", ""}) q.DviModeReplies.append(reply);
    });
  }
  void start_replay() {
    // The flag has to be set before the window loads, as the Quillo button does it; without it the
    // first tick would show the values and stop.
    replaying(true);
    open();
  }
};

TEST_F(ReplayTest, ReplaysEveryRecordedSettingInOrderOverOneConnection) {
  start_sim({machine("127.0.0.21")});
  record();
  const workspace::QuilloSettings before = quillo();
  // Three outputs to match the three recorded modes, since a mode beyond the readout would not be
  // sent.
  read_from("127.0.0.21", kFourOutputs, 3);
  start_replay();
  replay();
  EXPECT_TRUE(closed);
  // The EDID copy comes before the EDID type because a copy sets the type to 255 on the machine.
  // The other way round, the recorded type 1 would be overwritten.
  EXPECT_EQ(requests("127.0.0.21"), (std::vector<std::string>{"#Y 0,105,1,0", "#CPEDID 0", "#Y 0,201,1", "#Y 0,212,3",
                                                              "#Y 0,343,2", "#Y 0,202,1,0", "#Y 0,202,3,2"}));
  EXPECT_EQ(sim->connections(), 1);
  EXPECT_EQ(param(343), 2);
  EXPECT_EQ(param(202, 2), 3);
  EXPECT_TRUE(setup->confirmed());
  EXPECT_TRUE(deviceState.state().QuilloBatch);  // the caller clears it
  EXPECT_FALSE(setup->timer().isActive());
  EXPECT_TRUE(questions.isEmpty());
  // A replay records nothing.
  EXPECT_EQ(quillo().HdcpIn, before.HdcpIn);
  EXPECT_EQ(quillo().DviModes.count(), 3);
  EXPECT_TRUE(quillo().DviModes[2].isEmpty());
}

TEST_F(ReplayTest, OutcomesOfAReplay) {
  struct Case {
    const char* what;
    bool recorded;
    QString address;
    std::function<void(kxsim::MachineOptions&)> fault;
    bool confirmed;
    std::vector<std::string> sent;
  };
  // A replay has to reach the device even if it has nothing to send, so an empty recording is
  // confirmed with a device there and fails without one. A refused command ends the replay: after
  // "#Y 0,201,1" neither stacking, no-signal nor modes follow.
  const std::vector<Case> cases = {
      {"nothing recorded, device there", false, "127.0.0.21", [](kxsim::MachineOptions&) {}, true, {}},
      {"nothing recorded, no device", false, "127.0.0.99", [](kxsim::MachineOptions&) {}, false, {}},
      {"no device", true, "127.0.0.99", [](kxsim::MachineOptions&) {}, false, {}},
      {"refused on the way",
       true,
       "127.0.0.21",
       [](kxsim::MachineOptions& m) { m.faults.refuse = {"Y 0,201"}; },
       false,
       {"#Y 0,105,1,0", "#CPEDID 0", "#Y 0,201,1"}},
  };
  for (const Case& c : cases) {
    kxsim::MachineOptions m = machine("127.0.0.21");
    c.fault(m);
    start_sim({m});
    // record() appends its modes to what is there, so without this reset the second recorded case
    // would hold six instead of three.
    stateOwner->change(workspace::Aspect::kQuillo,
                       [](workspace::Workspace& w) { w.quillo = workspace::QuilloSettings(); });
    if (c.recorded) record();
    read_from(c.address, kFourOutputs, 3);
    questions.clear();
    SetupMachine s(*stateOwner, deviceState, fakeServices);
    s.link().set_clock(fast_clock(50));
    bool done = false;
    QObject::connect(&s, &SetupMachine::closeNow, [&] { done = true; });
    replaying(true);
    s.form().labERROR.text = kCaption;
    s.load();
    for (int tick = 0; tick < 40 && !done; ++tick) s.Timer1_Timer();
    EXPECT_TRUE(done) << c.what;
    EXPECT_EQ(s.confirmed(), c.confirmed) << c.what;
    EXPECT_EQ(requests("127.0.0.21"), c.sent) << c.what;
    if (!c.confirmed) {
      // One message for the whole replay, whatever the cause, and none after a success.
      EXPECT_EQ(questions,
                QStringList{workspace::MSG(stateOwner->state().messages, workspace::msg::kOperationFailure) + ": " +
                            workspace::MSG(stateOwner->state().messages, workspace::msg::kErrorConfiguringDeviceCheck)})
          << c.what;
      EXPECT_TRUE(s.form().labERROR.visible) << c.what;
    } else {
      EXPECT_TRUE(questions.isEmpty()) << c.what;
    }
    sim->stop();
  }
}

TEST_F(ReplayTest, ClosingDuringAReplayIsAFailureAndTheWindowIgnoresClicks) {
  start_sim({machine("127.0.0.21")});
  record();
  read_from("127.0.0.21", kFourOutputs, 3);
  start_replay();
  // Two ticks bring the replay as far as its first setting, so it is still in the middle when the
  // click and the close arrive.
  setup->Timer1_Timer();
  setup->Timer1_Timer();
  bool ran = false;
  setup->handle([&] { ran = true; });
  EXPECT_FALSE(ran);
  // No command is waiting between two ticks, so the window may close at once. Settings are still
  // outstanding, which is why it no longer counts as confirmed.
  EXPECT_TRUE(setup->request_close());
  EXPECT_FALSE(setup->confirmed());
  EXPECT_TRUE(deviceState.state().QuilloBatch);  // the caller clears it
  EXPECT_EQ(requests("127.0.0.21"), (std::vector<std::string>{"#Y 0,105,1,0"}));
}

TEST_F(SetupMachineTest, ClosingWhileACommandWaitsEndsTheWaitFirst) {
  kxsim::MachineOptions m = machine("127.0.0.21");
  m.faults.deaf = true;
  start_sim({m});
  read_from("127.0.0.21");
  // Replaces the fixture's fast clock, under which the whole wait would last about 1 s. The wait
  // must be long enough to tell an early end from one that ran its course.
  setup->link().set_clock(devices::steady_wait_clock());  // a real 14 s wait
  open();
  bool ready = false;
  QObject::connect(setup.get(), &SetupMachine::closeReady, [&] { ready = true; });
  bool answered = true;
  // Fires inside the command's own wait, the moment at which the window cannot close yet: the
  // handler is still running on it.
  QTimer::singleShot(100, [&] { answered = setup->request_close(); });
  QElapsedTimer t;
  t.start();
  run([&] { setup->selINHDCP_OFF_Click(); });
  // Well under the 14 s of the full wait, so the close request must have cut it short.
  EXPECT_LT(t.elapsed(), 5000);
  // False tells the caller to hold the close back, and closeReady says when it may go ahead, after
  // the handler has finished with the window.
  EXPECT_FALSE(answered);
  EXPECT_TRUE(ready);
  // A command whose wait was cut off counts as failed, since its reply was never seen.
  EXPECT_TRUE(setup->state().setup_failed);
}

}  // namespace
