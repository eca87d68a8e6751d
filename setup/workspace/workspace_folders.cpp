#include "setup/workspace/workspace_folders.h"

#include <QFile>

#include "common/foldertree.h"
#include "common/state.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

void makeFolder(const QString& folder) {
  if (folder.isEmpty()) return;
  common::MakePath(folder);
  common::ClearErr();
}

void removeStrayFiles(const QString& labels) {
  if (labels.isEmpty() || platform::isProtectedFolder(labels)) return;
  const QStringList kept = kept_labels_files();
  for (const QString& name : platform::listFolder(labels, QStringLiteral("*"))) {
    if (kept.contains(name, Qt::CaseInsensitive)) continue;
    QFile::remove(platform::joinPath(labels, name));
  }
}

}  // namespace

QStringList kept_labels_files() {
  return {QStringLiteral("machines.ini"), QStringLiteral("quillo.ini"),       QStringLiteral("bind.ini"),
          QStringLiteral("products.ini"), QStringLiteral("TV_signature.ini"), QStringLiteral("bind.old"),
          QStringLiteral("products.old"), QStringLiteral("TV_signature.old")};
}

void prepare_workspace_folders() {
  const WorkspaceSettings& s = settings();
  makeFolder(s.LabelsFolder);
  if (!s.PreserveRootIni) removeStrayFiles(s.LabelsFolder);
  makeFolder(s.PlaylistsFolder);
  makeFolder(s.TemplatesFolder);
  if (!s.TempFolder.isEmpty()) {
    if (platform::isFolder(s.TempFolder)) common::TreeDelete(s.TempFolder, false, false);
    common::ClearErr();
    makeFolder(s.TempFolder);
  }
}

}  // namespace workspace
