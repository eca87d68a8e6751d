#pragma once
// What the package benchmarks share: a worker view that shows nothing and
// pumps nothing (the workers' own work is timed), whole-file writes, the
// workspace folders below a root, 7z run alone, and the owner of a
// benchmark's state with the build's batch runner and 7z.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "platform/files.h"
#include "platform/process.h"
#include "setup/packages/batch_files.h"
#include "setup/packages/worker_view.h"
#include "setup/workspace/environment.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace bench {

// Shows nothing but the result; no pause between the stages.
struct QuietWorkerView : packages::WorkerView {
  QString result;
  int progressShown = 0;
  void show_status(int, packages::StatusPicture) override {}
  void show_result(const QString& text) override { result = text; }
  void show_heading(const QString&) override {}
  void show_file(const QString&) override {}
  void show_folder(const QString&) override {}
  void append_progress(const QString&) override {}
  void clear_progress() override {}
  void show_progress(int, int) override { ++progressShown; }
  void enable_buttons(bool) override {}
  void pump(int) override {}
};

inline bool put(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  return platform::write_file_replacing(path, bytes) == platform::kFileOk;
}

// The workspace's folders below `root` (ending with '/'), made.
inline void use_workspace(workspace::StateOwner& owner, const QString& root) {
  owner.change(workspace::Aspect::kSettings, [&root](workspace::Workspace& w) {
    workspace::WorkspaceSettings& s = w.settings;
    s.RootFolder = root;
    s.RootBare = root.chopped(1);
    s.TempFolder = root + "001/TEMP/";
    s.LabelsFolder = root + "001/LABELS/";
    s.PlaylistsFolder = root + "001/PLAYLISTS/";
    s.TemplatesFolder = root + "_Templates_/";
  });
  const workspace::WorkspaceSettings& s = owner.state().settings;
  for (const QString& f : {s.TempFolder, s.LabelsFolder, s.PlaylistsFolder, s.TemplatesFolder}) QDir().mkpath(f);
  workspace::scan_templates(owner);
}

inline bool run_7z(const QString& program, const QStringList& args, const QString& folder) {
  QProcess p;
  p.setWorkingDirectory(folder);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  p.waitForFinished(-1);
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The state of a package benchmark: a temporary folder for its files
// (`base`, ending with '/'), the build's program folder, its batch runner
// and its 7z. Not ok() without a folder or 7z (the benchmark named `name`
// says so).
struct PackageBenchState {
  explicit PackageBenchState(const char* name)
      : base(tmp.path() + '/'),
        bin(QCoreApplication::applicationDirPath() + '/'),
        env(environment(bin)),
        owner(env, services) {
    platform::set_batch_runner_path(bin + "cmdrun");
    workspace::load_default_MSG(owner);
    sevenZip = packages::seven_zip_program(bin);
    if (sevenZip.isEmpty()) std::fprintf(stderr, "%s: no 7z\n", name);
  }
  bool ok() const { return tmp.isValid() && !sevenZip.isEmpty(); }
  static workspace::Environment environment(const QString& programFolder) {
    workspace::Environment e = workspace::system_environment();
    e.programFolder = programFolder;
    return e;
  }

  QTemporaryDir tmp;
  QString base;
  QString bin;
  workspace::Environment env;
  testsupport::FakeServices services;
  testsupport::CurrentStateOwner owner;
  QString sevenZip;
};

}  // namespace bench
