// The main window's Quillo button: the device values prepared for the
// replay, the settings window's outcome on the status light, the load
// without questions, and no second run while one goes on.

#include <vector>

#include "setup/devices/machine_types.h"
#include "setup/devices/quillo_batch.h"
#include "setup/devices/setup_machine.h"
#include "tests/setup/devices/fake_quillo_host.h"
#include "tests/setup/devices/wizard_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace devices;
using devices_test::fast_clock;
using devices_test::machine;
using devices_test::WizardTest;

// The hooks stand in for the main window and the settings window. Their lambdas read the members
// below at call time, so a test can change confirmed, loadTicked or loaded between presses, and
// they note what they saw in lights, loads, batchWhenOpened and unattendedDuringLoad.
class QuilloBatchTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    restore_KXmachs(*stateOwner, deviceState);
    stateOwner->change(workspace::Aspect::kQuillo, [](workspace::Workspace& w) {
      workspace::QuilloSettings& q = w.quillo;
      q.HdcpIn = "#Y 0,105,1,0";
      q.HdcpInReply = "~01@Y 0,105,";
      // A reply is appended along with each mode because both arrays are read by the same output
      // index. The replies stay empty here, and the modes are replayed all the same.
      for (const char* mode : {"#Y 0,202,2,0", "#Y 0,202,3,1"}) {
        q.DviModes.append(mode);
        q.DviModeReplies.append(QString());
      }
    });
    // The address a replay falls back to when no bound machine supplies one.
    deviceState.change([](devices::DevicesState& d) { d.LastAddressed.Address = "127.0.0.31"; });
    hooks.showLight = [this](QuilloLight l) { lights.push_back(l); };
    hooks.loadTicked = [this] { return loadTicked; };
    hooks.openSetupMachine = [this] {
      // Read while the window is being opened, because the flag is already cleared again when the
      // press returns.
      batchWhenOpened = deviceState.state().QuilloBatch;
      return confirmed;
    };
    hooks.load = [this] {
      // Read inside the load, because the press puts the option back afterwards and a later look
      // would see the old value.
      unattendedDuringLoad = workspace::owner().state().options.Unattended;
      ++loads;
      return loaded;
    };
  }

  devices_test::FakeQuilloHost hooks;
  std::vector<QuilloLight> lights;
  bool loadTicked = true;
  bool confirmed = true;
  bool loaded = true;
  bool batchWhenOpened = false;
  // Starts at the value a load must not see, so the first load has to change it for its check to
  // pass.
  workspace::UnattendedCode unattendedDuringLoad = workspace::UnattendedCode::kInteractive;
  int loads = 0;
};

TEST_F(QuilloBatchTest, PreparesTheDeviceValuesForTheReplay) {
  deviceState.change([](devices::DevicesState& d) {
    devices::DeviceReadout& r = d.readout;
    r.Model = "kx-400";
    // The readout starts with values unlike the expected ones, so that a field the preparation
    // passes over shows up as a failure.
    r.InputHdcp = r.Stacking = r.EdidType = 1;
    r.OutputModes.append(3);
  });
  prepare_quillo_readout(*stateOwner, deviceState);
  const devices::DeviceReadout& r = deviceState.state().readout;
  EXPECT_TRUE(r.Model.isEmpty());
  EXPECT_EQ(r.InputHdcp, -1);
  EXPECT_EQ(r.Stacking, -1);
  EXPECT_EQ(r.EdidType, -1);
  // SetUp recorded two modes, so two outputs are expected although the readout held one. The 3
  // read earlier is gone, and both modes start at 0.
  EXPECT_EQ(r.OutputModes.count(), 2);
  EXPECT_EQ(r.OutputModes[1], 0);
  EXPECT_EQ(r.OutputModes[2], 0);
  EXPECT_EQ(r.Address, "127.0.0.31");
}

// The address text of a record also carries a port or further words; the expected values show that
// the host alone is taken from it.
TEST_F(QuilloBatchTest, TheReplayGoesToTheFirstBoundMachineElseTheLastAddressedDevice) {
  // Indices count from 1, so this is the index the first record added below will get: CAM01 is
  // first, CAM02 is first + 1 and BROKEN is first + 2.
  const int32_t first = workspace::owner().state().machines.KXmachs.count() + 1;
  add_record("CAM01", "", "127.0.0.32:6000 TCP 1", "kx_1");
  add_record("CAM02", "", "127.0.0.33 TCP 0", "kx_1");
  add_record("BROKEN", "", "", "kx_1");
  struct Case {
    const char* what;
    std::vector<int32_t> bound;
    const char* address;
  };
  const Case cases[] = {
      {"nothing bound", {}, "127.0.0.31"},
      {"one bound", {first + 1}, "127.0.0.33"},
      {"two bound: the first", {first, first + 1}, "127.0.0.32"},
      {"a bound machine without an address", {first + 2}, "127.0.0.31"},
      {"an index past the table", {first + 9}, "127.0.0.31"},
  };
  for (const Case& c : cases) {
    stateOwner->change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
      // Cleared for each case, since the first binding decides and one left from the case before
      // would win.
      w.machines.BoundMachines.clear();
      for (int32_t b : c.bound) w.machines.BoundMachines.append(b);
    });
    EXPECT_EQ(quillo_device_address(stateOwner->state(), deviceState.state().LastAddressed), c.address) << c.what;
    // The preparation must choose the same target as the lookup above, so both are checked against
    // one expected address.
    prepare_quillo_readout(*stateOwner, deviceState);
    EXPECT_EQ(deviceState.state().readout.Address, c.address) << c.what;
  }
}

TEST_F(QuilloBatchTest, EveryBoundMachineMustHaveLoadedWithoutAnError) {
  // Appends the machine and its error text together: entry n of one array belongs to entry n of
  // the other, and an empty text means the load went well.
  const auto result = [&](int32_t machine, const QString& errors) {
    stateOwner->change(workspace::Aspect::kResults, [&](workspace::Workspace& w) {
      w.results.ResultMachines.append(machine);
      w.results.ResultErrors.append(errors);
    });
  };
  // Having no bound machine counts as not loaded, so an empty list cannot turn the light green.
  EXPECT_FALSE(every_bound_machine_loaded(stateOwner->state()));  // nothing bound
  stateOwner->change(workspace::Aspect::kMachines, [](workspace::Workspace& w) {
    w.machines.BoundMachines.append(1);
    w.machines.BoundMachines.append(2);
  });
  EXPECT_FALSE(every_bound_machine_loaded(stateOwner->state()));  // no results
  result(1, QString());
  EXPECT_FALSE(every_bound_machine_loaded(stateOwner->state()));  // machine 2 never loaded
  result(2, QStringLiteral("ERROR:03 Load failed"));
  EXPECT_FALSE(every_bound_machine_loaded(stateOwner->state()));
  // Entry 2 is the result of machine 2, the second one appended. Emptying its text is enough to
  // make the whole check pass.
  stateOwner->change(workspace::Aspect::kResults, [](workspace::Workspace& w) { w.results.ResultErrors[2].clear(); });
  EXPECT_TRUE(every_bound_machine_loaded(stateOwner->state()));
}

// The check must read the state it is handed and not the current owner. Once the newer owner is
// current, a check that went to the current owner would answer false for both states and fail the
// first expectation at the end.
TEST_F(QuilloBatchTest, TheLoadResultsReadAreThoseOfTheStateGiven) {
  workspace::owner().change(workspace::Aspect::kMachines,
                            [&](workspace::Workspace& w) { w.machines.BoundMachines.append(1); });
  workspace::owner().change(workspace::Aspect::kResults, [&](workspace::Workspace& w) {
    w.results.ResultMachines.append(1);
    w.results.ResultErrors.append(QString());
  });
  ASSERT_TRUE(every_bound_machine_loaded(stateOwner->state()));
  // A newer owner, the current one from here on, with the machine bound but
  // never loaded: each state answers for itself.
  workspace::StateOwner newer(env, fakeServices);
  newer.change(workspace::Aspect::kMachines, [](workspace::Workspace& w) { w.machines.BoundMachines.append(1); });
  EXPECT_TRUE(every_bound_machine_loaded(stateOwner->state()));
  EXPECT_FALSE(every_bound_machine_loaded(newer.state()));
}

TEST_F(QuilloBatchTest, NoReplayIsLeftBehindWhenTheWindowClosedBeforeIt) {
  // The window shut at once: it never cleared the flag itself.
  hooks.openSetupMachine = [] { return false; };
  // True says that the press was taken, not that it succeeded; the red light tells the outcome.
  EXPECT_TRUE(cmdQUILLO_Click(*stateOwner, deviceState, hooks));
  // The press clears the flag itself. Left set, it would make the next settings window replay the
  // recording instead of showing the queried values.
  EXPECT_FALSE(deviceState.state().QuilloBatch);
  EXPECT_EQ(lights.back(), QuilloLight::kRed);
}

// The first four members after the name are what the hooks answer and how many loads are expected;
// light is the one shown last. A load runs only when the window confirmed and the load is ticked,
// so "configured, no load wanted" ends green with 0 loads.
TEST_F(QuilloBatchTest, TheLightAndTheLoadFollowTheOutcome) {
  struct Case {
    const char* what;
    bool confirmed, loadTicked, loaded;
    int loads;
    QuilloLight light;
  };
  const Case cases[] = {
      {"configured and loaded", true, true, true, 1, QuilloLight::kGreen},
      {"configured, no load wanted", true, false, true, 0, QuilloLight::kGreen},
      {"configured, the load failed", true, true, false, 1, QuilloLight::kRed},
      {"not configured", false, true, true, 0, QuilloLight::kRed},
  };
  for (const Case& c : cases) {
    lights.clear();
    loads = 0;
    confirmed = c.confirmed;
    loadTicked = c.loadTicked;
    loaded = c.loaded;
    workspace::owner().change(workspace::Aspect::kOptions, [&](workspace::Workspace& w) {
      w.options.Unattended = workspace::UnattendedCode::kInteractive;
    });
    EXPECT_TRUE(cmdQUILLO_Click(*stateOwner, deviceState, hooks)) << c.what;
    EXPECT_TRUE(batchWhenOpened) << c.what;
    // Two lights and no more: yellow while the window is open, then the outcome.
    EXPECT_EQ(lights, (std::vector<QuilloLight>{QuilloLight::kYellow, c.light})) << c.what;
    EXPECT_EQ(loads, c.loads) << c.what;
    // Without a load in this case the member still holds what an earlier case left in it, so it is
    // looked at only after a load.
    if (c.loads > 0) {
      EXPECT_EQ(unattendedDuringLoad, workspace::UnattendedCode::kAutomatic) << c.what;
    }
    // The option has to come back after a failed load too, or later questions would go unasked.
    EXPECT_EQ(workspace::owner().state().options.Unattended, workspace::UnattendedCode::kInteractive) << c.what;
  }
}

// With nothing recorded (no "quillo.ini", or one without a setting the
// replay sends) the press says so and turns the light red: no settings
// window, no load.
TEST_F(QuilloBatchTest, NothingRecordedIsNoSuccess) {
  workspace::QuilloSettings none;
  none.NoSignalOut = "#Y 0,215,2,0";  // recorded, but never replayed
  // An entry for output 1 exists but is empty, so a check that merely counted the modes would take
  // this for a recording.
  none.DviModes.append(QString());
  none.DviModeReplies.append(QString());
  for (const workspace::QuilloSettings& recorded : {workspace::QuilloSettings(), none}) {
    workspace::owner().change(workspace::Aspect::kQuillo, [&](workspace::Workspace& w) { w.quillo = recorded; });
    lights.clear();
    int opened = 0;
    // The hook would count the opening and report success, so a window opened by mistake shows in
    // opened, in loads and in the light.
    hooks.openSetupMachine = [&] { return ++opened > 0; };
    testsupport::fake_services().informed.clear();
    EXPECT_TRUE(cmdQUILLO_Click(*stateOwner, deviceState, hooks));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(loads, 0);
    // No yellow comes first, because the recording is checked before the run starts.
    EXPECT_EQ(lights, std::vector<QuilloLight>{QuilloLight::kRed});
    const QStringList told = testsupport::fake_services().informed_texts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("quillo.ini")) << qPrintable(told[0]);
    EXPECT_FALSE(workspace::owner().state().options.QuilloBatchRunning);
  }
  // One setting that the replay sends is enough to count as a recording, here the EDID mode alone.
  workspace::owner().change(workspace::Aspect::kQuillo,
                            [&](workspace::Workspace& w) { w.quillo.EdidMode = "#Y 0,120,3,0"; });
  EXPECT_TRUE(quillo_recording_present(workspace::owner().state().quillo));
}

// A press is refused for two separate reasons: the runActive hook says that a run goes on, or a
// batch has already marked itself in the workspace options. A refused press returns false and
// touches neither light nor window.
TEST_F(QuilloBatchTest, NoRunWhileOneGoesOn) {
  hooks.runActive = [] { return true; };
  EXPECT_FALSE(cmdQUILLO_Click(*stateOwner, deviceState, hooks));
  EXPECT_TRUE(lights.empty());
  EXPECT_FALSE(batchWhenOpened);

  // A second press while the settings window of the first is open.
  hooks.runActive = nullptr;
  // Starts true, so that false can only come from the inner press.
  bool second = true;
  bool markedRunning = false;
  // The second press comes from inside the first, the way the message loop of an open window would
  // deliver it. runActive is empty by now, so the mark in the options is what stops it; that mark
  // has to be set before the window opens and taken back at the end.
  hooks.openSetupMachine = [&] {
    markedRunning = workspace::owner().state().options.QuilloBatchRunning;
    second = cmdQUILLO_Click(*stateOwner, deviceState, hooks);
    return true;
  };
  EXPECT_TRUE(cmdQUILLO_Click(*stateOwner, deviceState, hooks));
  EXPECT_FALSE(second);
  EXPECT_TRUE(markedRunning);
  EXPECT_FALSE(workspace::owner().state().options.QuilloBatchRunning);
  EXPECT_EQ(loads, 1);
}

TEST_F(QuilloBatchTest, ConfiguresASimulatedMachine) {
  start_sim({machine("127.0.0.31", "KX-200", 2)});
  deviceState.change([](devices::DevicesState& d) { d.readout.TypeIndex = 2; });
  // Here the hook runs the actual settings window, which lives only inside it. Its confirmed() is
  // therefore read before the return destroys it.
  hooks.openSetupMachine = [this] {
    SetupMachine window(*stateOwner, deviceState, fakeServices);
    window.link().set_clock(fast_clock(14));
    bool closed = false;
    QObject::connect(&window, &SetupMachine::closeNow, [&] { closed = true; });
    window.load();
    // The ticks are called by hand. The limit of 40 turns a replay that never closes into a failed
    // test instead of an endless loop.
    for (int tick = 0; tick < 40 && !closed; ++tick) window.Timer1_Timer();
    return window.confirmed();
  };
  EXPECT_TRUE(cmdQUILLO_Click(*stateOwner, deviceState, hooks));
  // The input setting goes out before the output modes. The last number of a mode is the output
  // counted from 0, so the mode recorded for output 2 ends in 1 and is read back below at index 1.
  EXPECT_EQ(requests("127.0.0.31"), (std::vector<std::string>{"#Y 0,105,1,0", "#Y 0,202,2,0", "#Y 0,202,3,1"}));
  EXPECT_EQ(sim->param("127.0.0.31", 105), 1);
  EXPECT_EQ(sim->param("127.0.0.31", 202, 1), 3);
  EXPECT_EQ(lights.back(), QuilloLight::kGreen);
  EXPECT_EQ(loads, 1);
}

}  // namespace
