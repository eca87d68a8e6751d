#pragma once
// A workspace for the package tests: the folders made, the batch runner of
// the build, 7z from the PATH, the template register scanned, and helpers
// that make templates, overlays, playlists and zip files (Python's zipfile)
// and fingerprint folder trees.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "common/linefiles.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "setup/packages/archive_check.h"
#include "setup/packages/packages_state.h"
#include "setup/packages/worker_view.h"
#include "setup/workspace/services.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"
#include "setup/workspace/workspace_folders.h"
#include "tests/setup/packages/python_zip.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace packages_test {

// The lines joined with CR LF after each, as UTF-8.
inline QByteArray lines(const QStringList& list) {
  QByteArray out;
  for (const QString& l : list) out += l.toUtf8() + "\r\n";
  return out;
}

// Records what a worker shows.
struct RecordingView : packages::WorkerView {
  std::map<int, packages::StatusPicture> status;
  QString result;
  QString heading;  // "" the step's own
  QString file;
  QString folder;
  QStringList progress;
  std::vector<std::pair<int, int>> steps;  // each show_progress: done, total
  bool buttons = true;
  void show_status(int row, packages::StatusPicture p) override { status[row] = p; }
  void show_result(const QString& text) override { result = text; }
  void show_heading(const QString& text) override { heading = text; }
  void show_file(const QString& text) override { file = text; }
  void show_folder(const QString& text) override { folder = text; }
  void append_progress(const QString& line) override { progress << line; }
  void clear_progress() override { progress.clear(); }
  void show_progress(int done, int total) override { steps.emplace_back(done, total); }
  void enable_buttons(bool on) override { buttons = on; }
  // Nothing to draw: the run goes on at once, after what the test does
  // while the window would handle its messages.
  std::function<void()> onPump;
  void pump(int) override {
    if (onPump) onPump();
  }
};

class PackageTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    platform::set_batch_runner_path(testsupport::bin_dir() + QStringLiteral("/cmdrun"));
    use_workspace(root());
  }

  // Points the workspace folders at `rootFolder` (ending with '/') and makes them.
  void use_workspace(const QString& rootFolder) {
    stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
      workspace::WorkspaceSettings& s = w.settings;
      s.RootFolder = rootFolder;
      s.RootBare = platform::without_trailing_separator(rootFolder);
      s.TempFolder = rootFolder + QStringLiteral("001/TEMP/");
      s.LabelsFolder = rootFolder + QStringLiteral("001/LABELS/");
      s.PlaylistsFolder = rootFolder + QStringLiteral("001/PLAYLISTS/");
      s.TemplatesFolder = rootFolder + QStringLiteral("_Templates_/");
    });
    const workspace::WorkspaceSettings& s = stateOwner->state().settings;
    for (const QString& f : {s.TempFolder, s.LabelsFolder, s.PlaylistsFolder, s.TemplatesFolder}) QDir().mkpath(f);
    workspace::scan_templates(*stateOwner);
  }

  QString labels() const { return workspace::owner().state().settings.LabelsFolder; }
  QString templates() const { return workspace::owner().state().settings.TemplatesFolder; }
  QString playlists() const { return workspace::owner().state().settings.PlaylistsFolder; }
  QString temp_folder() const { return workspace::owner().state().settings.TempFolder; }

  // A template folder: programme.ini, a graphic, and the files that stay
  // out of a package (an id file, archives, a sub-folder).
  void make_template(const QString& name, const QByteArray& graphic = QByteArray("PSD-DATA")) {
    const QString f = templates() + name + QLatin1Char('/');
    write(f + QStringLiteral("programme.ini"), lines({QStringLiteral(";programme"), QStringLiteral("Program=One")}));
    write(f + QStringLiteral("label.psd"), graphic);
    write(f + QStringLiteral("fonts-dic.ini"), lines({QStringLiteral("ArialMT=arial.ttf")}));
    write(f + QStringLiteral("old.ZIP"), "zip");
    write(f + QStringLiteral("old.Rar"), "rar");
    write(f + QStringLiteral("sub/inner.txt"), "inner");
  }

  // An overlay folder whose description names the template.
  void make_overlay(const QString& name, const QString& templ, bool bound = true) {
    const QString f = labels() + name + QLatin1Char('/');
    write(f + QStringLiteral("programme.ini"), lines({QStringLiteral(";programme"), QStringLiteral("Program=One")}));
    write(f + QStringLiteral("fields.ini"), lines({QStringLiteral(";fields"), QStringLiteral("Field=TITLE")}));
    write(f + QStringLiteral("tv_descr.ini"),
          lines({QStringLiteral(";Product description for Tavrin - this file was generated automatically"),
                 QStringLiteral("[DATA]"), QStringLiteral("TITLE = Hello ") + name,
                 QStringLiteral("TemplateTID = 0123456789.tid"), QStringLiteral("Template = ") + templ.toLower(),
                 QStringLiteral("TemplateTimeStamp = 2017-03-05 07:04:09")}));
    if (bound)
      write(f + QStringLiteral("bind.ini"), lines({QStringLiteral(";bind"), QStringLiteral("machine=LOBBY01")}));
    write(f + QStringLiteral("label.0000.png"), "frame");
    write(f + QStringLiteral("temp/temp.image"), "bank");
  }

  // An event file naming the overlays.
  void make_event(const QString& playlist, const QString& event, const QStringList& overlays) {
    QStringList l{QStringLiteral(";Tolsey ZEB Setup v3.0.237 event  - created automatically at 2017-03-05 07:04:09"),
                  QString(), QStringLiteral("description = ") + event, QStringLiteral("enabled = -1")};
    for (const QString& o : overlays) l << QStringLiteral("overlay = ") + o;
    write(playlists() + playlist + QLatin1Char('/') + event + QStringLiteral(".KXeve"),
          QByteArray("\xEF\xBB\xBF") + lines(l));
  }

  // Every file and link below the folder (a folder named `skip` left out)
  // with its bytes or link target.
  static std::map<std::string, std::string> fingerprint(const QString& folder, const QString& skip = QString()) {
    std::map<std::string, std::string> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (!skip.isEmpty() && (path + QLatin1Char('/')).startsWith(skip)) continue;
      const QFileInfo info(path);
      QByteArray value;
      if (info.isSymLink())
        value = "link:" + info.symLinkTarget().toUtf8();
      else if (info.isDir())
        value = "dir";
      else
        value = QCryptographicHash::hash(testsupport::read_file(path), QCryptographicHash::Sha256).toHex();
      out[QDir(folder).relativeFilePath(path).toStdString()] = value.toStdString();
    }
    return out;
  }

  static bool make_zip(const QString& path, const QString& body) { return packages_test::make_zip(path, body); }

  // Answers every question with `answer` and counts them.
  void answer_questions(workspace::Answer answer) {
    testsupport::fake_services().on_ask = [this, answer](const QString& text, const QString&, workspace::Buttons,
                                                         workspace::BoxIcon) {
      questions << text;
      return answer;
    };
  }

  QStringList questions;
  // The package side's state of the test's wizard and workers.
  packages::PackagesOwner packageState;
};

}  // namespace packages_test
