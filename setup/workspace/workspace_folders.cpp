/*
 * Brings the workspace folders of the settings into their start-up state.
 * prepare_workspace_folders() runs the steps in order, and the helpers above it each deal with one
 * kind of folder. Only a temp folder that could not be renewed is reported; a folder that cannot
 * be made or a stray file that cannot be deleted does not stop the rest.
 */
#include "setup/workspace/workspace_folders.h"

#include <QFile>

#include <sys/stat.h>

#include "common/foldertree.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

void make_folder(const QString& folder) {
  if (folder.isEmpty()) return;
  // As before, a folder that cannot be made is not reported here.
  static_cast<void>(common::MakePath(folder));
}

// A plain file: not hidden, not a link, no device, pipe or socket.
bool plain_file(const QString& folder, const QString& name) {
  if (name.startsWith(QLatin1Char('.'))) return false;
  struct stat st {};
  // lstat looks at the entry itself; stat would follow a link to a regular file and let it pass.
  return ::lstat(QFile::encodeName(platform::join_path(folder, name)).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

void remove_stray_files(const QString& labels) {
  if (labels.isEmpty() || platform::is_protected_folder(labels)) return;
  const QString folder = platform::resolve_case(labels);
  const QStringList kept = kept_labels_files();
  QStringList stray;
  for (const QString& name : platform::list_folder(folder, QStringLiteral("*"))) {
    // Names are gathered first and deleted in a second loop, so the choice is complete before the
    // folder changes.
    if (!kept.contains(name, Qt::CaseInsensitive) && plain_file(folder, name)) stray << name;
  }
  for (const QString& name : stray) QFile::remove(platform::join_path(folder, name));
}

// The temp folder emptied and made again; a link standing in its place is
// removed, never followed.
void renew_temp_folder(const StateOwner& owner, const QString& temp) {
  if (common::FolderTree().renew(temp, false)) return;
  report_handler_failure(
      owner, MSG(owner.state().messages, msg::kWorkFolderNotRenewed).arg(platform::native_separators(temp)));
}

}  // namespace

QStringList kept_labels_files() {
  return {kMachinesFileName,
          QStringLiteral("quillo.ini"),
          kBindFileName,
          QStringLiteral("products.ini"),
          QStringLiteral("TV_signature.ini"),
          QStringLiteral("bind.old"),
          QStringLiteral("products.old"),
          QStringLiteral("TV_signature.old")};
}

void prepare_workspace_folders(const StateOwner& owner) {
  const WorkspaceSettings& s = owner.state().settings;
  make_folder(s.LabelsFolder);
  // PreserveRootIni turns off only this clean-up, not the making of the folder.
  if (!s.PreserveRootIni) remove_stray_files(s.LabelsFolder);
  make_folder(s.PlaylistsFolder);
  make_folder(s.TemplatesFolder);
  // renew() also returns false for an empty path, so without this test an unset folder would be
  // reported as a failure.
  if (!s.TempFolder.isEmpty()) renew_temp_folder(owner, s.TempFolder);
}

}  // namespace workspace
