#pragma once
// The workspace of a pipeline benchmark below a temporary folder: its root
// holds a blank, as users' do; the program folder is the benchmark's own
// (the build's bin/); unattended, with the build's batch runner. And the
// main window as the commands see it in a benchmark.

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <functional>
#include <memory>

#include "platform/paths.h"
#include "platform/process.h"
#include "setup/loads/load_command.h"
#include "setup/pipeline/descriptor.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace bench {

// The services of a benchmark's owners: no box is shown (each question
// gets the answer of a closed box), nothing is rendered, the end is counted.
inline testsupport::FakeServices& quiet_services() {
  static testsupport::FakeServices services;
  return services;
}

// The state's owner is the caller's to keep for the run.
inline std::unique_ptr<workspace::StateOwner> set_up_workspace(const QString& base) {
  workspace::Environment env = workspace::system_environment();
  env.programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
  auto owner = std::make_unique<testsupport::CurrentStateOwner>(env, quiet_services());
  workspace::load_default_MSG(*owner);
  owner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
    workspace::WorkspaceSettings& s = w.settings;
    s.RootFolder = base + QStringLiteral("/Tolsey ZEB Setup/");
    s.RootBare = platform::without_trailing_separator(s.RootFolder);
    s.TemplatesFolder = s.RootFolder + QStringLiteral("_Templates_/");
    s.LabelsFolder = s.RootFolder + QStringLiteral("001/LABELS/");
    s.TempFolder = s.RootFolder + QStringLiteral("001/TEMP/");
  });
  const workspace::WorkspaceSettings& s = owner->state().settings;
  for (const QString& f : {s.TemplatesFolder, s.LabelsFolder, s.TempFolder}) QDir().mkpath(f);
  owner->change(workspace::Aspect::kOptions,
                [](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  platform::set_batch_runner_path(env.programFolder + QStringLiteral("cmdrun"));
  return owner;
}

// The main window as the commands see it, doing nothing but saving the
// overlay's settings (the product tables into `pipelineState`).
class QuietView : public loads::LoadView {
 public:
  QuietView(workspace::StateOwner& owner, pipeline::PipelineOwner& pipelineState)
      : owner_(owner), pipeline_(pipelineState) {}
  pipeline::RunFlags& run_flags() override { return flags; }
  void set_progress_visible(bool) override {}
  void draw_progress(int32_t) override {}
  void set_step_text(const QString&) override {}
  void hide_memory_use() override {}
  void enable_main_controls(bool) override {}
  void enable_render_button(bool) override {}
  bool save_items() override { return pipeline::save_overlay_settings(owner_, pipeline_).ok(); }
  void show_overlay_panels() override {}
  QString load_caption() override { return QString(); }
  void set_load_caption(const QString&) override {}
  void stop_device_link() override {}
  void start_device_link() override {}
  bool to_failed_only() override { return false; }
  bool overlays_mode_shown() override { return false; }
  void show_current_node() override {}
  bool settings_unsaved() override { return false; }  // nothing is typed in a bench
  pipeline::RunFlags flags;

 private:
  workspace::StateOwner& owner_;
  pipeline::PipelineOwner& pipeline_;
};

// The pause between the turns of a command's waits: the message loop runs
// for the turn's length, then the bench's look (when it has one).
class WatchedPause : public pipeline::TurnPause {
 public:
  void pause(int32_t ms) override {
    pipeline::pause_with_events(ms);
    if (look) look();
  }
  void pause_watching(int32_t ms, const pipeline::TurnWatch& watch) override {
    pipeline::pause_with_events(ms, watch);
    if (look) look();
  }
  std::function<void()> look;
};

// The benches time the render and the raster step apart: nothing follows a
// render.
class NoRasterStep : public pipeline::RasterStep {
 public:
  void prepare_raster() override {}
};

}  // namespace bench
