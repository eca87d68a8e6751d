#include "common/foldertree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/state.h"
#include "platform/files.h"
#include "platform/links.h"
#include "platform/names.h"
#include "platform/paths.h"

namespace common {

namespace {

TreeFileSystem& realFileSystem() {
  static TreeFileSystem fs;
  return fs;
}

TreeFileSystem* g_fs = nullptr;

TreeFileSystem& fs() { return g_fs != nullptr ? *g_fs : realFileSystem(); }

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

// ---- one tree --------------------------------------------------------------

FolderTree::FolderTree() : err_(&ownErr_) {}

FolderTree::FolderTree(int* errorState) : err_(errorState != nullptr ? errorState : &ownErr_) {}

void FolderTree::setRoot(QString& root) {
  if (root.size() > 1 && (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')))) root.chop(1);
  prefixLength_ = root.size() + 1;
}

void FolderTree::clearLists() {
  TreeFiles.clear();
  TreeFilesRel.clear();
  TreeDirs.clear();
  TreeDirsRel.clear();
  TreeDirFileCount.clear();
  TreeDirSubCount.clear();
}

// Lets the event loop run; what handlers leave in the error state (a
// refused second walk, say) does not reach this walk.
void FolderTree::yieldIfAsked() {
  if (!yield_) return;
  const int err = *err_;
  QCoreApplication::processEvents();
  *err_ = err;
}

void FolderTree::walk(const QString& folder, const QString& destination, Mode mode, int index) {
  *err_ = kNoError;
  const std::vector<TreeEntry> entries = fs().list(folder);

  std::vector<QString> files;
  for (const TreeEntry& e : entries) {
    if (e.name.startsWith(QLatin1Char('.'))) continue;
    const bool file = e.kind == TreeEntry::File || (mode == kDelete && e.kind == TreeEntry::FolderLink);
    if (!file) continue;
    if ((mode == kScan || mode == kCopy) && !platform::wildcardMatch(TreeMask, e.name)) continue;
    files.push_back(e.name);
  }
  TreeDirFileCount[index] = static_cast<int32_t>(files.size());

  std::vector<std::pair<QString, int>> subs;
  for (const TreeEntry& e : entries) {
    if (e.kind != TreeEntry::Folder || e.name.startsWith(QLatin1Char('.'))) continue;
    const QString path = platform::joinPath(folder, e.name);
    TreeDirs.append(path);
    TreeDirsRel.append(relative(path));
    TreeDirFileCount.append(0);
    TreeDirSubCount.append(0);
    subs.emplace_back(e.name, TreeDirs.upperBound());
    yieldIfAsked();
  }
  TreeDirSubCount[index] = static_cast<int32_t>(subs.size());

  std::vector<bool> marked(files.size(), mode != kCopyListed);
  bool anyMarked = false;
  if (mode == kCopyListed) {
    for (size_t i = 0; i < files.size(); ++i) {
      marked[i] = listed_.count(platform::joinPath(folder, files[i]).toLower()) != 0;
      anyMarked = anyMarked || marked[i];
    }
  }
  if (mode == kCopy || (mode == kCopyListed && anyMarked)) {
    if (!writableDestination(destination)) {
      *err_ = kErrPathFileAccess;
      ++TreeFailedCount;
      return;
    }
    fs().makeFolders(destination);
  }
  *err_ = kNoError;

  for (size_t i = 0; i < files.size(); ++i) {
    const QString path = platform::joinPath(folder, files[i]);
    if (mode == kScan) {
      TreeFiles.append(path);
      TreeFilesRel.append(relative(path));
    } else if (mode == kDelete) {
      const int err = fs().removeFile(path);
      if (err != 0) {
        *err_ = err;
        ++TreeFailedCount;
      }
    } else if (marked[i]) {
      const int err = fs().copyFile(path, platform::joinPath(destination, files[i]));
      if (err != 0) {
        ++TreeFailedCount;
        if (!(mode == kCopy && err == kErrPermissionDenied)) *err_ = err;
      }
      ++TreeCopiedCount;
    }
    yieldIfAsked();
    if (*err_ != 0) break;
  }
  if (*err_ != 0) return;

  if (recurse_) {
    for (const auto& [name, subIndex] : subs) {
      walk(platform::joinPath(folder, name), platform::joinPath(destination, name), mode, subIndex);
    }
  }
  if (mode == kDelete) fs().removeFolder(folder);
}

// A destination folder is written only when no folder on the way to it
// below the destination root is a link (the root is the caller's choice).
bool FolderTree::writableDestination(const QString& destination) const {
  return platform::noLinkBelow(destinationRoot_, destination);
}

void FolderTree::removeRootLink(const QString& link) {
  const int err = fs().removeFile(link);
  if (err == 0) return;
  *err_ = err;
  ++TreeFailedCount;
}

bool FolderTree::refuseBusy() {
  if (!walking_) return false;
  *err_ = kErrTreeBusy;
  return true;
}

bool FolderTree::refuseProtected(const QString& root) {
  if (!platform::isProtectedFolder(root)) return false;
  *err_ = kErrProtectedFolder;
  return true;
}

// Runs one walk over `root`; refuses while another walk of this tree runs.
void FolderTree::run(const QString& root, const QString& destination, Mode mode, bool noSubfolders,
                     bool doEventsOn, bool clear) {
  if (refuseBusy()) return;
  walking_ = true;
  recurse_ = !noSubfolders;
  yield_ = doEventsOn;
  QString r = platform::nativeSeparators(root);
  setRoot(r);
  if (clear) clearLists();
  if (mode == kCopyListed) {
    listed_.clear();
    for (const QString& f : TreeFiles) {
      if (!f.isEmpty()) listed_.insert(platform::nativeSeparators(f).toLower());
    }
  }
  const QString real = fs().resolve(r);
  if (mode == kDelete && !real.isEmpty() && platform::isLink(real)) {
    removeRootLink(real);
  } else if (!real.isEmpty() && QFileInfo(real).isDir()) {
    prefixLength_ = real.size() + (real.endsWith(QLatin1Char('/')) ? 0 : 1);
    destinationRoot_ = platform::withoutTrailingSeparator(platform::nativeSeparators(destination));
    walk(real, destinationRoot_, mode, 0);
  }
  walking_ = false;
}

void FolderTree::scan(const QString& root, bool noSubfolders, bool doEventsOn) {
  run(root, QString(), kScan, noSubfolders, doEventsOn, true);
}

void FolderTree::killFiles(const QString& root, bool noSubfolders, bool doEventsOn) {
  if (refuseProtected(root) || platform::isLink(fs().resolve(root))) return;
  scan(root, noSubfolders, doEventsOn);
  if (*err_ == kErrTreeBusy) return;
  TreeFailedCount = 0;
  for (const QString& file : TreeFiles) {
    if (fs().removeFile(file) != 0) ++TreeFailedCount;
  }
  *err_ = kNoError;
}

void FolderTree::deleteTree(const QString& root, bool noSubfolders, bool doEventsOn) {
  // A link at the root is removed whatever it points at; only a folder
  // that would be walked must not be a protected one.
  const bool rootLink = !root.isEmpty() && platform::isLink(fs().resolve(root));
  if ((!rootLink && refuseProtected(root)) || refuseBusy()) return;
  TreeCopiedCount = 0;
  TreeFailedCount = 0;
  run(root, QString(), kDelete, noSubfolders, doEventsOn, true);
}

bool FolderTree::renew(const QString& root, bool doEventsOn) {
  if (root.isEmpty()) return false;
  deleteTree(root, false, doEventsOn);
  if (*err_ == kErrTreeBusy || *err_ == kErrProtectedFolder) return false;
  *err_ = kNoError;
  const QString folder = platform::resolveForWrite(platform::withoutTrailingSeparator(platform::nativeSeparators(root)));
  if (!platform::isLink(folder) && !QFileInfo::exists(folder) && fs().makeFolders(folder) != 0) return false;
  return platform::isRealFolder(folder);
}

void FolderTree::copy(const QString& source, const QString& destination, bool noSubfolders, bool doEventsOn) {
  if (refuseBusy()) return;
  TreeCopiedCount = 0;
  TreeFailedCount = 0;
  run(source, destination, kCopy, noSubfolders, doEventsOn, true);
}

void FolderTree::copyListed(const QString& source, const QString& destination, bool noSubfolders,
                            bool doEventsOn) {
  if (refuseBusy()) return;
  TreeCopiedCount = 0;
  TreeFailedCount = 0;
  run(source, destination, kCopyListed, noSubfolders, doEventsOn, false);
}

int MakePath(const QString& path) {
  const QString native = platform::nativeSeparators(path);
  const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = native.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  for (const QString& part : parts) {
    const QString next = platform::joinPath(current, part);
    const QString existing = platform::resolveCase(next);
    if (!existing.isEmpty()) {
      if (!QFileInfo(existing).isDir()) return kErrPathFileAccess;
      current = existing;
      continue;
    }
    if (!QDir().mkdir(next)) return kErrPathNotFound;
    current = next;
  }
  return kNoError;
}

}  // namespace common
