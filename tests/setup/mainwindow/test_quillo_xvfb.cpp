// The Quillo batch in the whole program under a real X server (the test's
// own Xvfb): ZEB-Setup started in the Quillo mode with a recording in
// "quillo.ini" and the first run's example overlay bound to a simulated
// machine; ALT+A with "...and loading" ticked replays the recording onto
// the machine through the device settings window and loads the overlay
// without a question; a machine that refuses the replay turns the light
// red and gets no load; without a recording the press says so and sends
// nothing. Screenshots of the Quillo frame go to the build
// folder's "screenshots".

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/process.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/quillo_part.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/setup/mainwindow/playing_machine.h"
#include "tests/support/current_owner.h"
#include "tests/support/xvfb.h"

namespace {

using devices::QuilloLight;
using workspace::MSG;
namespace msg = workspace::msg;
using workspace::owner;

constexpr char kMachine[] = "127.0.0.41";

class QuilloProgramTest : public mainwindow_test::MainWindowTest {
 protected:
  void TearDown() override {
    if (sim) sim->stop();
    MainWindowTest::TearDown();
  }
  void shot(const QString& name) {
    testsupport::pump_for(150);
    EXPECT_FALSE(testsupport::save_window_shot(window.get(), name).isEmpty()) << qPrintable(name);
  }
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const kxsim::Request& r : sim->requests(kMachine)) out.push_back(r.text);
    return out;
  }
  // ALT+A on the window, as the button's tool tip advises; true once the
  // press it gives (a moment later: the button's click) has ended.
  bool press_alt_a(mainwindow::QuilloPart& part) {
    int started = 0;
    const QMetaObject::Connection watch =
        QObject::connect(&workspace::owner(), &workspace::StateOwner::changed, [&](workspace::Aspect aspect) {
          if (aspect == workspace::Aspect::kOptions && owner().state().options.QuilloBatchRunning) ++started;
        });
    window->activateWindow();
    testsupport::pump_until([&] { return window->isActiveWindow(); }, 5000);
    QTest::keyClick(window.get(), Qt::Key_A, Qt::AltModifier);
    const bool done = testsupport::pump_until(
        [&] { return started == 1 && !owner().state().options.QuilloBatchRunning && part.light_shown(); }, 240000);
    QObject::disconnect(watch);
    return done;
  }

  // A simulated machine bound to the example overlay, the recording
  // `quillo` as "quillo.ini" (none when empty), the program started in the
  // Quillo mode with the overlay open; its Quillo part (null when the
  // program did not come up).
  mainwindow::QuilloPart* open_quillo_mode(const QStringList& quillo) {
    sim = mainwindow_test::playing_machine(kMachine, "KX-200");
    if (sim == nullptr) return nullptr;
    write(labels() + "machines.ini",
          workspace_test::crlf(
              {";machines", "", "Machine = QUILLO1", "Comment = Next device of the batch", "Group = kx_1",
               "IP Settings = " + QString::fromLatin1(kMachine) + ":" + QString::number(sim->port()) + " TCP 0"}));
    write(labels() + "Example/bind.ini",
          workspace_test::crlf({";binding", "", "Product = Example", "", "Machine = QUILLO1"}));
    if (!quillo.isEmpty()) write(labels() + "quillo.ini", workspace_test::crlf(quillo));
    platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
    restart(QStringLiteral("/qu"));
    window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
    if (window == nullptr || !testsupport::pump_until([&] { return window->isVisible(); }, 10000)) return nullptr;
    // The device settings window talks to the machines on the device port.
    workspace::owner().change(workspace::Aspect::kSettings,
                              [&](workspace::Workspace& w) { w.settings.DevicePort = sim->port(); });
    owner().change(workspace::Aspect::kOverlay,
                   [&](workspace::Workspace& w) { w.overlay.OverlayFolder = labels() + "Example/"; });
    workspace::load_overlay(workspace::owner(), *programRender);
    window->show_overlay_frames(true);
    mainwindow::fields_part(*window)->field_panel_opened(true);
    window->show_overlay_properties();
    return mainwindow::quillo_part(*window);
  }

  std::unique_ptr<kxsim::Simulator> sim;
};

TEST_F(QuilloProgramTest, AltAConfiguresTheMachineAndLoadsTheOverlayWithoutAQuestion) {
  // What the operator set by hand on the first device.
  mainwindow::QuilloPart* part =
      open_quillo_mode({";quillo mode configuration", "HDCP_IN=#Y 0,105,1,0", "HDCP_IN_reply=~01@Y 0,105,",
                        "DVI_MODE=#Y 0,202,3,0", "DVI_MODE_reply=~01@Y 0,202,"});
  ASSERT_NE(part, nullptr);
  ASSERT_EQ(owner().state().quillo.DviModes.count(), 1);
  ASSERT_EQ(owner().state().machines.BoundMachines.count(), 1);
  ASSERT_TRUE(mainwindow::load_part(*window)->frameQUILLO->isVisible());
  QTest::mouseClick(part->chkQUILLO_LOAD, Qt::LeftButton);
  ASSERT_TRUE(part->chkQUILLO_LOAD->isChecked());
  shot(QStringLiteral("zeb-setup-quillo-ready"));

  asked.clear();
  ASSERT_TRUE(press_alt_a(*part));
  EXPECT_EQ(part->light(), QuilloLight::kGreen);
  EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(" | "));  // not even the load's confirmation
  EXPECT_EQ(owner().state().options.Unattended, workspace::UnattendedCode::kInteractive);
  EXPECT_FALSE(subsystemStates->devices.state().QuilloBatch);
  // The recording reached the machine, then the overlay's banks.
  const std::vector<std::string> sent = requests();
  const auto at = [&](const std::string& text) { return std::find(sent.begin(), sent.end(), text) - sent.begin(); };
  ASSERT_LT(at("#Y 0,105,1,0"), static_cast<long>(sent.size()));
  ASSERT_LT(at("#Y 0,202,3,0"), static_cast<long>(sent.size()));
  EXPECT_LT(at("#Y 0,105,1,0"), at("#Y 0,202,3,0"));
  EXPECT_EQ(sim->param(kMachine, 105), 1);
  EXPECT_EQ(sim->param(kMachine, 202, 0), 3);
  mainwindow_test::expect_loaded(*sim, kMachine, labels() + "Example/temp/");
  EXPECT_EQ(mainwindow::load_part(*window)->txtDONE->text(), MSG(msg::kLoadedAll).replace('$', "1"));
  EXPECT_TRUE(part->cmdQUILLO->isEnabled());
  shot(QStringLiteral("zeb-setup-quillo-loaded"));

  // The next device refuses the recording: red, and no load reaches it.
  kxsim::Faults refusing;
  refusing.refuse = {"Y 0,105"};
  sim->set_faults(kMachine, refusing);
  const size_t before = sim->requests(kMachine).size();
  const auto uploads = [&] {
    int n = 0;
    const std::vector<kxsim::Request> all = sim->requests(kMachine);
    for (size_t i = before; i < all.size(); ++i) n += all[i].text.rfind("#LDIM", 0) == 0;
    return n;
  };
  asked.clear();
  ASSERT_TRUE(press_alt_a(*part));
  EXPECT_EQ(part->light(), QuilloLight::kRed);
  EXPECT_EQ(uploads(), 0);
  EXPECT_EQ(asked, QStringList({MSG(msg::kErrorConfiguringDeviceCheck)}));  // the replay's failure, nothing of a load
  EXPECT_EQ(owner().state().options.Unattended, workspace::UnattendedCode::kInteractive);
  shot(QStringLiteral("zeb-setup-quillo-refused"));
  sim->stop();
}

// Nothing recorded yet ("quillo.ini" missing): the press tells the operator
// so and turns the light red; nothing reaches the machine and nothing is
// loaded. The playback panel shows no link in the Quillo mode (the device
// link does not run there), while the load button stays usable.
TEST_F(QuilloProgramTest, WithoutARecordingThePressSaysSoAndSendsNothing) {
  mainwindow::QuilloPart* part = open_quillo_mode({});
  ASSERT_NE(part, nullptr);
  testsupport::pump_for(500);
  mainwindow::LoadPart* load = mainwindow::load_part(*window);
  EXPECT_FALSE(mainwindow::devices_part(*window)->ledONLINE->isVisible());
  EXPECT_TRUE(load->cmdLOAD->isEnabled());

  QTest::mouseClick(part->chkQUILLO_LOAD, Qt::LeftButton);
  asked.clear();
  QTest::mouseClick(part->cmdQUILLO, Qt::LeftButton);
  ASSERT_TRUE(testsupport::pump_until([&] { return part->light_shown(); }, 10000));
  EXPECT_EQ(part->light(), QuilloLight::kRed);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains("quillo.ini")) << qPrintable(asked[0]);
  testsupport::pump_for(500);
  EXPECT_TRUE(requests().empty());  // neither a setting nor a bank
  EXPECT_FALSE(owner().state().options.QuilloBatchRunning);
  shot(QStringLiteral("zeb-setup-quillo-nothing-recorded"));
  sim->stop();
}

}  // namespace
