/*
 * Walks a folder tree to list, copy or delete it, with disk access for listing, copying and
 * removing going through a replaceable TreeFileSystem. The public methods check for a running
 * walk, reset the counters and call run(), which resolves the root and starts the recursive
 * walk(). Results are left in the Tree lists and counters and in the error state, which may belong
 * to the caller. copy_listed() takes its selection from TreeFiles, so that list must be filled
 * before the call.
 */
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

TreeFileSystem& real_file_system() {
  static TreeFileSystem fs;
  return fs;
}

// Null means the real file system. The pointer is only borrowed, so a replacement must stay alive
// until it is exchanged again.
TreeFileSystem* g_fs = nullptr;

TreeFileSystem& fs() { return g_fs != nullptr ? *g_fs : real_file_system(); }

}  // namespace

QString TreeFileSystem::resolve(const QString& path) { return platform::resolve_case(path); }

std::vector<TreeEntry> TreeFileSystem::list(const QString& folder) {
  std::vector<TreeEntry> out;
  const QFileInfoList infos =
      QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
  for (const QFileInfo& info : infos) {
    TreeEntry e;
    e.name = info.fileName();
    // Links are tested first because isDir() and isFile() follow them. A link to a folder gets its
    // own kind and is never descended into; any other link, a dangling one included, counts as a
    // file.
    if (info.isSymLink()) {
      e.kind = info.isDir() ? TreeEntry::kFolderLink : TreeEntry::kFile;
    } else if (info.isDir()) {
      e.kind = TreeEntry::kFolder;
    } else if (info.isFile()) {
      e.kind = TreeEntry::kFile;
    } else {
      e.kind = TreeEntry::kOther;
    }
    out.push_back(e);
  }
  std::sort(out.begin(), out.end(),
            [](const TreeEntry& a, const TreeEntry& b) { return platform::name_less(a.name, b.name); });
  return out;
}

int TreeFileSystem::remove_file(const QString& path) {
  if (QFile::remove(path)) return 0;
  // exists() follows links and is false for a dangling one, so the link test is needed to report
  // that the entry is still there.
  return QFileInfo(path).isSymLink() || QFileInfo::exists(path) ? kErrPermissionDenied : kErrFileNotFound;
}

int TreeFileSystem::remove_folder(const QString& path) { return QDir().rmdir(path) ? 0 : kErrPathFileAccess; }

int TreeFileSystem::copy_file(const QString& source, const QString& target) {
  return platform::copy_file_replacing(source, platform::resolve_for_write(target));
}

int TreeFileSystem::make_folders(const QString& path) { return platform::make_folders(path) ? 0 : kErrPathNotFound; }

// Returns the replacement that was set before, or null, so that the caller can put it back.
TreeFileSystem* set_tree_file_system(TreeFileSystem* replacement) {
  TreeFileSystem* old = g_fs;
  g_fs = replacement;
  return old;
}

// ---- one tree --------------------------------------------------------------

FolderTree::FolderTree() : err_(&ownErr_) {}

FolderTree::FolderTree(int* errorState) : err_(errorState != nullptr ? errorState : &ownErr_) {}

// Cuts one trailing separator from the caller's string but leaves a lone "/" whole. The prefix
// length includes the separator: "/a/b/" becomes "/a/b" with prefix length 5.
void FolderTree::set_root(QString& root) {
  if (root.size() > 1 && (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')))) root.chop(1);
  prefixLength_ = root.size() + 1;
}

void FolderTree::clear_lists() {
  TreeFiles.clear();
  TreeFilesRel.clear();
  TreeDirs.clear();
  TreeDirsRel.clear();
  TreeDirFileCount.clear();
  TreeDirSubCount.clear();
}

// Lets the event loop run; what handlers leave in the error state (a
// refused second walk, say) does not reach this walk.
void FolderTree::yield_if_asked() {
  if (!yield_) return;
  const int err = *err_;
  QCoreApplication::processEvents();
  *err_ = err;
}

// Handles one folder: collects its files and subfolders, acts on the files, then descends. `index`
// is the folder's place in the count lists, 0 for the root. The error state is reset on entry, so
// a failure ends the folder it happened in and what lies below it, while its siblings are still
// walked; TreeFailedCount keeps the tally.
void FolderTree::walk(const QString& folder, const QString& destination, Mode mode, int index) {
  *err_ = kNoError;
  const std::vector<TreeEntry> entries = fs().list(folder);

  std::vector<QString> files;
  for (const TreeEntry& e : entries) {
    if (e.name.startsWith(QLatin1Char('.'))) continue;
    // A delete removes a link to a folder like a file, so the folder it points at is not touched.
    // The other modes pass such links over.
    const bool file = e.kind == TreeEntry::kFile || (mode == kDelete && e.kind == TreeEntry::kFolderLink);
    if (!file) continue;
    // The mask limits scan and copy only; a delete takes files whatever the mask, and a listed
    // copy goes by its list.
    if ((mode == kScan || mode == kCopy) && !platform::wildcard_match(TreeMask, e.name)) continue;
    files.push_back(e.name);
  }
  TreeDirFileCount[index] = static_cast<int32_t>(files.size());

  // All subfolders are recorded before the first is entered, so siblings stand together: with a
  // and b in the root and c in a, the order is a, b, c. They are recorded even when the walk does
  // not descend.
  std::vector<std::pair<QString, int>> subs;
  for (const TreeEntry& e : entries) {
    if (e.kind != TreeEntry::kFolder || e.name.startsWith(QLatin1Char('.'))) continue;
    const QString path = platform::join_path(folder, e.name);
    TreeDirs.append(path);
    TreeDirsRel.append(relative(path));
    TreeDirFileCount.append(0);
    TreeDirSubCount.append(0);
    subs.emplace_back(e.name, TreeDirs.upper_bound());
    yield_if_asked();
  }
  TreeDirSubCount[index] = static_cast<int32_t>(subs.size());

  std::vector<bool> marked(files.size(), mode != kCopyListed);
  bool anyMarked = false;
  if (mode == kCopyListed) {
    for (size_t i = 0; i < files.size(); ++i) {
      marked[i] = listed_.count(platform::join_path(folder, files[i]).toLower()) != 0;
      anyMarked = anyMarked || marked[i];
    }
  }
  // A plain copy makes the destination folder even when no file matches; a listed copy makes it
  // only when a file of this folder is listed.
  if (mode == kCopy || (mode == kCopyListed && anyMarked)) {
    if (!writable_destination(destination)) {
      *err_ = kErrPathFileAccess;
      ++TreeFailedCount;
      return;
    }
    fs().make_folders(destination);
  }
  *err_ = kNoError;

  for (size_t i = 0; i < files.size(); ++i) {
    const QString path = platform::join_path(folder, files[i]);
    if (mode == kScan) {
      TreeFiles.append(path);
      TreeFilesRel.append(relative(path));
    } else if (mode == kDelete) {
      const int err = fs().remove_file(path);
      if (err != 0) {
        *err_ = err;
        ++TreeFailedCount;
      }
    } else if (marked[i]) {
      const int err = fs().copy_file(path, platform::join_path(destination, files[i]));
      if (err != 0) {
        ++TreeFailedCount;
        // A plain copy counts a refused file and goes on with the next one. Any other error, or
        // any error of a listed copy, ends this folder.
        if (!(mode == kCopy && err == kErrPermissionDenied)) *err_ = err;
      }
      ++TreeCopiedCount;
    }
    yield_if_asked();
    if (*err_ != 0) break;
  }
  if (*err_ != 0) return;

  if (recurse_) {
    for (const auto& [name, subIndex] : subs) {
      walk(platform::join_path(folder, name), platform::join_path(destination, name), mode, subIndex);
    }
  }
  // Comes after the subfolders because rmdir takes only an empty folder. When something is left
  // inside, the folder stays, and this is not recorded as an error.
  if (mode == kDelete) fs().remove_folder(folder);
}

// A destination folder is written only when no folder on the way to it
// below the destination root is a link (the root is the caller's choice).
bool FolderTree::writable_destination(const QString& destination) const {
  return platform::no_link_below(destinationRoot_, destination);
}

void FolderTree::remove_root_link(const QString& link) {
  const int err = fs().remove_file(link);
  if (err == 0) return;
  *err_ = err;
  ++TreeFailedCount;
}

bool FolderTree::refuse_busy() {
  // Events handled in yield_if_asked() may call this same tree again; a second walk would
  // overwrite the lists and settings of the first.
  if (!walking_) return false;
  *err_ = kErrTreeBusy;
  return true;
}

bool FolderTree::refuse_protected(const QString& root) {
  if (!platform::is_protected_folder(root)) return false;
  *err_ = kErrProtectedFolder;
  return true;
}

// Runs one walk over `root`; refuses while another walk of this tree runs.
void FolderTree::run(const QString& root, const QString& destination, Mode mode, bool noSubfolders, bool doEventsOn,
                     bool clear) {
  if (refuse_busy()) return;
  walking_ = true;
  recurse_ = !noSubfolders;
  yield_ = doEventsOn;
  QString r = platform::native_separators(root);
  set_root(r);
  if (clear) clear_lists();
  // Paths are put in lower case here and again in walk(), so letter case does not matter in the
  // comparison.
  if (mode == kCopyListed) {
    listed_.clear();
    for (const QString& f : TreeFiles) {
      if (!f.isEmpty()) listed_.insert(platform::native_separators(f).toLower());
    }
  }
  const QString real = fs().resolve(r);
  if (mode == kDelete && !real.isEmpty() && platform::is_link(real)) {
    remove_root_link(real);
  } else if (!real.isEmpty() && QFileInfo(real).isDir()) {
    // Measured again because the resolved root may differ in length from the one given. A root of
    // "/" already ends in the separator: its prefix length is 1, while "/data" has 6.
    prefixLength_ = real.size() + (real.endsWith(QLatin1Char('/')) ? 0 : 1);
    destinationRoot_ = platform::without_trailing_separator(platform::native_separators(destination));
    walk(real, destinationRoot_, mode, 0);
  }
  walking_ = false;
}

void FolderTree::scan(const QString& root, bool noSubfolders, bool doEventsOn) {
  run(root, QString(), kScan, noSubfolders, doEventsOn, true);
}

void FolderTree::kill_files(const QString& root, bool noSubfolders, bool doEventsOn) {
  if (refuse_protected(root) || platform::is_link(fs().resolve(root))) return;
  scan(root, noSubfolders, doEventsOn);
  // After a refused scan TreeFiles still belongs to the running walk, and its files must not be
  // removed.
  if (*err_ == kErrTreeBusy) return;
  TreeFailedCount = 0;
  for (const QString& file : TreeFiles) {
    // Failures are only counted; the error state ends as kNoError. Folders are left standing.
    if (fs().remove_file(file) != 0) ++TreeFailedCount;
  }
  *err_ = kNoError;
}

void FolderTree::delete_tree(const QString& root, bool noSubfolders, bool doEventsOn) {
  // A link at the root is removed whatever it points at; only a folder
  // that would be walked must not be a protected one.
  const bool rootLink = !root.isEmpty() && platform::is_link(fs().resolve(root));
  // Refused before the counters are reset, since they belong to the walk that is still running.
  // run() tests again, but that would be too late for them.
  if ((!rootLink && refuse_protected(root)) || refuse_busy()) return;
  TreeCopiedCount = 0;
  TreeFailedCount = 0;
  run(root, QString(), kDelete, noSubfolders, doEventsOn, true);
}

bool FolderTree::renew(const QString& root, bool doEventsOn) {
  if (root.isEmpty()) return false;
  delete_tree(root, false, doEventsOn);
  // Only these two errors stop the renewal. Others are dropped, and the result depends on whether
  // a real folder stands there at the end.
  if (*err_ == kErrTreeBusy || *err_ == kErrProtectedFolder) return false;
  *err_ = kNoError;
  const QString folder =
      platform::resolve_for_write(platform::without_trailing_separator(platform::native_separators(root)));
  if (!platform::is_link(folder) && !QFileInfo::exists(folder) && fs().make_folders(folder) != 0) return false;
  return platform::is_real_folder(folder);
}

void FolderTree::copy(const QString& source, const QString& destination, bool noSubfolders, bool doEventsOn) {
  if (refuse_busy()) return;
  TreeCopiedCount = 0;
  TreeFailedCount = 0;
  run(source, destination, kCopy, noSubfolders, doEventsOn, true);
}

void FolderTree::copy_listed(const QString& source, const QString& destination, bool noSubfolders, bool doEventsOn) {
  if (refuse_busy()) return;
  TreeCopiedCount = 0;
  TreeFailedCount = 0;
  // The lists are not cleared, because run() reads the selection from TreeFiles.
  run(source, destination, kCopyListed, noSubfolders, doEventsOn, false);
}

// Makes the missing folders of a path from the top down and uses the spelling of those that exist.
// A part that exists but is no folder gives kErrPathFileAccess. After a failure the folders
// already made stay; an empty path succeeds without doing anything.
int MakePath(const QString& path) {
  const QString native = platform::native_separators(path);
  const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = native.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  for (const QString& part : parts) {
    const QString next = platform::join_path(current, part);
    const QString existing = platform::resolve_case(next);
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
