// The "Render now" command over a recorder of the main window, with fakes of
// KX-Pictor run through the real batch runner: questions, the run's flags
// and controls, the progress bar, outcomes of the children and a stop.

#include <QFile>
#include <QMetaObject>
#include <QObject>

#include <QThread>
#include <algorithm>
#include <memory>

#include "setup/pipeline/descriptor.h"
#include "setup/pipeline/render_command.h"
#include "setup/pipeline/state_wait.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/templates_register.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using pipeline::RenderOutcome;
using workspace::MSG;
namespace msg = workspace::msg;
using workspace::owner;

class RenderCommandTest : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    command = std::make_unique<pipeline::RenderCommand>(*stateOwner, pipelineState, view, rasterStep, turnPause);
    use_fake_programs({"KX-Pictor", "Framesplit"});
    ASSERT_TRUE(write(templ + "programme.ini", "Program=Main\r\nFile=fake.times\r\n"));
    ASSERT_TRUE(write(templ + "fake.psd", "x"));  // KX-Pictor's fake renders "fake.*"
    workspace::scan_templates(*stateOwner);
    ASSERT_TRUE(pipeline::save_overlay_settings(*stateOwner, pipelineState).ok());
    workspace::Discover_Template(*stateOwner);
    ASSERT_EQ(owner().state().overlay.TemplateFolder, templ);
    view.onSave = [this] { return pipeline::save_overlay_settings(*stateOwner, pipelineState).ok(); };
    rasterStep.then = [this] { ++rasterSteps; };
  }
  QStringList errors() const {
    const auto& e = workspace::owner().state().runs.render.RenderErrors;
    return QStringList(e.begin(), e.end());
  }
  // Waits until the render batch has ended (it runs on after a time-out).
  void await_batch_end() {
    for (int i = 0; i < 100 && !QFile::exists(folder + "tv_descr.used"); ++i) QThread::msleep(100);
  }

  std::unique_ptr<pipeline::RenderCommand> command;
  int rasterSteps = 0;
};

TEST_F(RenderCommandTest, ARenderAsksFollowsTheChildrenAndReloadsTheProgrammes) {
  owner().change(workspace::Aspect::kAppState,
                 [&](workspace::Workspace& w) { w.control.AppState = workspace::AppStateCode::kUserActive; });
  std::vector<workspace::AppStateCode> appStates;
  const QMetaObject::Connection listener =
      QObject::connect(&workspace::owner(), &workspace::StateOwner::changed, [&](workspace::Aspect a) {
        if (a == workspace::Aspect::kAppState) appStates.push_back(owner().state().control.AppState);
      });
  view.onSave = [this] {
    EXPECT_TRUE(view.flags.render_or_load_active);
    return pipeline::save_overlay_settings(*stateOwner, pipelineState).ok();
  };
  outcome("KX-Pictor", "ok 3 30");
  EXPECT_EQ(command->run(), RenderOutcome::kRendered);
  QObject::disconnect(listener);

  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, MSG(msg::kRebuildingOverlayImagesTemplate));
  EXPECT_EQ(asked[0].title, MSG(msg::kBuildingOverlayImagesTemplate));
  EXPECT_EQ(asked[0].buttons, workspace::Buttons::kOkCancel);
  EXPECT_FALSE(view.flags.stop_flag);
  EXPECT_FALSE(view.flags.render_or_load_active);
  EXPECT_EQ(view.saves, 1);
  EXPECT_EQ(rasterSteps, 1);
  EXPECT_TRUE(view.memoryHidden);
  EXPECT_EQ(view.stepTexts, QStringList({MSG(msg::kBuildingOverlayImagesTemplate)}));
  EXPECT_EQ(view.mainControls, std::vector<bool>({false, true}));
  EXPECT_EQ(view.renderButton, std::vector<bool>({false, true}));
  EXPECT_EQ(view.progressVisible, std::vector<bool>({true, false}));
  EXPECT_EQ(view.panelRefreshes, 1);
  EXPECT_EQ(appStates, std::vector<workspace::AppStateCode>(
                           {workspace::AppStateCode::kBusyRenderLoad, workspace::AppStateCode::kUserActive}));
  // The bar climbs to 80 % with the two waits and drops to 0 when hidden.
  ASSERT_GE(view.progress.size(), 3u);
  EXPECT_EQ(view.progress.front(), 0);
  EXPECT_TRUE(std::find(view.progress.begin(), view.progress.end(), 40) != view.progress.end());
  EXPECT_TRUE(std::find(view.progress.begin(), view.progress.end(), 80) != view.progress.end());
  EXPECT_TRUE(std::is_sorted(view.progress.begin(), view.progress.end() - 1));
  // The template's programme came over and names the rendered graphic.
  ASSERT_EQ(owner().state().programmes.Programmes.upper_bound(), 1);
  EXPECT_EQ(owner().state().programmes.Programmes[1].Entries[1].File, "fake.times");
  EXPECT_EQ(owner().state().programmes.Programmes[1].Entries[1].frames.FrameCount, 1);
  EXPECT_FALSE(workspace::owner().state().runs.render.RenderTime.isNull());
  EXPECT_EQ(read(folder + "tv_descr.used"), read(folder + "tv_descr.ini"));
  EXPECT_EQ(owner().state().overlay.TemplateFolder, templ);
}

TEST_F(RenderCommandTest, QuestionsAndTheirPaths) {
  answer = workspace::Answer::kCancel;
  EXPECT_EQ(command->run(), RenderOutcome::kNotConfirmed);
  EXPECT_TRUE(view.flags.stop_flag);
  EXPECT_EQ(view.saves, 0);
  EXPECT_FALSE(QFile::exists(folder + "pictor.cmd"));

  asked.clear();
  owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.TemplateFolder.clear(); });
  EXPECT_EQ(command->run(), RenderOutcome::kOrphan);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, MSG(msg::kCantRenderOverlayImages));
  EXPECT_EQ(asked[0].buttons, workspace::Buttons::kOk);

  // Unattended: no box at all, the same paths.
  asked.clear();
  for (workspace::UnattendedCode state :
       {workspace::UnattendedCode::kAutomatic, workspace::UnattendedCode::kRenderRequested}) {
    owner().change(workspace::Aspect::kOptions, [&](workspace::Workspace& w) { w.options.Unattended = state; });
    view.flags.stop_flag = false;
    EXPECT_EQ(command->run(), RenderOutcome::kOrphan);
    EXPECT_TRUE(view.flags.stop_flag);
  }
  owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.TemplateFolder = templ; });
  outcome("KX-Pictor", "ok 1 1");
  EXPECT_EQ(command->run(), RenderOutcome::kRendered);
  EXPECT_TRUE(asked.empty());
}

TEST_F(RenderCommandTest, FailuresOfTheChildren) {
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  command->set_wait_seconds(20);  // none of them may take it
  struct Case {
    const char* mode;
    RenderOutcome outcome;
    QString error;
  };
  const Case cases[] = {
      {"error 1 1", RenderOutcome::kFailed, "2001 Psd open error fake.psd"},
      {"font 1 1", RenderOutcome::kFailed, "3000 unable to read font: UnableToReadFont `bad.ttf' (fake)"},
      // The batch's own error line for a KX-Pictor that left no end state.
      {"crash", RenderOutcome::kFailed, MSG(msg::kPictorEndedUnfinished)},
      // Killed after its stages: the last stage's file lies beside that line.
      {"killed 2 10", RenderOutcome::kFailed, MSG(msg::kPictorEndedUnfinished)},
  };
  for (const Case& c : cases) {
    outcome("KX-Pictor", c.mode);
    EXPECT_EQ(command->run(), c.outcome) << c.mode;
    EXPECT_TRUE(view.flags.stop_flag) << c.mode;
    EXPECT_EQ(errors(), QStringList({c.error})) << c.mode;
    EXPECT_EQ(workspace::owner().state().runs.renderFailure.Reason, c.error) << c.mode;
  }
  EXPECT_EQ(rasterSteps, 0);
}

// A render batch that ends before its end state, as one on a full disk does
// once its state copies fail: the render ends with the batch, as failed,
// with its reason, long before the wait's time-out.
TEST_F(RenderCommandTest, ABatchThatEndsWithoutItsEndStateEndsTheRender) {
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  command->set_wait_seconds(20);
  // The batch runner's stand-in: KX-Pictor's end state, its first copy,
  // then nothing more.
  const QString runner = programFolder() + "full-disk-batch";
  ASSERT_TRUE(write(runner,
                    "#!/bin/sh\nsleep 1\nprintf 'x END\\r\\n' >pictor.end.state\n"
                    "cp pictor.end.state pictor1.0.state\n"));
  ASSERT_TRUE(QFile::setPermissions(runner, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  platform::set_batch_runner_path(runner);
  EXPECT_EQ(command->run(), RenderOutcome::kBatchEnded);
  EXPECT_TRUE(view.flags.stop_flag);
  EXPECT_EQ(rasterSteps, 0);
  const QString reason = workspace::owner().state().runs.renderFailure.Reason;
  EXPECT_TRUE(reason.startsWith(MSG(msg::kRenderBatchEndedEarly) + " (")) << reason.toStdString();
  EXPECT_TRUE(reason.endsWith(" KB free on its disk)")) << reason.toStdString();
}

// A render that leaves its files unwritten with no error line (a full
// disk takes them), a raster step that fails after it, and settings that
// cannot be saved: each ends as a failed render with its reason, kept for
// the results and the controller, and the raster step runs only after a
// render that wrote every frame.
TEST_F(RenderCommandTest, AFailureWithoutAnErrorLineIsAFailedRenderWithItsReason) {
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  struct Case {
    const char* mode;
    bool rasterFails;
    bool saveFails;
    RenderOutcome outcome;
    QString reason;  // the beginning of the reason
    int rasterSteps;
  };
  const Case cases[] = {
      {"lost 1 1", false, false, RenderOutcome::kFailed, "fake.times was not written (", 0},
      {"ok 1 1", true, false, RenderOutcome::kRendered, "temp.image was not written", 1},
      {"ok 1 1", false, true, RenderOutcome::kNotSaved, "the overlay's settings could not be saved", 0},
      {"ok 1 1", false, false, RenderOutcome::kRendered, "", 1},
  };
  for (const Case& c : cases) {
    rasterSteps = 0;
    outcome("KX-Pictor", c.mode);
    rasterStep.then = [&] {
      ++rasterSteps;
      if (!c.rasterFails) return;
      view.flags.stop_flag = true;
      view.flags.rasterFailure = "temp.image was not written";
    };
    view.onSave = [&] { return !c.saveFails && pipeline::save_overlay_settings(*stateOwner, pipelineState).ok(); };
    EXPECT_EQ(command->run(), c.outcome) << c.mode;
    EXPECT_EQ(view.flags.stop_flag, !c.reason.isEmpty()) << c.mode;
    EXPECT_EQ(rasterSteps, c.rasterSteps) << c.mode;
    const workspace::RunFailure& failed = workspace::owner().state().runs.renderFailure;
    EXPECT_TRUE(c.reason.isEmpty() ? failed.Reason.isEmpty() : failed.Reason.startsWith(c.reason))
        << c.mode << " " << c.reason.toStdString() << ": " << failed.Reason.toStdString();
    EXPECT_EQ(failed.Folder, folder);
    // The results tell the failure first (ZEB-RENDERED? counts their errors).
    EXPECT_EQ(!errors().isEmpty() && errors()[0] == failed.Reason, !c.reason.isEmpty()) << c.mode;
    EXPECT_FALSE(workspace::owner().state().runs.render.RenderTime.isNull()) << c.mode;
  }
}

TEST_F(RenderCommandTest, UnreadableFontsAloneFailTheRenderOnlyWhenAFrameIsMissing) {
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  const QString font = "3000 unable to read font: UnableToReadFont `bad.ttf' (fake)";
  struct Case {
    const char* mode;
    RenderOutcome outcome;
    int rasterSteps;
  };
  const Case cases[] = {
      {"fontframes 1 1", RenderOutcome::kRendered, 1},  // every frame is there
      {"font 1 1", RenderOutcome::kFailed, 0},          // "fake.0000.png" is missing
  };
  for (const Case& c : cases) {
    rasterSteps = 0;
    outcome("KX-Pictor", c.mode);
    EXPECT_EQ(command->run(), c.outcome) << c.mode;
    EXPECT_EQ(view.flags.stop_flag, c.outcome != RenderOutcome::kRendered) << c.mode;
    EXPECT_EQ(rasterSteps, c.rasterSteps) << c.mode;
    const auto& warnings = workspace::owner().state().runs.render.RenderWarnings;
    EXPECT_EQ(QStringList(warnings.begin(), warnings.end()),
              c.outcome == RenderOutcome::kRendered ? QStringList({font}) : QStringList())
        << c.mode;
  }
}

TEST_F(RenderCommandTest, AStopDuringTheRenderStopsKxPictorAndTheBatch) {
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  outcome("KX-Pictor", "slow 200 30");
  view.onProgress = [this](int32_t p) {
    if (p > 0) view.flags.stop_flag = true;  // the operator confirms the stop question
  };
  EXPECT_EQ(command->run(), RenderOutcome::kStopped);
  EXPECT_TRUE(view.flags.stop_flag);
  EXPECT_EQ(rasterSteps, 0);
  EXPECT_EQ(errors(), QStringList({"4000 Render cancelled by pictor.abort.request"}));
  // The batch had ended when the command returned; its requests are gone.
  EXPECT_EQ(read(folder + "tv_descr.used"), read(folder + "tv_descr.ini"));
  EXPECT_TRUE(testsupport::entries(folder).filter("abort").isEmpty());
  EXPECT_EQ(*std::max_element(view.progress.begin(), view.progress.end()), 40) << "the batch's wait never moved it";
}

TEST_F(RenderCommandTest, AStopAfterKxPictorStillFailsTheRender) {
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  outcome("KX-Pictor", "ok 1 1");
  // The bank files of an earlier render.
  ASSERT_TRUE(write(folder + "temp/temp.image", QByteArray(4096, 'i')));
  ASSERT_TRUE(write(folder + "temp/temp.markup", "m"));
  view.onProgress = [this](int32_t p) {
    if (p > 40) view.flags.stop_flag = true;
  };
  EXPECT_EQ(command->run(), RenderOutcome::kStopped);
  EXPECT_EQ(rasterSteps, 0);
  // KX-Pictor had ended well; the render still reads as stopped, with
  // nothing left to load that stands for it.
  EXPECT_EQ(errors(), QStringList({"Render cancelled"}));
  EXPECT_FALSE(workspace::owner().state().runs.render.MemoryMeasured);
  EXPECT_FALSE(QFile::exists(folder + "temp/temp.image"));
  EXPECT_FALSE(QFile::exists(folder + "temp/temp.markup"));
}

TEST_F(RenderCommandTest, ATimeOutFailsTheRender) {
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  outcome("KX-Pictor", "hang 4");
  command->set_wait_seconds(1);
  EXPECT_EQ(command->run(), RenderOutcome::kTimedOut);
  EXPECT_TRUE(view.flags.stop_flag);
  await_batch_end();
}

TEST_F(RenderCommandTest, ACallWhileItRunsStartsNothing) {
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  outcome("KX-Pictor", "ok 1 1");
  RenderOutcome nested = RenderOutcome::kRendered;
  view.onSave = [&] {
    nested = command->run();
    return true;
  };
  EXPECT_EQ(command->run(), RenderOutcome::kRendered);
  EXPECT_EQ(nested, RenderOutcome::kBusy);
  EXPECT_EQ(view.saves, 1);
}

TEST_F(RenderCommandTest, TheProgressBarHoldsItsRange) {
  for (int32_t p : {-5, 0, 57, 100, 250}) pipeline::set_progress(view, p);
  EXPECT_EQ(view.progress, std::vector<int32_t>({0, 0, 57, 100, 100}));
  EXPECT_EQ(view.flags.progress_percent, 100);
}

}  // namespace
