#include "common/foldertree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <set>

#include "common/state.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"

namespace common {

namespace {

enum Mode { kScan = 0, kDelete = 1, kCopy = 2, kCopyListed = 3 };

TreeFileSystem& realFileSystem() {
  static TreeFileSystem fs;
  return fs;
}

TreeFileSystem* g_fs = nullptr;

TreeFileSystem& fs() { return g_fs != nullptr ? *g_fs : realFileSystem(); }

struct Walk {
  int prefixLength = 0;
  bool recurse = true;
  bool yield = false;
  std::set<QString> listed;  // copy-listed mode: TreeFiles, lower-cased
};

Walk g_walk;

// Lets the event loop run; what handlers leave in the error state (a
// refused second walk, say) does not reach this walk.
void yieldIfAsked() {
  if (!g_walk.yield) return;
  const int err = ErrNumber();
  QCoreApplication::processEvents();
  SetErr(err);
}

QString relative(const QString& path) { return path.mid(g_walk.prefixLength); }

void walk(const QString& folder, const QString& destination, Mode mode, int index) {
  TreeState& t = state().tree;
  ClearErr();
  const std::vector<TreeEntry> entries = fs().list(folder);

  std::vector<QString> files;
  for (const TreeEntry& e : entries) {
    if (e.name.startsWith(QLatin1Char('.'))) continue;
    const bool file = e.kind == TreeEntry::File || (mode == kDelete && e.kind == TreeEntry::FolderLink);
    if (!file) continue;
    if ((mode == kScan || mode == kCopy) && !platform::wildcardMatch(t.TreeMask, e.name)) continue;
    files.push_back(e.name);
  }
  t.TreeDirFileCount[index] = static_cast<int32_t>(files.size());

  std::vector<std::pair<QString, int>> subs;
  for (const TreeEntry& e : entries) {
    if (e.kind != TreeEntry::Folder || e.name.startsWith(QLatin1Char('.'))) continue;
    const QString path = platform::joinPath(folder, e.name);
    t.TreeDirs.append(path);
    t.TreeDirsRel.append(relative(path));
    t.TreeDirFileCount.append(0);
    t.TreeDirSubCount.append(0);
    subs.emplace_back(e.name, t.TreeDirs.upperBound());
    yieldIfAsked();
  }
  t.TreeDirSubCount[index] = static_cast<int32_t>(subs.size());

  std::vector<bool> marked(files.size(), mode != kCopyListed);
  bool anyMarked = false;
  if (mode == kCopyListed) {
    for (size_t i = 0; i < files.size(); ++i) {
      marked[i] = g_walk.listed.count(platform::joinPath(folder, files[i]).toLower()) != 0;
      anyMarked = anyMarked || marked[i];
    }
  }
  if (mode == kCopy || (mode == kCopyListed && anyMarked)) fs().makeFolders(destination);
  ClearErr();

  for (size_t i = 0; i < files.size(); ++i) {
    const QString path = platform::joinPath(folder, files[i]);
    if (mode == kScan) {
      t.TreeFiles.append(path);
      t.TreeFilesRel.append(relative(path));
    } else if (mode == kDelete) {
      const int err = fs().removeFile(path);
      if (err != 0) {
        SetErr(err);
        ++t.TreeFailedCount;
      }
    } else if (marked[i]) {
      const int err = fs().copyFile(path, platform::joinPath(destination, files[i]));
      if (err != 0) {
        ++t.TreeFailedCount;
        if (!(mode == kCopy && err == kErrPermissionDenied)) SetErr(err);
      }
      ++t.TreeCopiedCount;
    }
    yieldIfAsked();
    if (ErrNumber() != 0) break;
  }
  if (ErrNumber() != 0) return;

  if (g_walk.recurse) {
    for (const auto& [name, subIndex] : subs) {
      walk(platform::joinPath(folder, name), platform::joinPath(destination, name), mode, subIndex);
    }
  }
  if (mode == kDelete) fs().removeFolder(folder);
}

// Runs one walk over `root`; refuses while another one runs.
void runWalk(const QString& root, const QString& destination, Mode mode, bool noSubfolders, bool doEventsOn,
             bool clearLists) {
  TreeState& t = state().tree;
  if (t.walking) {
    SetErr(kErrTreeBusy);
    return;
  }
  t.walking = true;
  g_walk.recurse = !noSubfolders;
  g_walk.yield = doEventsOn;
  QString r = platform::nativeSeparators(root);
  TreeSetRoot(r);
  if (clearLists) TreeClearLists();
  if (mode == kCopyListed) {
    g_walk.listed.clear();
    for (const QString& f : t.TreeFiles) {
      if (!f.isEmpty()) g_walk.listed.insert(platform::nativeSeparators(f).toLower());
    }
  }
  const QString real = fs().resolve(r);
  if (!real.isEmpty() && QFileInfo(real).isDir()) {
    g_walk.prefixLength = real.size() + (real.endsWith(QLatin1Char('/')) ? 0 : 1);
    walk(real, platform::withoutTrailingSeparator(platform::nativeSeparators(destination)), mode, 0);
  }
  t.walking = false;
}

bool refuseProtected(const QString& root) {
  if (!platform::isProtectedFolder(root)) return false;
  SetErr(kErrProtectedFolder);
  return true;
}

}  // namespace

QString TreeFileSystem::resolve(const QString& path) { return platform::resolveCase(path); }

std::vector<TreeEntry> TreeFileSystem::list(const QString& folder) {
  std::vector<TreeEntry> out;
  const QFileInfoList infos =
      QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                 QDir::NoSort);
  for (const QFileInfo& info : infos) {
    TreeEntry e;
    e.name = info.fileName();
    if (info.isSymLink()) {
      e.kind = info.isDir() ? TreeEntry::FolderLink : TreeEntry::File;
    } else if (info.isDir()) {
      e.kind = TreeEntry::Folder;
    } else if (info.isFile()) {
      e.kind = TreeEntry::File;
    } else {
      e.kind = TreeEntry::Other;
    }
    out.push_back(e);
  }
  std::sort(out.begin(), out.end(),
            [](const TreeEntry& a, const TreeEntry& b) { return platform::nameLess(a.name, b.name); });
  return out;
}

int TreeFileSystem::removeFile(const QString& path) {
  if (QFile::remove(path)) return 0;
  return QFileInfo(path).isSymLink() || QFileInfo::exists(path) ? kErrPermissionDenied : kErrFileNotFound;
}

int TreeFileSystem::removeFolder(const QString& path) {
  return QDir().rmdir(path) ? 0 : kErrPathFileAccess;
}

int TreeFileSystem::copyFile(const QString& source, const QString& target) {
  return platform::copyFileReplacing(source, platform::resolveForWrite(target));
}

int TreeFileSystem::makeFolders(const QString& path) {
  return platform::makeFolders(path) ? 0 : kErrPathNotFound;
}

TreeFileSystem* setTreeFileSystem(TreeFileSystem* replacement) {
  TreeFileSystem* old = g_fs;
  g_fs = replacement;
  return old;
}

void TreeSetRoot(QString& root) {
  if (root.size() > 1 && (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')))) root.chop(1);
  g_walk.prefixLength = root.size() + 1;
}

void TreeClearLists() {
  TreeState& t = state().tree;
  t.TreeFiles.clear();
  t.TreeFilesRel.clear();
  t.TreeDirs.clear();
  t.TreeDirsRel.clear();
  t.TreeDirFileCount.clear();
  t.TreeDirSubCount.clear();
}

void TreeScan(const QString& root, bool noSubfolders, bool doEventsOn) {
  runWalk(root, QString(), kScan, noSubfolders, doEventsOn, true);
}

void TreeKillFiles(const QString& root, bool noSubfolders, bool doEventsOn) {
  if (refuseProtected(root)) return;
  TreeState& t = state().tree;
  TreeScan(root, noSubfolders, doEventsOn);
  if (ErrNumber() == kErrTreeBusy) return;
  t.TreeFailedCount = 0;
  for (const QString& file : t.TreeFiles) {
    if (fs().removeFile(file) != 0) ++t.TreeFailedCount;
  }
  ClearErr();
}

void TreeDelete(const QString& root, bool noSubfolders, bool doEventsOn) {
  if (refuseProtected(root)) return;
  if (state().tree.walking) {
    SetErr(kErrTreeBusy);
    return;
  }
  state().tree.TreeCopiedCount = 0;
  state().tree.TreeFailedCount = 0;
  runWalk(root, QString(), kDelete, noSubfolders, doEventsOn, true);
}

void TreeCopy(const QString& source, const QString& destination, bool noSubfolders, bool doEventsOn) {
  if (state().tree.walking) {
    SetErr(kErrTreeBusy);
    return;
  }
  state().tree.TreeCopiedCount = 0;
  state().tree.TreeFailedCount = 0;
  runWalk(source, destination, kCopy, noSubfolders, doEventsOn, true);
}

void TreeCopyListed(const QString& source, const QString& destination, bool noSubfolders, bool doEventsOn) {
  if (state().tree.walking) {
    SetErr(kErrTreeBusy);
    return;
  }
  state().tree.TreeCopiedCount = 0;
  state().tree.TreeFailedCount = 0;
  runWalk(source, destination, kCopyListed, noSubfolders, doEventsOn, false);
}

void MakePath(const QString& path) {
  const QString native = platform::nativeSeparators(path);
  const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = native.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  for (const QString& part : parts) {
    const QString next = platform::joinPath(current, part);
    const QString existing = platform::resolveCase(next);
    if (!existing.isEmpty()) {
      if (!QFileInfo(existing).isDir()) {
        SetErr(kErrPathFileAccess);
        return;
      }
      current = existing;
      continue;
    }
    if (!QDir().mkdir(next)) {
      SetErr(kErrPathNotFound);
      return;
    }
    current = next;
  }
}

}  // namespace common
