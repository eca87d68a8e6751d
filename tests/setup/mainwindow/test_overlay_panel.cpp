// The main window's overlay and playback panels on the offscreen platform:
// the render and load buttons never start a run nested in one under way
// while the stop questions still get through, the rendered list follows the
// overlay's last render, and the playback panel shows a simulated machine
// through the device link and sends the operator's playback buttons to it.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "setup/devices/device_commands.h"
#include "setup/devices/online_link.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/packages_part.h"
#include "setup/pipeline/render_command.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/setup/mainwindow/playing_machine.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::MSG;
namespace msg = workspace::msg;
using workspace::owner;

// Counts the windows of one name that are shown, and closes each.
class ShownWindows : public QObject {
 public:
  explicit ShownWindows(const char* name) : name_(QString::fromLatin1(name)) { qApp->installEventFilter(this); }

  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType() && watched->objectName() == name_) {
      ++count;
      QMetaObject::invokeMethod(watched, "close", Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QString name_;
};

// The load part whose load command the test may stand in for.
class StandInLoadPart : public mainwindow::LoadPart {
 public:
  using LoadPart::LoadPart;
  void load_click() override {
    if (loadClick) {
      loadClick();
    } else {
      LoadPart::load_click();
    }
  }
  std::function<void()> loadClick;
};

class OverlayPanelTest : public mainwindow_test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    write_machine_list();
    // The USB export is the packages part's, the playback panel the
    // devices part's, the load frame the load part's.
    ASSERT_TRUE(
        start_with([this](mainwindow::frmMAIN& w, program::SubsystemStates& subsystems, mainwindow::MainParts& p) {
          auto* devices = new mainwindow::DevicesPart(w, w.state_owner(), subsystems.devices, w.dialog_busy());
          p.devices = devices;
          load = new StandInLoadPart(w, subsystems.devices, subsystems.schedule, subsystems.pipeline, *p.devices,
                                     *p.tree, *p.fields, w.dialog_busy());
          p.load = load;
          mainwindow::follow_earlier_parts(*load, devices, nullptr);
          p.packages =
              new mainwindow::PackagesPart(w, w.state_owner(), subsystems.packages, *p.tree, *load, w.dialog_busy());
        }));
    overlay = labels() + "Shop/";
    ASSERT_TRUE(QDir().mkpath(overlay));
    owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.OverlayFolder = overlay; });
    window->show_overlay_frames(true);
    asked.clear();
  }
  void TearDown() override {
    if (sim) sim->stop();
    MainWindowTest::TearDown();
  }
  QStringList listed() const {
    QStringList lines;
    for (int i = 0; i < load->lstRENDERED->count(); ++i) lines << load->lstRENDERED->item(i)->text();
    return lines;
  }

  QString overlay;
  StandInLoadPart* load = nullptr;
  std::unique_ptr<kxsim::Simulator> sim;
};

TEST_F(OverlayPanelTest, RenderButtonAsksForAnOrphanAndStartsNothingDuringARun) {
  // No template: the orphan message, the stop flag, the panel untouched.
  load->cmdREBUILDLABEL->click();
  ASSERT_EQ(asked, QStringList({MSG(msg::kCantRenderOverlayImages)}));
  EXPECT_TRUE(load->run_flags().stop_flag);
  EXPECT_EQ(load->render_command().last_outcome(), pipeline::RenderOutcome::kOrphan);

  // During a load run, and during a render, neither the button nor the
  // export window starts anything.
  mainwindow::PackagesPart& packages = *mainwindow::packages_part(*window);
  ShownWindows exports("frmEXPORT_USB");
  for (bool pipeline::RunFlags::*flag :
       {&pipeline::RunFlags::load_run_active, &pipeline::RunFlags::render_or_load_active}) {
    asked.clear();
    load->run_flags().stop_flag = false;
    load->run_flags().*flag = true;
    load->cmdREBUILDLABEL_Click();
    packages.cmdEXPORT_USB_Click();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(load->run_flags().stop_flag);
    load->run_flags().*flag = false;
  }
  EXPECT_EQ(exports.count, 0);
  packages.cmdEXPORT_USB_Click();
  EXPECT_EQ(exports.count, 1);
}

TEST_F(OverlayPanelTest, LoadButtonStartsOneRunAndPassesTheStopQuestionsThrough) {
  int entries = 0;
  int depth = 0;
  int deepest = 0;
  load->loadClick = [&] {
    ++entries;
    deepest = std::max(deepest, ++depth);
    if (entries == 1) {
      // The run's wait lets a second click through before the run is marked
      // active: it starts nothing.
      load->cmdLOAD_Click();
      // Once the run is active the click reaches the command (its stop
      // question), in either phase.
      load->run_flags().load_run_active = true;
      load->cmdLOAD_Click();
      load->run_flags().load_run_active = false;
      load->run_flags().render_or_load_active = true;
      load->cmdLOAD_Click();
      load->run_flags().render_or_load_active = false;
    }
    --depth;
  };
  load->cmdLOAD_Click();
  EXPECT_EQ(entries, 3);
  EXPECT_EQ(deepest, 2);
  // Afterwards a new run starts again.
  load->cmdLOAD_Click();
  EXPECT_EQ(entries, 4);
}

TEST_F(OverlayPanelTest, RenderedListFollowsTheOverlaysLastRender) {
  struct Case {
    const char* name;
    QByteArray endState;  // "" none
    qint64 imageSize;     // 0 none
    QStringList tail;     // the lines after the time stamp's line
    QString first;        // the first line's message
    bool buttons;
    QString memory;  // "" hidden
  } cases[] = {
      {"never rendered", "", 0, {}, MSG(msg::kNotRenderedYet), true, ""},
      {"rendered", "done: all\r\n", 2000000, {}, MSG(msg::kImagesRendered), true, "images use 6% of memory"},
      // A failed render shows no share of memory: it measured no image.
      {"failed", "ERROR: Template damaged\r\n", 0, {"Template damaged"}, MSG(msg::kRenderingFailed), false, ""},
      {"no bank image",
       "done: all\r\n",
       0,
       {MSG(msg::kErrorPostprocessingFailed)},
       MSG(msg::kRenderingFailed),
       false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(overlay + "pictor1.end.state");
    QDir(overlay + "temp").removeRecursively();
    if (!c.endState.isEmpty()) write(overlay + "pictor1.end.state", c.endState);
    if (c.imageSize > 0) {
      QDir().mkpath(overlay + "temp");
      QFile image(overlay + "temp/temp.image");
      ASSERT_TRUE(image.open(QIODevice::WriteOnly));
      ASSERT_TRUE(image.resize(c.imageSize));
    }
    window->show_overlay_properties();
    const QStringList lines = listed();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].endsWith(c.first)) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1), c.tail);
    EXPECT_EQ(load->cmdSHOW_RENDERED->isEnabled(), c.buttons);
    EXPECT_EQ(mainwindow::packages_part(*window)->cmdEXPORT_USB->isEnabled(), c.buttons);
    EXPECT_EQ(load->labUSED->isHidden(), c.memory.isEmpty());
    if (!c.memory.isEmpty()) {
      EXPECT_EQ(load->labUSED->text(), c.memory);
    }
  }
}

TEST_F(OverlayPanelTest, PlaybackPanelShowsTheMachineAndSendsItsButtons) {
  sim = mainwindow_test::playing_machine("127.0.0.2", "KX-200");
  ASSERT_NE(sim, nullptr);
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
    w.machines.KXmachs[1].IPSettings = QStringLiteral("127.0.0.2:%1 TCP 0").arg(sim->port());
    w.machines.BoundMachines.clear();
    w.machines.BoundMachines.append(1);
  });

  // Stopped: nothing online shown, nothing to press.
  EXPECT_TRUE(mainwindow::devices_part(*window)->txtONLINE->isHidden());
  EXPECT_FALSE(mainwindow::devices_part(*window)->cmdPLAY->isEnabled());
  EXPECT_FALSE(load->cmdLOAD->isEnabled());

  devices::OnlineLink& link = mainwindow::devices_part(*window)->online_link();
  link.timer().setInterval(20);
  link.start_online_link();
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return mainwindow::devices_part(*window)->txtONLINE->text() == MSG(msg::kMachinesOnlineOk); }, 8000));
  EXPECT_FALSE(mainwindow::devices_part(*window)->ledONLINE->isHidden());
  EXPECT_FALSE(mainwindow::devices_part(*window)->cmdINFO_ONLINE->isHidden());
  EXPECT_FALSE(load->cmdINFO_LOADED->isHidden());
  EXPECT_TRUE(load->cmdLOAD->isEnabled());
  ASSERT_TRUE(
      testsupport::pump_until([&] { return !mainwindow::devices_part(*window)->imgSTATE_PLAY->isHidden(); }, 8000));
  EXPECT_TRUE(mainwindow::devices_part(*window)->cmdPAUSE->isEnabled() &&
              mainwindow::devices_part(*window)->cmdSTOP->isEnabled());

  mainwindow::devices_part(*window)->cmdPAUSE->click();
  ASSERT_TRUE(
      testsupport::pump_until([&] { return !mainwindow::devices_part(*window)->imgSTATE_PAUSE->isHidden(); }, 8000));
  EXPECT_EQ(sim->param("127.0.0.2", devices::kParamPlayback, 0), devices::kPlaybackPause);
  EXPECT_TRUE(mainwindow::devices_part(*window)->imgSTATE_PLAY->isHidden());
  EXPECT_FALSE(mainwindow::devices_part(*window)->cmdPAUSE->isEnabled());

  // The status box shows the link's text.
  QString shown;
  testsupport::on_next_modal([&](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    testsupport::pump_for(50);
    shown = modal->windowTitle() + "|" + testsupport::control<QPlainTextEdit>(modal, "txtOTHER")->toPlainText();
    modal->close();
  });
  mainwindow::devices_part(*window)->cmdINFO_ONLINE->onClick();
  EXPECT_TRUE(shown.startsWith(MSG(msg::kOnlineDeviceStatus) + "|studio - Studio output - KX-200"))
      << shown.toStdString();

  link.stop_online_link();
  EXPECT_TRUE(mainwindow::devices_part(*window)->txtONLINE->isHidden());
  EXPECT_FALSE(mainwindow::devices_part(*window)->cmdPLAY->isEnabled());
  EXPECT_FALSE(load->cmdLOAD->isEnabled());
}

}  // namespace
