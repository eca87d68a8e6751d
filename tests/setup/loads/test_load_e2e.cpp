// The bank side end to end with the real children (the batch runner,
// KX-Pictor, PNG-to-KX, Pellam) and simulated machines on 127.0.0.2 and
// 127.0.0.3: the load command renders, rasterises, writes the bank files and
// loads every bound machine through lane 3; a failing machine, a stop during
// the load, and the job chain of an event with two overlays sharing a
// machine, with its retry.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

#include <signal.h>

#include "platform/paths.h"
#include "setup/devices/devices_state.h"
#include "setup/loads/job_chain.h"
#include "setup/loads/load_command.h"
#include "setup/pipeline/descriptor.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/raster_files.h"
#include "setup/pipeline/rendered_panel.h"
#include "setup/pipeline/state_wait.h"
#include "setup/pipeline/template_fonts.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/retry_event.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/templates_register.h"
#include "tests/setup/pipeline/e2e_template.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"
#include "tools/kx-sim/simulator.h"

namespace {

using loads::LoadOutcome;
using workspace::owner;

const std::string kFirst = "127.0.0.2";
const std::string kSecond = "127.0.0.3";

class LoadEndToEnd : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    // As in the window: the lanes skip their ticks while the planning steps
    // of an event run.
    lanes_ = std::make_unique<pipeline::JobLanes>(pipelineState, [this] { return planning; });
    use_real_programs();
    pipeline::run_Typeready(stateOwner->env(), owner().state().settings.RootFolder);
    ASSERT_TRUE(write(templ + "programme.ini",
                      "Program=Main\r\nProgramID=1\r\nFile=label.times\r\nDelay=1000\r\nX=20\r\nY=30\r\n"
                      "Program=Second\r\nProgramID=2\r\nFile=label.times\r\n"));
    ASSERT_TRUE(psdwriter::write_psd_file(pipeline_test::label_template(120, 48, 3),
                                          QFile::encodeName(templ + "label.psd").toStdString()));
    workspace::scan_templates(workspace::owner());
    open_test_overlay("Shop A", 25);
  }
  void TearDown() override {
    if (sim) sim->stop();
    PipelineTest::TearDown();
  }

  // Makes the overlay current as the tree does, with its screen's frame rate.
  void open_test_overlay(const QString& name, int32_t fps) {
    const QString overlayFolder = owner().state().settings.LabelsFolder + name + "/";
    owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
      w.overlay.OverlayName = name;
      w.overlay.OverlayFolder = overlayFolder;
      w.overlay.TemplateName = "Shop Front";
      w.overlay.TemplateFolder = templ;
    });
    QDir().mkpath(overlayFolder);
    owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.ScreenFps = fps; });
    workspace::OverlayField title;
    title.Field = "TITLE";
    title.Texts.append("News of " + name);
    title.Count = 1;
    owner().change(workspace::Aspect::kFields, [&](workspace::Workspace& w) {
      w.fields.OverlayFields.clear();
      w.fields.OverlayFields.append(title);
    });
    ASSERT_TRUE(pipeline::save_overlay_settings(*stateOwner, pipelineState).ok());
    workspace::restore_programme_ini(*stateOwner, overlayFolder);
    workspace::Populate_Programme_from_Times(*stateOwner);
    workspace::Discover_Template(*stateOwner);
  }

  void start_machines(const kxsim::Faults& second = {}, const kxsim::Faults& first = {}) {
    kxsim::Options options;
    kxsim::MachineOptions a;
    a.address = kFirst;
    a.faults = first;
    kxsim::MachineOptions b;
    b.address = kSecond;
    b.faults = second;
    options.machines = {a, b};
    sim = std::make_unique<kxsim::Simulator>(options);
    ASSERT_TRUE(sim->start());
    const QString port = QString::number(sim->port());
    owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
      workspace::MachinesState& m = w.machines;
      m.KXmachs.clear();
      for (const auto& [tag, ip] :
           std::vector<std::pair<QString, QString>>{{"CAM01", "127.0.0.2:" + port + " TCP 0"},
                                                    {"CAM02", "127.0.0.2:" + port + " TCP 1"},
                                                    {"BAR01", "127.0.0.3:" + port + " TCP 0"}}) {
        workspace::KXmach mach;
        mach.Machine = tag;
        mach.IPSettings = ip;
        m.KXmachs.append(mach);
      }
      m.BoundMachines.clear();
      for (int i = 1; i <= 3; ++i) m.BoundMachines.append(i);
    });
  }

  QByteArray temp(const QString& name) { return read(owner().state().overlay.OverlayFolder + "temp/" + name); }
  QByteArray held(const std::string& machine, const std::string& target) const {
    const auto banks = sim->banks(machine);
    const auto it = banks.find(target);
    return it == banks.end() ? QByteArray() : QByteArray::fromStdString(it->second);
  }
  // The machine's connections never overlapped.
  bool one_at_a_time(const std::string& machine) const {
    int open = 0;
    for (const std::string& line : sim->transcript(machine)) {
      if (line.rfind("CONNECT", 0) == 0 && ++open > 1) return false;
      if (line.rfind("CLOSE", 0) == 0) --open;
    }
    return true;
  }
  QStringList results() const {
    const common::StringList& e = owner().state().results.ResultErrors;
    return QStringList(e.begin(), e.end());
  }

  std::unique_ptr<kxsim::Simulator> sim;
  std::unique_ptr<pipeline::JobLanes> lanes_;
  pipeline::JobLanes& lanes() { return *lanes_; }
  devices::DevicesOwner deviceState;      // the device last addressed
  schedule::ScheduleOwner scheduleState;  // the event, the tally, the retry
  bool planning = false;                  // the planning steps of an event run
  const schedule::JobChainTally& tally() const { return scheduleState.state().tally; }
};

TEST_F(LoadEndToEnd, RendersRasterisesAndLoadsEveryBoundMachine) {
  start_machines();
  pipeline::RenderCommand render(*stateOwner, pipelineState, view, rasterStep, turnPause);
  loads::LoadCommand load(*stateOwner, deviceState, scheduleState, pipelineState, view, render, lanes().Parallel3,
                          turnPause);
  rasterStep.then = [&load] { load.prepare_raster(); };
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.MaxPellams = 4; });
  view.onSave = [this] { return pipeline::save_overlay_settings(*stateOwner, pipelineState).ok(); };
  ASSERT_EQ(load.cmdLOAD_Click(), LoadOutcome::kLoaded);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, workspace::MSG(workspace::msg::kRebuildingOverlayImagesThen));

  const QString shop = owner().state().overlay.OverlayFolder;
  const QStringList files = testsupport::entries(shop + "temp");
  for (const char* f :
       {"raster.ini", "raster.cmd", "raster.end.state", "temp.image", "temp.bank", "temp.markup", "temp.ppcat",
        "programme.used", "loadCAM01.cmd", "loadCAM02.cmd", "loadBAR01.cmd", "machineCAM01.used",
        "pellamcam01.end.state", "pellamcam02.end.state", "pellambar01.end.state"}) {
    EXPECT_TRUE(files.contains(f)) << f << "\n" << files.join(' ').toStdString();
  }
  EXPECT_EQ(temp("temp.ppcat").size(), 73);
  // Every machine holds the three files byte for byte, in the banks of its channel.
  EXPECT_EQ(held(kFirst, "bank0.ch0"), temp("temp.image"));
  EXPECT_EQ(held(kFirst, "bank127.ch0"), temp("temp.markup"));
  EXPECT_EQ(held(kFirst, "aux0"), temp("temp.ppcat"));
  EXPECT_EQ(held(kFirst, "bank0.ch1"), temp("temp.image"));
  EXPECT_EQ(held(kFirst, "bank127.ch1"), temp("temp.markup"));
  EXPECT_EQ(held(kFirst, "aux1"), temp("temp.ppcat"));
  EXPECT_EQ(held(kSecond, "bank0.ch0"), temp("temp.image"));
  EXPECT_EQ(held(kSecond, "aux0"), temp("temp.ppcat"));
  EXPECT_TRUE(one_at_a_time(kFirst));
  // The machine's frames are the rendered PNGs, in the order of temp.bank.
  std::vector<kximage::Frame> frames;
  std::string error;
  ASSERT_TRUE(sim->bank_image(kSecond, 0, frames, error)) << error;
  ASSERT_EQ(frames.size(), 3u);
  for (int n = 0; n < 3; ++n) {
    QImage png(shop + QString("label.%1.png").arg(n, 4, 10, QChar('0')));
    png = png.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(frames[n].width, png.width());
    EXPECT_EQ(frames[n].pixels[static_cast<size_t>(png.width() + 5)], png.pixel(5, 1)) << n;
    EXPECT_TRUE(frames[n].rle);
  }
  // Results as the panel reads them; the counters.
  EXPECT_EQ(results(), QStringList({"", "", ""}));
  const schedule::JobChainTally& t = tally();
  EXPECT_EQ(t.LoadsQueued, 3);
  EXPECT_EQ(t.LoadsFinished, 3);
  EXPECT_EQ(t.LoadErrors, 0);
  EXPECT_EQ(view.links, QStringList({"stop", "start"}));
  EXPECT_EQ(view.caption, "&Load Overlay to Machine");
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  // The tree shows the overlay once the load has ended.
  EXPECT_EQ(view.nodeShown, 1);

  // Nothing changed: no render, no raster step; the loads run again.
  const QDateTime rendered = QFileInfo(shop + "pictor.cmd").lastModified();
  const QDateTime rastered = QFileInfo(shop + "temp/temp.image").lastModified();
  const int connections = sim->connections();
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  ASSERT_EQ(load.cmdLOAD_Click(), LoadOutcome::kLoaded);
  EXPECT_EQ(QFileInfo(shop + "pictor.cmd").lastModified(), rendered);
  EXPECT_EQ(QFileInfo(shop + "temp/temp.image").lastModified(), rastered);
  EXPECT_GE(sim->connections(), connections + 3);
  EXPECT_EQ(asked.size(), 1u);
}

// The main controls, the run buttons with them, are off from the start of a
// load run to its end: the render's end inside it and the device link's
// stop before the loads enable nothing.
TEST_F(LoadEndToEnd, TheControlsStayOffFromTheStartOfALoadRunToItsEnd) {
  start_machines();
  pipeline::RenderCommand render(*stateOwner, pipelineState, view, rasterStep, turnPause);
  loads::LoadCommand load(*stateOwner, deviceState, scheduleState, pipelineState, view, render, lanes().Parallel3,
                          turnPause);
  rasterStep.then = [&load] { load.prepare_raster(); };
  std::vector<bool> atLinkStop;
  view.onLinkStop = [&] { atLinkStop.push_back(view.mainControls.empty() || view.mainControls.back()); };
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  ASSERT_EQ(load.cmdLOAD_Click(), LoadOutcome::kLoaded);
  ASSERT_EQ(render.last_outcome(), pipeline::RenderOutcome::kRendered);
  ASSERT_GE(view.mainControls.size(), 2u);
  EXPECT_FALSE(view.mainControls.front()) << "off before the render begins";
  EXPECT_EQ(std::count(view.mainControls.begin(), view.mainControls.end(), true), 1);
  EXPECT_TRUE(view.mainControls.back()) << "on again at the end";
  EXPECT_EQ(atLinkStop, std::vector<bool>({false}));
  // A render of its own ends its run: the controls come on at its end.
  view.mainControls.clear();
  ASSERT_EQ(render.run(), pipeline::RenderOutcome::kRendered);
  EXPECT_EQ(view.mainControls, std::vector<bool>({false, true}));
}

TEST_F(LoadEndToEnd, AFailingMachineFailsAloneAndAStopAbortsTheRunningLoads) {
  kxsim::Faults refusing;
  refusing.ackError = true;
  start_machines(refusing);
  // A bound machine whose address can reach no batch line: never queued,
  // it fails the run all the same.
  workspace::KXmach unusable;
  unusable.Machine = "BAD01";
  unusable.IPSettings = "bad_host!:5000 TCP 0";
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
    w.machines.KXmachs.append(unusable);
    w.machines.BoundMachines.append(4);
  });
  pipeline::RenderCommand render(*stateOwner, pipelineState, view, rasterStep, turnPause);
  loads::LoadCommand load(*stateOwner, deviceState, scheduleState, pipelineState, view, render, lanes().Parallel3,
                          turnPause);
  rasterStep.then = [&load] { load.prepare_raster(); };
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  ASSERT_EQ(load.cmdLOAD_Click(), LoadOutcome::kLoaded);
  const QStringList r = results();
  ASSERT_EQ(r.size(), 3);
  EXPECT_EQ(r.count(""), 2);
  const schedule::JobChainTally& t = tally();
  EXPECT_EQ(t.LoadsQueued, 4);
  EXPECT_EQ(t.LoadsFinished, 4);
  EXPECT_EQ(t.LoadErrors, 2);
  const workspace::LoadResults& lr = owner().state().results;
  for (int i = 1; i <= lr.ResultMachines.upper_bound(); ++i) {
    EXPECT_EQ(lr.ResultErrors[i].isEmpty(), owner().state().machines.KXmachs[lr.ResultMachines[i]].Machine != "BAR01");
  }
  EXPECT_TRUE(held(kSecond, "bank0.ch0").isEmpty());
  // The run failed for those machines alone, and says why.
  const QString failed = workspace::owner().state().runs.loadFailure.Reason;
  // In words, as the panel says it: the machine's error, not its code.
  const QString code = r.filter(QRegularExpression(".")).value(0);
  EXPECT_TRUE(failed.startsWith(
      "the load failed: BAR01: " + workspace::load_failure_reason(stateOwner->state().messages, code) + ";"))
      << failed.toStdString();
  EXPECT_FALSE(failed.contains("ERROR") || failed.contains("CAM0")) << failed.toStdString();
  EXPECT_TRUE(failed.endsWith("; BAD01: the machine's name or address cannot be used for a load"))
      << failed.toStdString();

  // Slow machines; the stop question during the load phase.
  sim->stop();
  kxsim::Faults slow;
  slow.replyDelayMs = 150;
  start_machines(slow, slow);
  view.failedOnly = false;
  answer = workspace::Answer::kOk;
  bool stopped = false;
  turnPause.onPause = [&](int32_t ms) {
    pipeline::pause_with_events(ms);
    if (stopped) return;
    for (const pipeline::LaneTask& task : lanes().Parallel3.state().TaskQueue) {
      if (task.Status == pipeline::LaneTaskStatus::kRunning && task.Progress > 0) stopped = true;
    }
    if (stopped) {
      EXPECT_EQ(load.cmdLOAD_Click(), LoadOutcome::kStopAsked);
    }
  };
  asked.clear();
  ASSERT_EQ(load.cmdLOAD_Click(), LoadOutcome::kLoaded);
  ASSERT_TRUE(stopped);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, workspace::MSG(workspace::msg::kCancellingHangDeviceLeave));
  // Every load that ran ended with Pellam's cancel; none is reported loaded.
  for (const QString& e : results()) EXPECT_EQ(e, "3");
  EXPECT_EQ(tally().LoadErrors, 3);
  const QString cancelled = workspace::owner().state().runs.loadFailure.Reason;
  for (const char* machine : {"CAM01: ", "CAM02: ", "BAR01: "})
    EXPECT_TRUE(cancelled.contains(machine)) << cancelled.toStdString();
}

// A Pellam killed in the middle of its load leaves no result: the run says
// it was stopped, not how much room its disk has.
TEST_F(LoadEndToEnd, AKilledPellamIsNamedAsSuch) {
  kxsim::Faults silent;
  silent.silentAfterPacket = 2;  // BAR01's Pellam waits for a reply that never comes
  start_machines(silent);
  pipeline::RenderCommand render(*stateOwner, pipelineState, view, rasterStep, turnPause);
  loads::LoadCommand load(*stateOwner, deviceState, scheduleState, pipelineState, view, render, lanes().Parallel3,
                          turnPause);
  rasterStep.then = [&load] { load.prepare_raster(); };
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  bool killed = false;
  turnPause.onPause = [&](int32_t ms) {
    pipeline::pause_with_events(ms);
    for (const pipeline::LaneTask& t : lanes().Parallel3.state().TaskQueue) {
      if (!killed && t.Status == pipeline::LaneTaskStatus::kRunning && t.BatchFile == "loadBAR01.cmd" &&
          t.Progress > 0 && t.ChildGroup > 1) {
        killed = ::kill(-static_cast<pid_t>(t.ChildGroup), SIGKILL) == 0;
      }
    }
  };
  ASSERT_EQ(load.cmdLOAD_Click(), LoadOutcome::kLoaded);
  ASSERT_TRUE(killed);
  EXPECT_EQ(workspace::owner().state().runs.loadFailure.Reason,
            "the load failed: BAR01: Pellam ended before it finished: it was stopped from outside or crashed");
}

TEST_F(LoadEndToEnd, TheRasterStepJudgesTheBankImageBySize) {
  const QString shop = owner().state().overlay.OverlayFolder;
  QImage frame(12, 8, QImage::Format_ARGB32);
  frame.fill(qRgba(10, 20, 30, 255));
  ASSERT_TRUE(frame.save(shop + "label.0000.png"));
  ASSERT_TRUE(write(shop + "label.times", "12 8\r\n100\r\n"));
  ASSERT_TRUE(write(shop + "programme.ini", "Program=Main\r\nFile=label.times\r\n"));
  workspace::restore_programme_ini(*stateOwner, shop);
  workspace::Populate_Programme_from_Times(*stateOwner);
  pipeline::RenderCommand render(*stateOwner, pipelineState, view, rasterStep, turnPause);
  loads::LoadCommand load(*stateOwner, deviceState, scheduleState, pipelineState, view, render, lanes().Parallel3,
                          turnPause);
  rasterStep.then = [&load] { load.prepare_raster(); };
  struct Case {
    const char* knob;
    const char* value;
    int message;     // 0: none, the step succeeds
    QString reason;  // the beginning of the step's reason
  } cases[] = {
      {"PNGTOKX_FAIL", "1", 31, "temp.image was not written ("},
      // Killed (or crashed): no free space is any reason for that.
      {"PNGTOKX_KILLED", "1", 31, "PNG-to-KX ended before it finished: it was stopped from outside or crashed"},
      {"PNGTOKX_IMAGE_SIZE", "1032", 31, "temp.image holds no frame (1032 bytes)"},
      {"PNGTOKX_IMAGE_SIZE", "1033", 0, ""},
      {"PNGTOKX_IMAGE_SIZE", "33292287", 0, ""},
      {"PNGTOKX_IMAGE_SIZE", "33292288", 28, "Cannot render - files or programme are too heavy."},
  };
  for (const Case& c : cases) {
    asked.clear();
    view.flags.stop_flag = false;  // as a run clears it before the step
    qputenv(c.knob, c.value);
    load.prepare_raster();
    qunsetenv(c.knob);
    EXPECT_EQ(view.flags.stop_flag, c.message != 0) << c.knob << "=" << c.value;
    EXPECT_TRUE(c.reason.isEmpty() ? view.flags.rasterFailure.isEmpty() : view.flags.rasterFailure.startsWith(c.reason))
        << c.value << ": " << view.flags.rasterFailure.toStdString();
    EXPECT_EQ(view.flags.rasterFailure.contains("free on its disk"), c.reason.endsWith("(")) << c.knob;
    EXPECT_EQ(QFile::exists(shop + "temp/temp.markup"), c.message == 0) << c.value;
    // The step asks nothing: its box waits for the end of the render.
    EXPECT_TRUE(asked.empty()) << c.value;
    EXPECT_EQ(view.flags.rasterNotice, c.message) << c.value;
  }

  // A programme whose only entry is damaged gives PNG-to-KX nothing: the
  // reason names the damaged line, not the empty bank image.
  ASSERT_TRUE(write(shop + "programme.ini", QByteArrayLiteral("Program=Main\r\nFile=label.ti\0mes\r\n")));
  workspace::restore_programme_ini(*stateOwner, shop);
  workspace::Populate_Programme_from_Times(*stateOwner);
  view.flags.stop_flag = false;
  load.prepare_raster();
  EXPECT_TRUE(view.flags.stop_flag);
  EXPECT_EQ(view.flags.rasterFailure, shop + "programme.ini is damaged at line 2, which was left out");
  ASSERT_TRUE(write(shop + "programme.ini", "Program=Main\r\nFile=label.times\r\n"));
  workspace::restore_programme_ini(*stateOwner, shop);
  workspace::Populate_Programme_from_Times(*stateOwner);

  // A stop confirmed while the step runs ends it as stopped, whatever
  // PNG-to-KX makes meanwhile (here an image far too heavy): no question
  // about its files, no bank files left to load, and the panel says the
  // run was stopped with no share of memory.
  for (const char* size : {"1033", "40000000"}) {
    asked.clear();
    view.flags.stop_flag = false;
    view.onProgress = [this](int32_t percent) {
      if (percent == 100) view.flags.stop_flag = true;
    };
    qputenv("PNGTOKX_DELAY_MS", "400");
    qputenv("PNGTOKX_IMAGE_SIZE", size);
    load.prepare_raster();
    qunsetenv("PNGTOKX_DELAY_MS");
    qunsetenv("PNGTOKX_IMAGE_SIZE");
    view.onProgress = nullptr;
    EXPECT_TRUE(view.flags.stop_flag) << size;
    EXPECT_TRUE(asked.empty()) << size << ": " << (asked.empty() ? "" : asked[0].text.toStdString());
    EXPECT_FALSE(QFile::exists(shop + "temp/temp.image")) << size;
    EXPECT_FALSE(QFile::exists(shop + "temp/temp.markup")) << size;
    ASSERT_TRUE(write(shop + "pictor1.end.state", "t END\r\n"));
    pipeline::check_render_result(*stateOwner);
    const pipeline::RenderedPanel panel =
        pipeline::rendered_panel(stateOwner->state().messages, workspace::owner().state().runs.render);
    ASSERT_EQ(panel.lines.size(), 2) << size;
    EXPECT_TRUE(panel.lines[0].endsWith(" Rendering failed:")) << size;
    EXPECT_EQ(panel.lines[1], "Render cancelled") << size;
    EXPECT_FALSE(panel.memoryVisible) << size;
    EXPECT_EQ(pipeline::render_outdated(shop), pipeline::kBankImageOutdated) << "a load rasterises again";
  }
}

// A raster step that fails in a render of its own ("Render now"): its box
// comes once the render has ended, over panels that show the failure and no
// bar, and says why; the answer changes nothing.
TEST_F(LoadEndToEnd, ARasterFailureIsToldWithItsReasonOnceTheWindowShowsIt) {
  pipeline::RenderCommand render(*stateOwner, pipelineState, view, rasterStep, turnPause);
  loads::LoadCommand load(*stateOwner, deviceState, scheduleState, pipelineState, view, render, lanes().Parallel3,
                          turnPause);
  rasterStep.then = [&load] { load.prepare_raster(); };
  struct Seen {
    QString text;
    int panelRefreshes;
    bool barShown;
    QString failure;  // the render's recorded reason
  };
  std::vector<Seen> seen;
  testsupport::fake_services().on_ask = [&](const QString& text, const QString& title, workspace::Buttons,
                                            workspace::BoxIcon) {
    if (title == workspace::MSG(workspace::msg::kRenderingNotDone)) {
      seen.push_back({text, view.panelRefreshes, !view.progressVisible.empty() && view.progressVisible.back(),
                      workspace::owner().state().runs.renderFailure.Reason});
      return answer;
    }
    return workspace::Answer::kOk;  // the render's own question
  };
  for (const workspace::Answer a : {workspace::Answer::kOk, workspace::Answer::kCancel}) {
    seen.clear();
    answer = a;
    const int refreshes = view.panelRefreshes;
    qputenv("PNGTOKX_FAIL", "1");
    const pipeline::RenderOutcome outcome = render.run();
    qunsetenv("PNGTOKX_FAIL");
    EXPECT_EQ(outcome, pipeline::RenderOutcome::kRendered);
    EXPECT_TRUE(view.flags.stop_flag);
    ASSERT_EQ(seen.size(), 1u);
    const QString reason = view.flags.rasterFailure;
    EXPECT_TRUE(reason.startsWith("temp.image was not written (")) << reason.toStdString();
    EXPECT_EQ(seen[0].text, workspace::MSG(workspace::msg::kCannotRenderDataError) + "\r\n\r\n" + reason);
    EXPECT_EQ(seen[0].panelRefreshes, refreshes + 1) << "the panels were shown before the box";
    EXPECT_FALSE(seen[0].barShown);
    EXPECT_EQ(seen[0].failure, reason);
    EXPECT_EQ(view.panelRefreshes, refreshes + 1) << "the answer changes nothing";
    EXPECT_EQ(view.flags.rasterNotice, 0);
  }
  // Unattended, the failure is only recorded.
  seen.clear();
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  qputenv("PNGTOKX_FAIL", "1");
  render.run();
  qunsetenv("PNGTOKX_FAIL");
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(workspace::owner().state().runs.renderFailure.Reason.startsWith("temp.image was not written ("));
}

TEST_F(LoadEndToEnd, TheJobChainOfAnEventRunsThroughTheThreeLanes) {
  kxsim::Faults refusing;
  refusing.ackError = true;
  start_machines(refusing);
  const QDateTime start = QDateTime::currentDateTime();
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.env.now = [start] { return start; }; });
  schedule::ScheduleEvent event;
  event.Name = "Evening";
  for (const auto& [name, machines] :
       std::vector<std::pair<QString, std::vector<int>>>{{"Shop A", {1, 2, 3}}, {"Shop B", {1}}}) {
    schedule::EventOverlay o;
    o.Name = name;
    for (int m : machines) o.Machines.append(m);
    event.Overlays.append(o);
  }
  scheduleState.change([&event](schedule::ScheduleState& s) {
    schedule::init_event_table(s);
    s.ScheduleEvents.push_back(event);
  });
  lanes().Parallel3.set_slot_count(4);

  loads::PipelineJobChain chain(*stateOwner, deviceState, scheduleState, pipelineState, lanes());
  const auto runEvent = [&] {
    scheduleState.change([](schedule::ScheduleState& s) { s.tally = schedule::JobChainTally(); });
    open_test_overlay("Shop A", 25);
    chain.queue_overlay(1, 1);
    open_test_overlay("Shop B", 60);
    chain.queue_overlay(1, 2);
    QElapsedTimer clock;
    clock.start();
    while (chain.busy() && clock.elapsed() < 120000) {
      pipeline::pause_with_events(100);
      planning = true;
      chain.plan();
      planning = false;
    }
    EXPECT_FALSE(chain.busy());
  };
  runEvent();
  const schedule::JobChainTally& t = tally();
  EXPECT_EQ(t.RendersQueued, 2);
  EXPECT_EQ(t.RendersFinished, 2);
  EXPECT_EQ(t.RastersQueued, 2);
  EXPECT_EQ(t.RastersFinished, 2);
  EXPECT_EQ(t.LoadsQueued, 4);
  EXPECT_EQ(t.LoadsFinished, 4);
  EXPECT_EQ(t.RenderErrors + t.RasterErrors, 0) << t.RenderErrorLines.toStdString() << t.RasterErrorLines.toStdString();
  EXPECT_EQ(t.LoadErrors, 1);
  EXPECT_EQ(t.RenderOkLines, "Render OK, overlay: Shop A\r\nRender OK, overlay: Shop B\r\n");
  EXPECT_EQ(t.RasterOkLines.count("Prepare OK, overlay: "), 2);
  EXPECT_TRUE(t.LoadErrorLines.startsWith("Loading error (")) << t.LoadErrorLines.toStdString();
  EXPECT_TRUE(t.LoadErrorLines.endsWith("), device: BAR01, overlay: Shop A\r\n")) << t.LoadErrorLines.toStdString();
  for (const char* ok :
       {"device: CAM01, overlay: Shop A", "device: CAM02, overlay: Shop A", "device: CAM01, overlay: Shop B"}) {
    EXPECT_TRUE(t.LoadOkLines.contains(QString("Loading OK, ") + ok + "\r\n")) << ok;
  }
  EXPECT_TRUE(one_at_a_time(kFirst));
  // The failed pair waits in the retry event.
  const schedule::ScheduleEvent& retry = scheduleState.state().ScheduleEvents[0];
  EXPECT_NE(retry.Enabled, 0);
  EXPECT_EQ(retry.NextStart, start.addSecs(schedule::retry_period_seconds(workspace::owner().state())));
  ASSERT_EQ(retry.Overlays.count(), 1);
  EXPECT_EQ(retry.Overlays[1].Name, "Shop A");
  EXPECT_EQ(retry.Overlays[1].Machines.count(), 1);
  EXPECT_EQ(retry.Overlays[1].Machines[1], 3);
  // Each overlay's markup was built for its own frame rate.
  const QString labels = owner().state().settings.LabelsFolder;
  EXPECT_TRUE(read(labels + "Shop A/temp/screen.used").endsWith(" 25"));
  EXPECT_TRUE(read(labels + "Shop B/temp/screen.used").endsWith(" 60"));
  EXPECT_EQ(held(kFirst, "bank127.ch0"), read(labels + "Shop B/temp/temp.markup"));

  // A second run finds both overlays current: loads only.
  runEvent();
  EXPECT_EQ(t.RendersQueued, 0);
  EXPECT_EQ(t.RastersQueued, 0);
  EXPECT_EQ(t.LoadsQueued, 4);
  EXPECT_EQ(t.LoadsFinished, 4);
  EXPECT_EQ(scheduleState.state().ScheduleEvents[0].Overlays[1].Machines.count(), 1);
}

}  // namespace
