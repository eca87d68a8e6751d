// The main window's device link against simulated machines on 127.0.0.x:
// online and playback state per machine, pending actions reaching the right
// machines, a silent machine going offline and coming back, stopping for a
// load, a connect failure that starts the cycle again, a refused connection
// that waits its ten ticks, and replies that come late, oddly or in pieces.

#include <algorithm>
#include <memory>

#include "setup/devices/bound_machines.h"
#include "setup/devices/device_commands.h"
#include "setup/devices/online_link.h"
#include "setup/devices/programme_selection.h"
#include "setup/workspace/state.h"
#include "tests/setup/devices/devices_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace devices;
using devices_test::machine;
using devices_test::pump_for;
using devices_test::pump_until;

const std::string kHall = "127.0.0.2";  // a two-output device
const std::string kBar = "127.0.0.3";   // a one-output device

class OnlineLinkTest : public devices_test::DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    link = std::make_unique<OnlineLink>(*stateOwner, deviceState);
    link->timer().setInterval(20);
    for (const char* name : {"Morning", "Noon", "Night"}) {
      workspace::Programme p;
      p.Program = name;
      workspace::owner().change(workspace::Aspect::kProgrammes,
                                [&](workspace::Workspace& w) { w.programmes.Programmes.append(p); });
    }
  }

  // Machines HALL01 and HALL02 (kHall, channels 0 and 1) and BAR01 (kBar),
  // all bound, all playing programme 2.
  void standard_machines(const kxsim::Faults& barFaults = kxsim::Faults()) {
    kxsim::MachineOptions hall = machine(kHall, "KX-200", 2);
    kxsim::MachineOptions bar = machine(kBar, "KX-100", 1);
    bar.faults = barFaults;
    for (kxsim::MachineOptions* m : {&hall, &bar}) {
      for (int ch = 0; ch < m->profile.outputs; ++ch) {
        m->profile.params["150." + std::to_string(ch)] = 1;
        m->profile.params["154." + std::to_string(ch)] = 1;
      }
    }
    start_sim({hall, bar});
    bind("HALL01", "left", ip_settings("127.0.0.2", 0));
    bind("HALL02", "right", ip_settings("127.0.0.2", 1));
    bind("BAR01", "", ip_settings("127.0.0.3", 0));
  }
  void bind(const QString& name, const QString& comment, const QString& settings) {
    workspace::KXmach m;
    m.Machine = name;
    m.Comment = comment;
    m.IPSettings = settings;
    workspace::owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
      w.machines.KXmachs.append(m);
      w.machines.BoundMachines.append(w.machines.KXmachs.upper_bound());
    });
  }
  const workspace::KXmach& mach(int position) { return *bound_machine(stateOwner->state().machines, position); }
  const devices::DeviceLinkState& state() { return deviceState.state().link; }
  const LinkDisplay& shown() { return link->display(); }

  bool all_online_and_reported() {
    for (int i = 1; i <= bound_count(stateOwner->state().machines); ++i) {
      if (mach(i).Online != 1 || mach(i).Model.isEmpty()) return false;
    }
    return shown().led == LedColour::kGreen;
  }
  // Waits until every machine's channel has the value.
  bool machines_have(int parameter, long value) {
    return pump_until([&] {
      return sim->param(kHall, parameter, 0) == value && sim->param(kHall, parameter, 1) == value &&
             sim->param(kBar, parameter, 0) == value;
    });
  }

  std::unique_ptr<OnlineLink> link;
};

TEST_F(OnlineLinkTest, OnlineAndPlaybackStateOfEveryBoundMachine) {
  standard_machines();
  link->start_online_link();
  ASSERT_TRUE(pump_until(
      [&] {
        return all_online_and_reported() && state().online_program == 2 && state().OnlineStatusText.contains("KX-100");
      },
      8000));
  EXPECT_EQ(state().online_play_state, workspace::PlayStateCode::kPlaying);
  EXPECT_TRUE(state().online_reply_seen);
  EXPECT_EQ(state().OnlineStatusText.toStdString(),
            "HALL01 - left - KX-200\r\n     on-line - playing - program: 2\r\n"
            "HALL02 - right - KX-200\r\n     on-line - playing - program: 2\r\n"
            "BAR01 -  - KX-100\r\n     on-line - playing - program: 2\r\n");
  EXPECT_TRUE(shown().onlineShown);
  EXPECT_EQ(shown().caption, "Machine(s) Online OK");
  EXPECT_EQ(shown().toolTip, "Connected to 3 devices of 3");
  EXPECT_EQ(shown().picture, PlayPicture::kPlay);
  EXPECT_TRUE(shown().playEnabled && shown().stopEnabled && shown().pauseEnabled && shown().loadEnabled);
  EXPECT_TRUE(shown().infoButtonsShown);
  EXPECT_EQ(current_programme_caption(stateOwner->state(), state()), "2. Noon");

  // The two outputs of one device share one connection, each asked with its channel.
  int ch0 = 0, ch1 = 0;
  for (const kxsim::Request& r : sim->requests(kHall)) {
    if (r.text == "#Y 1,150,0" && ch0 == 0) ch0 = r.connection;
    if (r.text == "#Y 1,150,1" && ch1 == 0) ch1 = r.connection;
  }
  EXPECT_NE(ch0, 0);
  EXPECT_EQ(ch0, ch1);
  EXPECT_EQ(sim->requests(kHall).front().raw, "#Y 1,154,0\r\n");
}

TEST_F(OnlineLinkTest, ASilentMachineGoesOfflineAfterTenMissesAndComesBack) {
  kxsim::Faults deaf;
  deaf.deaf = true;
  standard_machines(deaf);
  link->start_online_link();
  // Until the silent machine has had its turn, the others online read as
  // "Connecting".
  bool connectingBeforeItsTurn = false;
  ASSERT_TRUE(pump_until(
      [&] {
        if (shown().led == LedColour::kYellow && sim->connections(kBar) == 0)
          connectingBeforeItsTurn = shown().caption == "Connecting";
        return mach(1).Online == 1 && mach(2).Online == 1 && sim->connections(kBar) >= 2;
      },
      60000));
  EXPECT_TRUE(connectingBeforeItsTurn);
  // One turn of the silent machine: programme, playback state, then the
  // model until the turn's ten ticks of patience were spent. A tick that
  // found the connection still coming up (a busy machine) is one of the
  // ten: ten requests at most, ten when the connection was up by the next tick.
  std::vector<std::string> firstTurn;
  for (const kxsim::Request& r : sim->requests(kBar))
    if (r.connection == sim->requests(kBar).front().connection) firstTurn.push_back(r.text);
  std::vector<std::string> expected = {"#Y 1,154,0", "#Y 1,150,0"};
  expected.resize(10, "#MODEL?");
  ASSERT_LE(firstTurn.size(), expected.size());
  EXPECT_EQ(firstTurn, std::vector<std::string>(expected.begin(), expected.begin() + firstTurn.size()));

  ASSERT_TRUE(pump_until([&] { return shown().led == LedColour::kYellow && mach(1).Model == "KX-200"; }));
  EXPECT_EQ(mach(3).Online, 0);
  EXPECT_EQ(shown().caption, "Machine(s) offline");  // its turn ended without an answer
  EXPECT_EQ(shown().toolTip, "Connected to 2 devices of 3");
  EXPECT_EQ(state().online_play_state, workspace::PlayStateCode::kNotReported);
  EXPECT_EQ(state().online_program, 0);
  EXPECT_TRUE(state().OnlineStatusText.endsWith("BAR01 - \r\n     off-line\r\n"))
      << state().OnlineStatusText.toStdString();
  EXPECT_EQ(shown().picture, PlayPicture::kNone);

  sim->set_faults(kBar, kxsim::Faults());
  EXPECT_TRUE(pump_until([&] { return all_online_and_reported(); }, 10000));
}

TEST_F(OnlineLinkTest, PendingActionsReachEveryMachineAtItsTurn) {
  standard_machines();
  link->start_online_link();
  ASSERT_TRUE(pump_until([&] { return all_online_and_reported(); }, 8000));

  queue_pause(*stateOwner);
  ASSERT_TRUE(machines_have(kParamPlayback, kPlaybackPause));
  EXPECT_EQ(received(kHall, "#Y 0,150,3,0"), 1);
  EXPECT_EQ(received(kHall, "#Y 0,150,3,1"), 1);
  EXPECT_EQ(received(kBar, "#Y 0,150,3,0"), 1);
  ASSERT_TRUE(pump_until([&] { return state().online_play_state == workspace::PlayStateCode::kPaused; }));
  EXPECT_EQ(shown().picture, PlayPicture::kPause);
  EXPECT_TRUE(shown().playEnabled && shown().stopEnabled && !shown().pauseEnabled);

  queue_play(*stateOwner, state().online_play_state);  // paused: resume
  ASSERT_TRUE(machines_have(kParamPlayback, kPlaybackResume));
  EXPECT_EQ(received(kBar, "#Y 0,150,2,0"), 1);
  ASSERT_TRUE(pump_until([&] { return state().online_play_state == workspace::PlayStateCode::kPlaying; }));

  queue_stop(*stateOwner);
  ASSERT_TRUE(machines_have(kParamPlayback, kPlaybackStop));
  ASSERT_TRUE(pump_until([&] { return state().online_play_state == workspace::PlayStateCode::kStopped; }));
  EXPECT_EQ(shown().picture, PlayPicture::kStop);
  EXPECT_TRUE(shown().playEnabled && !shown().stopEnabled && !shown().pauseEnabled);

  queue_play(*stateOwner, state().online_play_state);  // stopped: play from the start
  ASSERT_TRUE(machines_have(kParamPlayback, kPlaybackPlay));
  EXPECT_EQ(received(kHall, "#Y 0,150,1,1"), 1);
}

TEST_F(OnlineLinkTest, ProgrammeChangesFromThePanelAndTheController) {
  standard_machines();
  ProgrammeSelection panel(*stateOwner, deviceState);
  panel.fill_program_list();
  link->start_online_link();
  ASSERT_TRUE(pump_until([&] { return all_online_and_reported() && state().online_program == 2; }, 8000));

  panel.cmdTHIS_PROGRAM_Click();
  EXPECT_EQ(panel.view().selected, 1);
  panel.cmdNEXT_PROGRAM_Click();
  panel.cmdAPPLY_PROGRAM_Click();
  ASSERT_TRUE(machines_have(kParamProgramNow, 2));
  EXPECT_EQ(received(kHall, "#Y 0,154,2,1"), 1);
  ASSERT_TRUE(pump_until([&] { return state().online_program == 3; }));
  EXPECT_EQ(current_programme_caption(stateOwner->state(), state()), "3. Night");

  // The controller: programme 1 next; an unknown programme queues nothing.
  ASSERT_TRUE(panel.controller_program(1, true));
  EXPECT_TRUE(pump_until([&] {
    return received(kHall, "#Y 0,155,0,0") == 1 && received(kHall, "#Y 0,155,0,1") == 1 &&
           received(kBar, "#Y 0,155,0,0") == 1;
  }));
  EXPECT_FALSE(panel.controller_program(4, false));
  EXPECT_FALSE(panel.controller_program(0, true));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(mach(i).PendingAction, workspace::PendingActionCode::kNone);
}

TEST_F(OnlineLinkTest, TheLinkStopsForALoadAndResumesAfterIt) {
  standard_machines();
  link->start_online_link();
  ASSERT_TRUE(pump_until([&] { return all_online_and_reported(); }, 8000));
  queue_play(*stateOwner, state().online_play_state);  // queued, then the load stops the link before it is sent
  link->stop_online_link();
  EXPECT_EQ(state().online_link_state, devices::LinkStateCode::kStopped);
  EXPECT_FALSE(state().online_reply_seen);
  EXPECT_FALSE(shown().onlineShown);
  EXPECT_FALSE(shown().playEnabled || shown().stopEnabled || shown().pauseEnabled || shown().loadEnabled);
  EXPECT_FALSE(shown().infoButtonsShown);
  EXPECT_EQ(shown().toolTip, "No connection to 3 devices");
  EXPECT_FALSE(link->timer().isActive());

  const size_t before = sim->requests().size();
  pump_for(300);
  EXPECT_EQ(sim->requests().size(), before);

  EXPECT_EQ(mach(1).PendingAction, workspace::PendingActionCode::kPlay);
  link->start_online_link();
  // The restart clears the action: it is never sent, and the status text
  // is the machines' blocks alone.
  ASSERT_TRUE(pump_until([&] { return state().online_link_state != devices::LinkStateCode::kStartCycle; }));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(mach(i).PendingAction, workspace::PendingActionCode::kNone);
  ASSERT_TRUE(pump_until([&] { return all_online_and_reported() && state().online_reply_seen; }, 8000));
  EXPECT_EQ(received(kHall, "#Y 0,150,1,0"), 0);
  ASSERT_TRUE(pump_until([&] { return state().OnlineStatusText.count("\r\n") == 6; }));
  EXPECT_TRUE(state().OnlineStatusText.startsWith("HALL01 - left - KX-200\r\n     on-line - playing"));
}

// A machine that went away while the link stood still (a load, another
// overlay) is not shown online when the link resumes: each machine reads
// offline until it answers in its turn, so the light never shows them all
// online again.
TEST_F(OnlineLinkTest, AMachineGoneWhileTheLinkStoodStillIsNotShownOnlineWhenItResumes) {
  standard_machines();
  link->start_online_link();
  ASSERT_TRUE(pump_until([&] { return all_online_and_reported(); }, 8000));
  link->stop_online_link();
  kxsim::Faults gone;
  gone.deaf = true;
  sim->set_faults(kBar, gone);
  std::vector<LedColour> leds;
  QObject::connect(link.get(), &OnlineLink::displayChanged, [&] {
    if (shown().onlineShown) leds.push_back(shown().led);
  });

  link->start_online_link();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(mach(i).Online, 0) << i;
  ASSERT_TRUE(pump_until(
      [&] {
        return mach(1).Online == 1 && mach(2).Online == 1 && shown().led == LedColour::kYellow &&
               shown().caption == "Machine(s) offline";
      },
      8000))
      << shown().caption.toStdString();
  pump_for(300);
  EXPECT_EQ(mach(3).Online, 0);
  EXPECT_EQ(std::count(leds.begin(), leds.end(), LedColour::kGreen), 0);
  EXPECT_EQ(shown().toolTip, "Connected to 2 devices of 3");
}

TEST_F(OnlineLinkTest, AConnectFailureStartsTheCycleAgainAndClearsThePendingActions) {
  standard_machines();
  workspace::owner().change(workspace::Aspect::kMachines, [](workspace::Workspace& w) {
    w.machines.KXmachs[2].IPSettings = "bad_host!:5000 TCP 0";  // no address at all
  });
  QStringList tips;
  QObject::connect(link.get(), &OnlineLink::displayChanged, [&] { tips << shown().toolTip; });
  link->start_online_link();
  ASSERT_TRUE(pump_until([&] { return mach(1).Online == 1 && !mach(1).Model.isEmpty(); }, 8000));
  ASSERT_TRUE(pump_until([&] { return tips.contains("Network error. Check your settings please."); }));
  // Every cycle ends at the unusable address: the machine after it never
  // has its turn, and the restart clears every machine's action.
  queue_stop(*stateOwner);
  ASSERT_TRUE(pump_until([&] {
    return mach(2).PendingAction == workspace::PendingActionCode::kNone &&
           mach(3).PendingAction == workspace::PendingActionCode::kNone;
  }));
  pump_for(300);
  EXPECT_EQ(sim->connections(kBar), 0);
  EXPECT_EQ(received(kBar, "#Y 0,150,0,0"), 0);
  EXPECT_EQ(mach(2).Online, 0);
  EXPECT_EQ(mach(3).Online, 0);
}

TEST_F(OnlineLinkTest, ARefusedConnectionWaitsItsTenTicksAsASlowOneDoes) {
  start_sim({machine(kHall, "KX-100", 1)});
  bind("GONE01", "", ip_settings("127.0.0.4", 0));  // nothing listens there: refused at once
  bind("SOLO01", "", ip_settings("127.0.0.2", 0));
  link->start_online_link();
  link->timer().stop();  // the test ticks by hand
  int ticks = 0;
  while (sim->connections(kHall) == 0 && ticks < 100) {
    link->timer_ONLINE_Timer();
    ++ticks;
    pump_for(30);  // the refusal arrives between ticks
  }
  ASSERT_GT(sim->connections(kHall), 0);
  EXPECT_EQ(mach(1).Online, 0);
  // A connect, ten ticks of waiting in vain, then the next machine's connect.
  EXPECT_GE(ticks, 11);
}

TEST_F(OnlineLinkTest, RepliesThatComeLateOrOddlyAreTaken) {
  std::vector<std::pair<const char*, kxsim::Faults>> cases(5);
  cases[0].first = "late beyond the next tick";
  cases[0].second.lateReply = {{"Y 1,154", 250}, {"MODEL?", 250}};
  cases[1].first = "split in two writes";
  cases[1].second.splitReply = true;
  cases[2].first = "LF-only ends";
  cases[2].second.lfOnly = true;
  cases[3].first = "a greeting on connect";
  cases[3].second.greeting = "~01@WELCOME";
  cases[4].first = "two replies in one write";
  cases[4].second.pairReplies = true;
  link->timer().setInterval(OnlineLink::kTickMs);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    workspace::owner().change(workspace::Aspect::kMachines,
                              [&](workspace::Workspace& w) { w.machines = workspace::MachinesState(); });
    kxsim::MachineOptions m = machine(kHall, "KX-400 rev.2", 1);
    m.profile.params["150.0"] = 3;
    m.profile.params["154.0"] = 2;
    m.faults = c.second;
    start_sim({m});
    bind("SOLO01", "", ip_settings("127.0.0.2", 0));
    link->start_online_link();
    EXPECT_TRUE(pump_until(
        [&] {
          return mach(1).Model == "KX-400 rev.2" && mach(1).PlayState == workspace::PlayStateCode::kPaused &&
                 mach(1).CurrentProgramme == 3;
        },
        10000));
    link->stop_online_link();
    sim->stop();
  }
}

// A reply may come in two pieces, cut where its value begins. The link
// takes a reply once its line has ended; read at the first piece, the echo
// alone would give an empty value: a paused machine shown stopped, its
// programme as the first and its model empty.
TEST_F(OnlineLinkTest, AReplyCutBetweenItsEchoAndItsValueIsReadWhole) {
  kxsim::MachineOptions m = machine(kHall, "KX-400", 1);
  m.profile.params["150.0"] = 3;
  m.profile.params["154.0"] = 2;
  m.faults.splitReply = true;
  m.faults.splitPauseMs = 250;  // beyond the next tick
  m.faults.splitAfter = {"~01@Y 1,150,", "~01@Y 1,154,", "~01@MODEL "};
  start_sim({m});
  bind("SOLO01", "", ip_settings("127.0.0.2", 0));
  link->timer().setInterval(OnlineLink::kTickMs);
  QList<PlayPicture> pictures;
  QObject::connect(link.get(), &OnlineLink::displayChanged, [&] { pictures << shown().picture; });
  link->start_online_link();
  ASSERT_TRUE(pump_until(
      [&] {
        return mach(1).Model == "KX-400" && mach(1).PlayState == workspace::PlayStateCode::kPaused &&
               mach(1).CurrentProgramme == 3 && shown().picture == PlayPicture::kPause;
      },
      10000));
  EXPECT_FALSE(pictures.contains(PlayPicture::kStop));
  EXPECT_EQ(mach(1).Online, 1);
  EXPECT_EQ(state().online_program, 3);
  EXPECT_GE(received(kHall, "#Y 1,150,0"), 1);
}

// A machine reports its programme counted from 0. A value that counts no
// programme, below 0 or beyond what 32 bits hold (read as 2147483647), reads
// as none reported: the machine is online, and neither the status text, the
// panel nor the controller's ZEB-PROGRAM? get a made-up number (adding 1 to
// the largest value overflowed and answered "-2147483648").
TEST_F(OnlineLinkTest, AProgrammeValueThatCountsNoProgrammeReadsAsNone) {
  const std::pair<long, int> cases[] = {{2, 3}, {99999999999L, 0}, {2147483647L, 0}, {2147483646L, 2147483647}, {-5, 0},
                                        {-1, 0}};
  for (const auto& [reported, programme] : cases) {
    SCOPED_TRACE(reported);
    workspace::owner().change(workspace::Aspect::kMachines,
                              [&](workspace::Workspace& w) { w.machines = workspace::MachinesState(); });
    kxsim::MachineOptions m = machine(kHall, "KX-400", 1);
    m.profile.params["150.0"] = 3;
    m.profile.params["154.0"] = reported;
    start_sim({m});
    bind("SOLO01", "", ip_settings("127.0.0.2", 0));
    link->start_online_link();
    ASSERT_TRUE(pump_until(
        [&] {
          return mach(1).Online == 1 && mach(1).Model == "KX-400" &&
                 mach(1).PlayState == workspace::PlayStateCode::kPaused &&
                 state().OnlineStatusText.contains("KX-400\r\n     on-line - paused");
        },
        10000));
    EXPECT_EQ(mach(1).CurrentProgramme, programme);
    EXPECT_EQ(state().online_program, programme);
    const QString shownProgramme = programme != 0 ? " - program: " + QString::number(programme) : QString();
    EXPECT_EQ(state().OnlineStatusText.toStdString(),
              ("SOLO01 -  - KX-400\r\n     on-line - paused" + shownProgramme + "\r\n").toStdString());
    EXPECT_EQ(current_programme_caption(stateOwner->state(), state()), programme == 3 ? "3. Night" : "");
    link->stop_online_link();
    sim->stop();
  }
}

TEST_F(OnlineLinkTest, StoppedAndIdleDisplays) {
  standard_machines();
  link->stop_online_link();  // the timer was never on: the display still refreshes
  EXPECT_EQ(shown().toolTip, "No connection to 3 devices");
  EXPECT_FALSE(shown().loadEnabled);
  workspace::owner().change(workspace::Aspect::kOptions, [&](workspace::Workspace& w) { w.options.QuilloMode = true; });
  link->start_online_link();  // the Quillo mode never runs the link
  EXPECT_EQ(state().online_link_state, devices::LinkStateCode::kStopped);
  EXPECT_FALSE(link->timer().isActive());
  EXPECT_TRUE(shown().loadEnabled);

  workspace::owner().change(workspace::Aspect::kOptions,
                            [&](workspace::Workspace& w) { w.options.QuilloMode = false; });
  workspace::owner().change(workspace::Aspect::kMachines,
                            [&](workspace::Workspace& w) { w.machines.BoundMachines.clear(); });
  link->start_online_link();
  pump_for(100);
  EXPECT_EQ(state().online_link_state, devices::LinkStateCode::kStartCycle);
  EXPECT_TRUE(shown().onlineShown);
  EXPECT_EQ(shown().caption, "Machine(s) offline");
  EXPECT_EQ(sim->connections(), 0);
}

}  // namespace
