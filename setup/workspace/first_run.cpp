/*
 * Decides whether the starter files may be copied into the workspace without a question, and runs
 * the copy. The flow object holds the stage: loading leads either to an armed timer or to the
 * operator's question, and only the armed timer copies. Each step tests the stage first, so a late
 * or repeated call leaves things as they are. The decision only scans folders; files are written
 * by the copy alone.
 */
#include "setup/workspace/first_run.h"

#include <QDir>
#include <QFileInfo>

#include "common/foldertree.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

// The folder's canonical path when it exists, else its cleaned absolute one;
// with a final separator.
QString comparable(const QString& folder) {
  const QFileInfo info(folder);
  const QString canonical = info.canonicalFilePath();
  // The final separator keeps a prefix test honest: "/opt/_DATA2/" does not start with
  // "/opt/_DATA/", though the bare names would match.
  return platform::with_trailing_separator(canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical);
}

// The existing "_DATA" folder (any spelling), or "".
QString existing_data_folder(const Workspace& ws) {
  const QString data = platform::resolve_case(first_run_data_folder(ws));
  return !data.isEmpty() && platform::is_folder(data) ? data : QString();
}

}  // namespace

QString first_run_data_folder(const Workspace& ws) {
  return platform::join_path(ws.env.dataFolder, QStringLiteral("_DATA"));
}

QString first_run_logo_path(const Workspace& ws) {
  const QString name = ws.settings.Brand == 1 ? QStringLiteral("vero-ZA97.zar") : QStringLiteral("logo-T97.gif");
  return platform::join_path(ws.env.dataFolder, name);
}

bool first_run_would_replace(const Workspace& ws) {
  const QString data = existing_data_folder(ws);
  const QString root = ws.settings.RootFolder;
  if (data.isEmpty() || root.isEmpty()) return false;
  common::FolderTree t;
  t.scan(data, false, false);
  // Each relative path is looked up under the root, and the first hit settles the answer.
  for (const QString& rel : t.TreeFilesRel) {
    if (platform::is_file(platform::resolve_case(platform::join_path(root, rel)))) return true;
  }
  return false;
}

FirstRunDecision first_run_decision(const Workspace& ws) {
  common::FolderTree t;
  t.scan(ws.settings.TemplatesFolder, false, false);
  const bool hasFiles = !t.TreeFiles.is_empty();
  const bool hasFolders = !t.TreeDirs.is_empty();
  // Files without sub-folders, or the reverse, do not force the question by themselves; the
  // overlap test below then decides.
  if (hasFiles && hasFolders) return FirstRunDecision::kAsk;
  // Overlays, playlists or settings of the operator that the installation
  // also carries are never replaced without a question.
  return first_run_would_replace(ws) ? FirstRunDecision::kAsk : FirstRunDecision::kCopyAtOnce;
}

FirstRunCopyResult first_run_copy(const Workspace& ws) {
  FirstRunCopyResult result;
  const QString data = existing_data_folder(ws);
  const QString root = ws.settings.RootFolder;
  if (data.isEmpty() || root.isEmpty()) return result;
  // A root inside the source would make the copy walk its own output.
  if (comparable(root).startsWith(comparable(data))) return result;

  common::FolderTree t;
  t.copy(data, root, false, false);
  result.dataFound = true;
  result.failed = t.TreeFailedCount;
  // The tree's copied count includes the failures, so 10 counted with 2 failed gives 8 copied.
  result.copied = t.TreeCopiedCount - t.TreeFailedCount;
  return result;
}

FirstRunFlow::Stage FirstRunFlow::load() {
  // A second load returns the current stage without scanning again, so it cannot undo the
  // operator's choice.
  if (stage_ != Stage::kNotLoaded) return stage_;
  stage_ = first_run_decision(ws_) == FirstRunDecision::kCopyAtOnce ? Stage::kArmed : Stage::kQuestion;
  return stage_;
}

FirstRunFlow::Stage FirstRunFlow::keep() {
  if (stage_ == Stage::kQuestion) stage_ = Stage::kClosed;
  return stage_;
}

FirstRunFlow::Stage FirstRunFlow::refresh() {
  if (stage_ == Stage::kQuestion) stage_ = Stage::kArmed;
  return stage_;
}

FirstRunFlow::Stage FirstRunFlow::timer(const std::function<void()>& beforeCopy) {
  if (stage_ != Stage::kArmed) return stage_;
  // The stage changes before the callback runs, so a timer call arriving while the window updates
  // finds it no longer armed and cannot start a second copy.
  stage_ = Stage::kCopying;
  if (beforeCopy) beforeCopy();
  result_ = first_run_copy(ws_);
  // This tells that the copy ran, even if some files failed; the failures are counted in the
  // result.
  copied_ = result_.dataFound;
  stage_ = Stage::kClosed;
  return stage_;
}

}  // namespace workspace
