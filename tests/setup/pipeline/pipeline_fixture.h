#pragma once
// A workspace for the pipeline's tests (workspace_fixture.h) whose root holds
// a blank ("Documents/Tolsey ZEB Setup/"), an overlay folder and a template
// folder, a recorder in place of the main window, and either fake children
// (kx-fake-child copied into the test's program folder under the programs'
// names, with a copy of the batch runner) or the build's real programs.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <vector>

#include "platform/process.h"
#include "setup/loads/load_command.h"
#include "setup/pipeline/pipeline_state.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_support.h"

namespace pipeline_test {

// The main window as the commands see it: every call recorded.
class RecorderView : public loads::LoadView {
 public:
  pipeline::RunFlags& run_flags() override { return flags; }
  void set_progress_visible(bool visible) override { progressVisible.push_back(visible); }
  void draw_progress(int32_t percent) override {
    progress.push_back(percent);
    if (onProgress) onProgress(percent);
  }
  void set_step_text(const QString& text) override { stepTexts << text; }
  void hide_memory_use() override { memoryHidden = true; }
  void enable_main_controls(bool enable) override { mainControls.push_back(enable); }
  void enable_render_button(bool enable) override { renderButton.push_back(enable); }
  bool save_items() override {
    ++saves;
    return onSave ? onSave() : true;
  }
  void show_overlay_panels() override { ++panelRefreshes; }
  QString load_caption() override { return caption; }
  void set_load_caption(const QString& text) override {
    caption = text;
    captions << text;
  }
  void stop_device_link() override {
    links << "stop";
    if (onLinkStop) onLinkStop();
  }
  void start_device_link() override { links << "start"; }
  bool to_failed_only() override { return failedOnly; }
  bool overlays_mode_shown() override { return true; }
  void show_current_node() override { ++nodeShown; }
  bool settings_unsaved() override { return unsaved; }

  pipeline::RunFlags flags;
  std::vector<bool> progressVisible;
  std::vector<int32_t> progress;
  QStringList stepTexts;
  bool memoryHidden = false;
  std::vector<bool> mainControls;
  std::vector<bool> renderButton;
  int saves = 0;
  int panelRefreshes = 0;
  int nodeShown = 0;
  QString caption = "&Load Overlay to Machine";
  QStringList captions;
  QStringList links;
  bool failedOnly = false;
  bool unsaved = false;  // the overlay's settings hold unsaved changes
  std::function<void(int32_t)> onProgress;
  std::function<bool()> onSave;  // false: the settings could not be written
  std::function<void()> onLinkStop;
};

// The raster step after a render: counted, then the test's step (without
// one nothing more happens).
class FakeRasterStep : public pipeline::RasterStep {
 public:
  void prepare_raster() override {
    ++calls;
    if (then) then();
  }

  int calls = 0;
  std::function<void()> then;
};

// The pause between the turns of a command's waits: the message loop runs
// for the turn's length, or the test's pause runs in its place.
class FakePause : public pipeline::TurnPause {
 public:
  void pause(int32_t ms) override {
    if (onPause) {
      onPause(ms);
    } else {
      pipeline::pause_with_events(ms);
    }
  }
  void pause_watching(int32_t ms, const pipeline::TurnWatch& watch) override {
    if (onPause) {
      onPause(ms);
    } else {
      pipeline::pause_with_events(ms, watch);
    }
  }

  std::function<void(int32_t ms)> onPause;
};

// One question or message the command put to the operator.
struct Asked {
  QString text;
  QString title;
  workspace::Buttons buttons;
};

class PipelineTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    load_settings();
    workspace::load_default_MSG(workspace::owner());
    templ = workspace::owner().state().settings.TemplatesFolder + QStringLiteral("Shop Front/");
    folder = workspace::owner().state().settings.LabelsFolder + QStringLiteral("Shop A/");
    ASSERT_TRUE(QDir().mkpath(templ));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(workspace::owner().state().settings.TempFolder));
    stateOwner->change(workspace::Aspect::kOverlay, [this](workspace::Workspace& w) {
      w.overlay.OverlayName = QStringLiteral("Shop A");
      w.overlay.OverlayFolder = folder;
      w.overlay.TemplateName = QStringLiteral("Shop Front");
      w.overlay.TemplateFolder = templ;
    });
    testsupport::fake_services().on_ask = [this](const QString& text, const QString& title, workspace::Buttons buttons,
                                                 workspace::BoxIcon) {
      asked.push_back({text, title, buttons});
      return answer;
    };
  }
  void TearDown() override {
    platform::set_batch_runner_path(QString());
    WorkspaceTest::TearDown();
  }

  // Copies the fake child into the program folder as each of the names, and
  // the build's batch runner beside them.
  void use_fake_programs(const QStringList& names = {"KX-Pictor", "Pellam", "Framesplit", "Typeready"}) {
    const QString bin = programFolder();
    const QString fake = QCoreApplication::applicationDirPath() + QStringLiteral("/kx-fake-child");
    for (const QString& name : names) {
      QFile::remove(bin + name);
      ASSERT_TRUE(QFile::copy(fake, bin + name)) << name.toStdString();
    }
    QFile::remove(bin + QStringLiteral("cmdrun"));
    ASSERT_TRUE(QFile::copy(testsupport::bin_dir() + QStringLiteral("/cmdrun"), bin + QStringLiteral("cmdrun")));
    platform::set_batch_runner_path(bin + QStringLiteral("cmdrun"));
  }

  // The build's own programs and batch runner.
  void use_real_programs() {
    workspace::owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
      w.env.programFolder = testsupport::bin_dir() + QLatin1Char('/');
      w.env.dataFolder = w.env.programFolder;
    });
    platform::set_batch_runner_path(testsupport::bin_dir() + QStringLiteral("/cmdrun"));
  }

  // What the fake called NAME does in `where` ("ok", "error 3 20", ...).
  void outcome(const QString& name, const QByteArray& mode, const QString& where = QString()) {
    ASSERT_TRUE(write((where.isEmpty() ? folder : where) + name + QStringLiteral(".outcome"), mode));
  }
  QStringList calls(const QString& where) const {
    return QString::fromUtf8(testsupport::read_file(where + QStringLiteral("fake.log")))
        .split('\n', Qt::SkipEmptyParts);
  }

  void file(const QString& path, const QDateTime& time, const QByteArray& bytes = "x") {
    ASSERT_TRUE(write(path, bytes));
    touch(path, time);
  }
  static void touch(const QString& path, const QDateTime& time) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
  }

  QString templ;
  QString folder;
  pipeline::PipelineOwner pipelineState;  // the pipeline's own state
  RecorderView view;
  FakeRasterStep rasterStep;
  FakePause turnPause;
  std::vector<Asked> asked;
  workspace::Answer answer = workspace::Answer::kOk;
};

}  // namespace pipeline_test
