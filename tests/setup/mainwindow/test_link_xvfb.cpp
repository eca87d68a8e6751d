// The main window's device link in the whole program under a real X server
// (the test's own Xvfb), with simulated machines on several loopback
// addresses bound to the example overlay and the external control switched
// on: each machine's online and playback state in the playback panel and its
// information box; play, pause, resume and stop from the buttons and from
// the controller reaching every machine in order; a machine that falls
// silent going offline and coming back; the link standing still while
// "Load Overlay to Machine" runs Pellam, and the programme changes of an
// overlay with two programmes ("Apply now", "Set next", the controller's
// programme commands). Screenshots go to the build folder's "screenshots".

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/process.h"
#include "setup/devices/device_commands.h"
#include "setup/devices/online_link.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/frm_info_small.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/workspace/state.h"
#include "tests/setup/mainwindow/program_fixture.h"
#include "tests/support/current_owner.h"
#include "tools/kx-sim/simulator.h"

namespace {

using mainwindow_test::click;
using mainwindow_test::Controller;
using mainwindow_test::on_modal;
using mainwindow_test::shot;
using workspace::owner;

const std::vector<std::string> kThree = {"127.0.0.2", "127.0.0.3", "127.0.0.4"};

const std::string kPlay = "#Y 0,150,1,0";
const std::string kStop = "#Y 0,150,0,0";
const std::string kPause = "#Y 0,150,3,0";
const std::string kResume = "#Y 0,150,2,0";

// The link's connections are the ones that carry its queries; Pellam
// never asks for the model or reads a register.
bool link_query(const std::string& text) { return text == "#MODEL?" || text.rfind("#Y 1,", 0) == 0; }

std::set<int> link_connections(const std::vector<kxsim::Request>& requests) {
  std::set<int> link;
  for (const kxsim::Request& r : requests)
    if (link_query(r.text)) link.insert(r.connection);
  return link;
}

// The writes the link sent to one machine, in order, of the kinds given
// ("#Y 0,150," for playback, "#Y 0,15" for every playback and programme
// write).
std::vector<std::string> link_writes(const kxsim::Simulator& sim, const std::string& machine, const std::string& kind) {
  const std::set<int> link = link_connections(sim.requests());
  std::vector<std::string> out;
  for (const kxsim::Request& r : sim.requests(machine))
    if (link.count(r.connection) != 0 && r.text.rfind(kind, 0) == 0) out.push_back(r.text);
  return out;
}

// Waits until the link has queried every machine after the last write it
// sent there, so that the write's connection shows as the link's own.
bool queried_since_last_write(const kxsim::Simulator& sim, const std::vector<std::string>& machines) {
  return testsupport::pump_until(
      [&] {
        for (const std::string& m : machines) {
          const std::vector<kxsim::Request> r = sim.requests(m);
          if (r.empty() || !link_query(r.back().text)) return false;
        }
        return true;
      },
      10000);
}

class DeviceLinkProgramTest : public mainwindow_test::ProgramTest {
 protected:
  // The program with its external control on, the example overlay bound to
  // the machines and shown with every machine online; the controller
  // connected.
  void start_online(const kxsim::Simulator& sim, const std::vector<std::string>& addresses) {
    bind_machines(addresses, sim.port());
    platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
    const quint16 port = open_with_control();
    ASSERT_NE(port, 0);
    before_select();
    ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_node("Example"));
    ASSERT_EQ(owner().state().machines.BoundMachines.count(), static_cast<int>(addresses.size()));
    ASSERT_TRUE(all_online()) << mainwindow::devices_part(*window)->txtONLINE->text().toStdString();
    ASSERT_TRUE(controller.connect_to(port));
    EXPECT_EQ(controller.ask("#"), "OK");
  }
  virtual void before_select() {}

  const devices::LinkDisplay& shown() { return mainwindow::devices_part(*window)->online_link().display(); }
  bool all_online(int ms = 15000) {
    return testsupport::pump_until(
        [&] {
          const int bound = owner().state().machines.BoundMachines.count();
          return shown().led == devices::LedColour::kGreen &&
                 mainwindow::devices_part(*window)->txtONLINE->text() ==
                     workspace::MSG(workspace::msg::kMachinesOnlineOk) &&
                 mainwindow::devices_part(*window)->txtONLINE->toolTip() ==
                     QStringLiteral("Connected to %1 devices of %1").arg(bound);
        },
        ms);
  }

  // The information box of "i": its text, with a screenshot.
  QString status_box(const QString& name) {
    QString text;
    bool seen = false;
    on_modal(
        "frmINFO_SMALL",
        [&](QWidget* modal) {
          auto* box = dynamic_cast<forms::frmINFO_SMALL*>(modal);
          ASSERT_NE(box, nullptr);
          text = box->txtOTHER->toPlainText();
          shot(modal, name);
          click(box->cmdOK);
        },
        seen);
    click(mainwindow::devices_part(*window)->cmdINFO_ONLINE);
    EXPECT_TRUE(seen);
    return text;
  }

  // Runs `action`, then waits until every machine received `request` once
  // more and the panel shows `picture`.
  void every_machine_gets(const kxsim::Simulator& sim, const std::vector<std::string>& addresses,
                          const std::function<void()>& action, const std::string& request,
                          devices::PlayPicture picture) {
    std::map<std::string, int> before;
    for (const std::string& a : addresses) before[a] = mainwindow_test::requests_of(sim, a, request);
    action();
    EXPECT_TRUE(testsupport::pump_until(
        [&] {
          for (const std::string& a : addresses)
            if (mainwindow_test::requests_of(sim, a, request) <= before[a]) return false;
          return true;
        },
        10000))
        << request;
    EXPECT_TRUE(testsupport::pump_until([&] { return shown().picture == picture; }, 10000)) << request;
  }

  Controller controller;
};

TEST_F(DeviceLinkProgramTest, ThreeMachinesShowTheirStateAndFollowTheButtonsAndTheControllerInOrder) {
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::machines(kThree, "KX-100");
  ASSERT_NE(sim, nullptr);
  ASSERT_NO_FATAL_FAILURE(start_online(*sim, kThree));
  // Each machine's own state in the information box, once each has
  // reported it.
  EXPECT_TRUE(testsupport::pump_until(
      [&] {
        return shown().picture == devices::PlayPicture::kStop &&
               subsystemStates->devices.state().link.OnlineStatusText.count("KX-100\r\n     on-line - stopped") == 3;
      },
      10000))
      << subsystemStates->devices.state().link.OnlineStatusText.toStdString();
  const QString stopped = status_box("zeb-setup-link-three-machines-status");
  for (const char* line :
       {"m1 - Wall 1 - KX-100", "m2 - Wall 2 - KX-100", "m3 - Wall 3 - KX-100", "     on-line - stopped - program: 1"})
    EXPECT_TRUE(stopped.contains(line)) << line << "\n" << stopped.toStdString();
  EXPECT_EQ(stopped.count("on-line - stopped"), 3) << stopped.toStdString();

  using devices::PlayPicture;
  const auto button = [&](QPushButton* b) { return [this, b] { click(b); }; };
  const auto command = [&](const char* word) {
    return [this, word] { EXPECT_EQ(controller.ask(word), QString::fromLatin1(word) + " OK"); };
  };
  every_machine_gets(*sim, kThree, button(mainwindow::devices_part(*window)->cmdPLAY), kPlay, PlayPicture::kPlay);
  shot(window.get(), "zeb-setup-link-three-machines-playing");
  const QString playing = status_box("zeb-setup-link-three-machines-playing-status");
  EXPECT_EQ(playing.count("on-line - playing - program: 1"), 3) << playing.toStdString();
  EXPECT_TRUE(mainwindow::devices_part(*window)->cmdPAUSE->isEnabled());
  every_machine_gets(*sim, kThree, button(mainwindow::devices_part(*window)->cmdPAUSE), kPause, PlayPicture::kPause);
  EXPECT_FALSE(mainwindow::devices_part(*window)->cmdPAUSE->isEnabled());
  EXPECT_EQ(controller.ask("ZEB-MACHINE-STATE?"), "ZEB-MACHINE-STATE 4,PAUSED");
  // Play on paused machines resumes them.
  every_machine_gets(*sim, kThree, button(mainwindow::devices_part(*window)->cmdPLAY), kResume, PlayPicture::kPlay);
  every_machine_gets(*sim, kThree, button(mainwindow::devices_part(*window)->cmdSTOP), kStop, PlayPicture::kStop);
  EXPECT_FALSE(mainwindow::devices_part(*window)->cmdSTOP->isEnabled());
  EXPECT_EQ(controller.ask("ZEB-MACHINE-STATE?"), "ZEB-MACHINE-STATE 2,STOPPED");

  every_machine_gets(*sim, kThree, command("ZEB-MACHINE-PLAY"), kPlay, PlayPicture::kPlay);
  EXPECT_EQ(controller.ask("ZEB-MACHINE-STATE?"), "ZEB-MACHINE-STATE 3,PLAYING");
  every_machine_gets(*sim, kThree, command("ZEB-MACHINE-PAUSE"), kPause, PlayPicture::kPause);
  every_machine_gets(*sim, kThree, command("ZEB-MACHINE-PLAY"), kResume, PlayPicture::kPlay);
  every_machine_gets(*sim, kThree, command("ZEB-MACHINE-STOP"), kStop, PlayPicture::kStop);

  ASSERT_TRUE(queried_since_last_write(*sim, kThree));
  // Each machine got every command once, in the order given, and each
  // command had reached every machine before the next one was given.
  const std::vector<std::string> order = {kPlay, kPause, kResume, kStop, kPlay, kPause, kResume, kStop};
  for (const std::string& a : kThree) EXPECT_EQ(link_writes(*sim, a, "#Y 0,150,"), order) << a;
  std::vector<std::string> global;
  for (const kxsim::Request& r : sim->requests())
    if (r.text.rfind("#Y 0,150,", 0) == 0) global.push_back(r.text);
  ASSERT_EQ(global.size(), order.size() * kThree.size());
  for (size_t i = 0; i < global.size(); ++i) EXPECT_EQ(global[i], order[i / kThree.size()]) << i;
  for (const std::string& a : kThree) EXPECT_EQ(sim->param(a, devices::kParamPlayback, 0), 0) << a;
  EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
  sim->stop();
}

TEST_F(DeviceLinkProgramTest, ASilentMachineGoesOfflineAfterTenUnansweredRequestsAndComesBack) {
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::machines(kThree, "KX-100");
  ASSERT_NE(sim, nullptr);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString mute = dir.path() + "/mute";
  kxsim::Faults faults;
  faults.muteFile = mute.toStdString();
  sim->set_faults("127.0.0.3", faults);
  ASSERT_NO_FATAL_FAILURE(start_online(*sim, kThree));

  const auto lastConnection = [&] {
    const std::vector<kxsim::Request> r = sim->requests("127.0.0.3");
    return r.empty() ? 0 : r.back().connection;
  };
  const int answered = lastConnection();
  write(mute, "");  // the second machine falls silent
  // The waits below are generous: on a busy machine the link's ticks come
  // late, and a cycle of three machines with a silent one is some 40 ticks.
  ASSERT_TRUE(testsupport::pump_until([&] { return shown().led == devices::LedColour::kYellow; }, 60000));
  EXPECT_EQ(mainwindow::devices_part(*window)->txtONLINE->text(), workspace::MSG(workspace::msg::kMachinesOffline));
  EXPECT_EQ(mainwindow::devices_part(*window)->txtONLINE->toolTip(), "Connected to 2 devices of 3");
  EXPECT_EQ(controller.ask("ZEB-MACHINE-STATE?"), "ZEB-MACHINE-STATE 0,UNKNOWN");
  shot(window.get(), "zeb-setup-link-machine-offline");
  const QString status = status_box("zeb-setup-link-machine-offline-status");
  EXPECT_TRUE(status.contains("m2 - Wall 2\n     off-line") || status.contains("m2 - Wall 2\r\n     off-line"))
      << status.toStdString();
  EXPECT_EQ(status.count("on-line"), 2) << status.toStdString();

  // It stays offline through its own turns: a connection that comes up
  // without an answer does not make it online again.
  const int offlineAt = lastConnection();
  const auto turnsSince = [&](int connection) {
    std::set<int> turns;
    for (const kxsim::Request& r : sim->requests("127.0.0.3"))
      if (r.connection > connection) turns.insert(r.connection);
    return turns.size();
  };
  bool everOnline = false;
  EXPECT_TRUE(testsupport::pump_until(
      [&] {
        everOnline =
            everOnline || shown().led != devices::LedColour::kYellow ||
            mainwindow::devices_part(*window)->txtONLINE->text() != workspace::MSG(workspace::msg::kMachinesOffline);
        return turnsSince(offlineAt) >= 2;
      },
      90000));
  EXPECT_FALSE(everOnline);
  // Every whole turn it was silent in: the programme, the playback state,
  // then the model, unanswered until the turn's ten ticks of patience were
  // spent. A tick that found the connection still coming up (a busy
  // machine) is one of the ten, so a turn has ten requests at most, and
  // ten when each connection was up by the next tick.
  std::vector<std::string> expected = {"#Y 1,154,0", "#Y 1,150,0"};
  expected.resize(10, "#MODEL?");
  std::map<int, std::vector<std::string>> turns;
  for (const kxsim::Request& r : sim->requests("127.0.0.3"))
    if (r.connection > answered) turns[r.connection].push_back(r.text);
  ASSERT_GE(turns.size(), 2u);
  turns.erase(std::prev(turns.end()));  // the turn still going on
  for (const auto& [connection, texts] : turns) {
    ASSERT_LE(texts.size(), expected.size()) << connection;
    EXPECT_EQ(texts, std::vector<std::string>(expected.begin(), expected.begin() + texts.size())) << connection;
  }

  // It answers again and is online at its next turn.
  ASSERT_TRUE(QFile::remove(mute));
  EXPECT_TRUE(all_online(60000)) << mainwindow::devices_part(*window)->txtONLINE->text().toStdString();
  EXPECT_EQ(controller.ask("ZEB-MACHINE-STATE?"), "ZEB-MACHINE-STATE 2,STOPPED");
  EXPECT_EQ(status_box("zeb-setup-link-machine-back-status").count("on-line - stopped"), 3);
  sim->stop();
}

// The device link runs only while the Overlays mode is on screen: with
// Setup & About shown the controller's machine queries and playback
// commands find no machine (also after a load it asked for there), and back
// in the Overlays mode they reach the machine again.
TEST_F(DeviceLinkProgramTest, PlaybackFromTheControllerNeedsTheOverlaysMode) {
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::machines({"127.0.0.2"}, "KX-100");
  ASSERT_NE(sim, nullptr);
  ASSERT_NO_FATAL_FAILURE(start_online(*sim, {"127.0.0.2"}));
  ASSERT_TRUE(testsupport::pump_until([&] { return shown().picture == devices::PlayPicture::kStop; }, 10000));
  EXPECT_EQ(controller.ask("ZEB-MACHINE-STATE?"), "ZEB-MACHINE-STATE 2,STOPPED");

  click(window->btnSETUP);
  EXPECT_FALSE(mainwindow::devices_part(*window)->online_link().timer().isActive());
  EXPECT_EQ(controller.ask("ZEB-MACHINE-STATE?"), "ZEB-MACHINE-STATE 255,OFFLINE OR NOT BOUND");
  EXPECT_EQ(controller.ask("ZEB-MACHINE-PAUSE"), "ZEB-MACHINE-PAUSE ERR 25 - can't execute while in loading state");
  EXPECT_EQ(controller.ask("ZEB-LOAD"), "ZEB-LOAD 1,STARTED");
  ASSERT_TRUE(testsupport::pump_until([&] { return controller.lines.contains("ZEB-LOAD 0,FINISHED"); }, 120000));
  const QString loaded = controller.ask("ZEB-LOADED?");
  EXPECT_TRUE(loaded.startsWith("ZEB-LOADED ") && loaded.endsWith(",0") && loaded != "ZEB-LOADED 0,0")
      << loaded.toStdString();
  testsupport::pump_for(1500);  // the link would have had its turns by now
  EXPECT_EQ(controller.ask("ZEB-MACHINE-STATE?"), "ZEB-MACHINE-STATE 255,OFFLINE OR NOT BOUND");
  EXPECT_EQ(controller.ask("ZEB-MACHINE-PLAY"), "ZEB-MACHINE-PLAY ERR 25 - can't execute while in loading state");
  shot(window.get(), "zeb-setup-controlled-setup-mode");
  EXPECT_EQ(mainwindow_test::requests_of(*sim, "127.0.0.2", kPause), 0);
  EXPECT_EQ(mainwindow_test::requests_of(*sim, "127.0.0.2", kPlay), 0);

  click(window->btnSELECT);
  ASSERT_TRUE(all_online());
  ASSERT_TRUE(testsupport::pump_until([&] { return shown().picture == devices::PlayPicture::kStop; }, 10000));
  EXPECT_EQ(controller.ask("ZEB-MACHINE-STATE?"), "ZEB-MACHINE-STATE 2,STOPPED");
  EXPECT_EQ(controller.ask("ZEB-MACHINE-PAUSE"), "ZEB-MACHINE-PAUSE OK");
  EXPECT_TRUE(
      testsupport::pump_until([&] { return mainwindow_test::requests_of(*sim, "127.0.0.2", kPause) == 1; }, 10000));
  sim->stop();
}

// Machines that stop (switched off: the connection goes and nothing listens
// any more): the one gone reads as offline once its turn has ended, with
// the other still online the light stays yellow; with both gone it is
// grey; a machine switched on again is online at its next turn.
TEST_F(DeviceLinkProgramTest, AMachineThatStopsReadsAsOfflineAndTheLightFollows) {
  const std::unique_ptr<kxsim::Simulator> first = mainwindow_test::machines({"127.0.0.2"}, "KX-100");
  ASSERT_NE(first, nullptr);
  const auto second_on = [&] { return mainwindow_test::machines({"127.0.0.3"}, "KX-100", false, first->port()); };
  std::unique_ptr<kxsim::Simulator> second = second_on();
  ASSERT_NE(second, nullptr);
  ASSERT_NO_FATAL_FAILURE(start_online(*first, {"127.0.0.2", "127.0.0.3"}));
  const auto caption = [&] { return mainwindow::devices_part(*window)->txtONLINE->text(); };
  const auto tip = [&] { return mainwindow::devices_part(*window)->txtONLINE->toolTip(); };

  second->stop();
  ASSERT_TRUE(testsupport::pump_until(
      [&] {
        return shown().led == devices::LedColour::kYellow &&
               caption() == workspace::MSG(workspace::msg::kMachinesOffline);
      },
      10000))
      << caption().toStdString();
  EXPECT_EQ(tip(), "Connected to 1 devices of 2");
  shot(window.get(), "zeb-setup-link-machine-stopped");
  // It stays so through the next turns: nothing reads as connecting again.
  bool connecting = false;
  testsupport::pump_until(
      [&] {
        connecting = connecting || caption() != workspace::MSG(workspace::msg::kMachinesOffline);
        return false;
      },
      3000);
  EXPECT_FALSE(connecting) << caption().toStdString();
  const QString status = status_box("zeb-setup-link-machine-stopped-status");
  EXPECT_TRUE(status.contains("m2 - Wall 2\r\n     off-line") || status.contains("m2 - Wall 2\n     off-line"))
      << status.toStdString();

  first->stop();
  ASSERT_TRUE(testsupport::pump_until([&] { return shown().led == devices::LedColour::kGray; }, 10000));
  EXPECT_EQ(caption(), workspace::MSG(workspace::msg::kMachinesOffline));
  EXPECT_EQ(tip(), "No connection to 2 devices");
  EXPECT_EQ(controller.ask("ZEB-MACHINE-STATE?"), "ZEB-MACHINE-STATE 0,UNKNOWN");
  shot(window.get(), "zeb-setup-link-machines-stopped");

  second = second_on();
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(testsupport::pump_until([&] { return shown().led == devices::LedColour::kYellow; }, 10000));
  EXPECT_EQ(tip(), "Connected to 1 devices of 2");
  second->stop();
}

// A machine killed while "Load Overlay to Machine" runs: when the load has
// ended the link polls again with the machines' state unknown, and the light
// never shows them all online; the machine that went away reads offline.
TEST_F(DeviceLinkProgramTest, AMachineKilledDuringALoadIsNotShownOnlineAfterIt) {
  const std::unique_ptr<kxsim::Simulator> first = mainwindow_test::machines({"127.0.0.2"}, "KX-100");
  ASSERT_NE(first, nullptr);
  const std::unique_ptr<kxsim::Simulator> second =
      mainwindow_test::machines({"127.0.0.3"}, "KX-100", false, first->port());
  ASSERT_NE(second, nullptr);
  ASSERT_NO_FATAL_FAILURE(start_online(*first, {"127.0.0.2", "127.0.0.3"}));
  mainwindow::LoadPart* load = mainwindow::load_part(*window);
  const auto caption = [&] { return mainwindow::devices_part(*window)->txtONLINE->text(); };

  bool killed = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (killed || load->cmdLOAD->text() != workspace::MSG(workspace::msg::kStopLoading)) return;
    killed = true;
    second->stop();
  });
  poll.start();
  click(load->cmdLOAD);
  poll.stop();
  ASSERT_TRUE(killed);
  ASSERT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  // From the end of the load on, the light never claims both online.
  bool green = shown().led == devices::LedColour::kGreen;
  const QMetaObject::Connection watch =
      QObject::connect(&mainwindow::devices_part(*window)->online_link(), &devices::OnlineLink::displayChanged,
                       [&] { green = green || shown().led == devices::LedColour::kGreen; });
  EXPECT_TRUE(testsupport::pump_until(
      [&] {
        return shown().led == devices::LedColour::kYellow &&
               caption() == workspace::MSG(workspace::msg::kMachinesOffline);
      },
      10000))
      << caption().toStdString();
  testsupport::pump_for(1500);
  QObject::disconnect(watch);
  EXPECT_FALSE(green);
  EXPECT_EQ(caption(), workspace::MSG(workspace::msg::kMachinesOffline));
  EXPECT_EQ(mainwindow::devices_part(*window)->txtONLINE->toolTip(), "Connected to 1 devices of 2");
  shot(window.get(), "zeb-setup-link-machine-killed-during-load");
  first->stop();
}

// An overlay with two programmes: the link stands still while the load
// runs Pellam and polls again after it; then "Apply now" and "Set next"
// and the controller's programme commands reach both machines.
class TwoProgrammesTest : public DeviceLinkProgramTest {
 protected:
  void before_select() override {
    QByteArray file = read(labels() + "Example/programme.ini");
    ASSERT_FALSE(file.isEmpty());
    if (!file.endsWith("\r\n")) file += "\r\n";
    file += workspace_test::crlf({"", ";---------------------------------", "Program=Second", "ProgramID=2",
                                  "ProgramRepeat=0", "", "File=example.times", "Delay=2000", "Transparency=0",
                                  "MoveFromPrevious=0", "MoveFromPreviousDur=0", "NoAnimationMove=0", "Repeat=1",
                                  "NoAnimation=0", "X=640", "Y=800"});
    write(labels() + "Example/programme.ini", file);
  }
};

TEST_F(TwoProgrammesTest, TheLinkStopsForALoadAndTheProgrammeChangesReachBothMachines) {
  const std::vector<std::string> two = {"127.0.0.2", "127.0.0.3"};
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::machines(two, "KX-400");
  ASSERT_NE(sim, nullptr);
  ASSERT_NO_FATAL_FAILURE(start_online(*sim, two));
  ASSERT_EQ(owner().state().programmes.Programmes.count(), 2);
  EXPECT_FALSE(mainwindow::devices_part(*window)->frameSELECT_PROGRAM->isVisible());  // nothing loaded yet

  ASSERT_TRUE(mainwindow::load_part(*window)->cmdLOAD->isEnabled());
  click(mainwindow::load_part(*window)->cmdLOAD);
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return owner().state().control.AppState == workspace::AppStateCode::kReady; }, 240000));
  for (const std::string& a : two) {
    const auto banks = sim->banks(a);
    EXPECT_EQ(banks.count("bank0.ch0"), 1u) << a;
    EXPECT_EQ(banks.count("bank127.ch0"), 1u) << a;
  }

  // No query of the link between the first and the last request of the
  // load; the link polls both machines again after it.
  const auto loadSpan = [&](const std::vector<kxsim::Request>& all, size_t& first, size_t& last) {
    const std::set<int> link = link_connections(all);
    first = all.size();
    last = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      if (link.count(all[i].connection) != 0) continue;
      first = std::min(first, i);
      last = i;
    }
    return first < all.size();
  };
  std::vector<kxsim::Request> all = sim->requests();
  size_t first = 0;
  size_t last = 0;
  ASSERT_TRUE(loadSpan(all, first, last));
  const std::set<int> link = link_connections(all);
  bool anyBefore = false;
  for (size_t i = 0; i < all.size(); ++i) {
    const bool ofLink = link.count(all[i].connection) != 0;
    anyBefore = anyBefore || (ofLink && i < first);
    EXPECT_FALSE(ofLink && i > first && i < last) << i << " " << all[i].machine << " " << all[i].text;
  }
  EXPECT_TRUE(anyBefore);
  EXPECT_TRUE(testsupport::pump_until(
      [&] {
        const std::vector<kxsim::Request> current = sim->requests();
        std::set<std::string> polled;
        for (size_t i = last + 1; i < current.size(); ++i)
          if (link_query(current[i].text)) polled.insert(current[i].machine);
        return polled.size() == two.size();
      },
      10000));
  EXPECT_TRUE(all_online());

  // Loaded on both: the programme selection is offered.
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return mainwindow::devices_part(*window)->frameSELECT_PROGRAM->isVisible(); }, 5000));
  ASSERT_EQ(mainwindow::devices_part(*window)->lstNEXT_PROGRAM->count(), 2);
  EXPECT_EQ(mainwindow::devices_part(*window)->lstNEXT_PROGRAM->itemText(0), "1. Example");
  EXPECT_EQ(mainwindow::devices_part(*window)->lstNEXT_PROGRAM->itemText(1), "2. Second");
  EXPECT_FALSE(mainwindow::devices_part(*window)->cmdAPPLY_PROGRAM->isEnabled());
  click(mainwindow::devices_part(*window)->cmdNEXT_PROGRAM);
  click(mainwindow::devices_part(*window)->cmdNEXT_PROGRAM);
  EXPECT_EQ(mainwindow::devices_part(*window)->lstNEXT_PROGRAM->currentIndex(), 1);
  const auto both = [&](const std::string& request) {
    return testsupport::pump_until(
        [&] {
          for (const std::string& a : two)
            if (mainwindow_test::requests_of(*sim, a, request) == 0) return false;
          return true;
        },
        10000);
  };
  click(mainwindow::devices_part(*window)->cmdAPPLY_PROGRAM);
  EXPECT_TRUE(both("#Y 0,154,1,0"));
  EXPECT_TRUE(testsupport::pump_until(
      [&] { return mainwindow::devices_part(*window)->txtCURR_PROGRAM->text() == "2. Second"; }, 10000))
      << mainwindow::devices_part(*window)->txtCURR_PROGRAM->text().toStdString();
  EXPECT_TRUE(mainwindow::devices_part(*window)->labCURR_PROGRAM->isVisible());
  shot(window.get(), "zeb-setup-link-second-programme");
  click(mainwindow::devices_part(*window)->cmdNEXT_PROGRAM);  // round to the first
  click(mainwindow::devices_part(*window)->cmdSET_NEXT_PROGRAM);
  EXPECT_TRUE(both("#Y 0,155,0,0"));
  // The panel says which programme comes next, while the second plays.
  QLabel* next = mainwindow::devices_part(*window)->labNEXT_SET;
  EXPECT_TRUE(next->isVisible());
  EXPECT_EQ(next->toolTip(), "Next: 1. Example");
  EXPECT_EQ(mainwindow::devices_part(*window)->txtCURR_PROGRAM->text(), "2. Second");
  shot(window.get(), "zeb-setup-link-programme-set-next");

  EXPECT_EQ(controller.ask("ZEB-PROGRAM 1"), "ZEB-PROGRAM 1,\"Example\"");
  EXPECT_TRUE(both("#Y 0,154,0,0"));
  EXPECT_TRUE(
      testsupport::pump_until([&] { return controller.ask("ZEB-PROGRAM?") == "ZEB-PROGRAM 1,\"Example\""; }, 10000));
  EXPECT_FALSE(next->isVisible());  // played now: nothing is set next any more
  EXPECT_EQ(controller.ask("ZEB-PLAN-PROGRAM 2"), "ZEB-PLAN-PROGRAM 2,\"Second\"");
  EXPECT_TRUE(both("#Y 0,155,1,0"));
  EXPECT_EQ(mainwindow::devices_part(*window)->lstNEXT_PROGRAM->currentIndex(), 1);
  EXPECT_EQ(controller.ask("ZEB-PROGRAM 3"), "ZEB-PROGRAM ERR 3 - invalid parameter");

  ASSERT_TRUE(queried_since_last_write(*sim, two));
  const std::vector<std::string> order = {"#Y 0,154,1,0", "#Y 0,155,0,0", "#Y 0,154,0,0", "#Y 0,155,1,0"};
  for (const std::string& a : two) {
    std::vector<std::string> programmes;
    for (const std::string& w : link_writes(*sim, a, "#Y 0,15"))
      if (w.rfind("#Y 0,150,", 0) != 0) programmes.push_back(w);
    EXPECT_EQ(programmes, order) << a;
  }
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  sim->stop();
}

}  // namespace
