#pragma once
// The workspace of a pipeline benchmark below a temporary folder: its root
// holds a blank, as users' do; the program folder is the benchmark's own
// (the build's bin/); unattended, with the build's batch runner. And the
// main window as the commands see it in a benchmark.

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <memory>

#include "platform/paths.h"
#include "setup/pipeline/descriptor.h"
#include "setup/loads/load_command.h"
#include "platform/process.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/support/fake_services.h"

namespace bench {

// The services of a benchmark's owners: no box is shown (each question
// gets the answer of a closed box), nothing is rendered, the end is counted.
inline testsupport::FakeServices& quietServices() {
  static testsupport::FakeServices services;
  return services;
}

// The state's owner is the caller's to keep for the run.
inline std::unique_ptr<workspace::StateOwner> setUpWorkspace(const QString& base) {
  workspace::Environment env = workspace::systemEnvironment();
  env.programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
  auto owner = std::make_unique<workspace::StateOwner>(env, quietServices());
  workspace::load_default_MSG(workspace::owner());
  workspace::WorkspaceSettings& s = workspace::settings();
  s.RootFolder = base + QStringLiteral("/Tolsey ZEB Setup/");
  s.RootBare = platform::withoutTrailingSeparator(s.RootFolder);
  s.TemplatesFolder = s.RootFolder + QStringLiteral("_Templates_/");
  s.LabelsFolder = s.RootFolder + QStringLiteral("001/LABELS/");
  s.TempFolder = s.RootFolder + QStringLiteral("001/TEMP/");
  for (const QString& f : {s.TemplatesFolder, s.LabelsFolder, s.TempFolder}) QDir().mkpath(f);
  workspace::workspace().options.Unattended = workspace::kAutomatic;
  platform::setBatchRunnerPath(env.programFolder + QStringLiteral("cmdrun"));
  return owner;
}

// The main window as the commands see it, doing nothing but saving the
// overlay's settings.
class QuietView : public pipeline::LoadView {
 public:
  pipeline::RunFlags& runFlags() override { return flags; }
  void setProgressVisible(bool) override {}
  void drawProgress(int32_t) override {}
  void setStepText(const QString&) override {}
  void hideMemoryUse() override {}
  void enableMainControls(bool) override {}
  void enableRenderButton(bool) override {}
  bool saveItems() override { return pipeline::save_overlay_settings().ok(); }
  void showOverlayPanels() override {}
  QString loadCaption() override { return QString(); }
  void setLoadCaption(const QString&) override {}
  void stopDeviceLink() override {}
  void startDeviceLink() override {}
  bool toFailedOnly() override { return false; }
  bool overlaysModeShown() override { return false; }
  void showCurrentNode() override {}
  pipeline::RunFlags flags;
};

}  // namespace bench
