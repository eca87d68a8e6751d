#pragma once
// Folder-tree scan, copy and delete. A FolderTree holds one walk's results
// (TreeFiles, TreeFilesRel, TreeDirs, TreeDirsRel, TreeDirFileCount,
// TreeDirSubCount, TreeCopiedCount, TreeFailedCount) and its TreeMask, set
// by the caller before a scan or copy. Each caller that may meet another
// walk (a handler run by a walk's yield, a wait of its own) keeps its own
// FolderTree; there is no program-wide one.
//
// Listings are in name order. Hidden entries (names beginning with ".") and
// special files are neither listed, copied nor deleted; symbolic links to
// folders are never walked (a delete removes the link itself). The same
// holds for a link standing at the root itself: a delete removes the link
// and walks nothing, kill_files does nothing; only a scan and a copy's
// source read through it. A copy never writes into a folder below its
// destination root that is, or lies below, a link (that folder fails; the
// destination root itself is the caller's). Within one
// folder the first failing file operation ends the work on that folder; the
// walk goes on with the next sibling. One FolderTree walks once at a time: a
// walk asked of it while it yields to the event loop does nothing and sets
// kErrTreeBusy.

#include <QString>

#include <set>
#include <vector>

#include "common/lists.h"

namespace common {

struct TreeEntry {
  enum Kind { kFile, kFolder, kFolderLink, kOther };
  QString name;
  Kind kind = kFile;
};

// The file operations of the walks; tests put failing ones in its place.
class TreeFileSystem {
 public:
  virtual ~TreeFileSystem() = default;
  // The existing spelling of a path (without regard to case), or "".
  virtual QString resolve(const QString& path);
  // All entries of a folder, hidden ones included, in name order.
  virtual std::vector<TreeEntry> list(const QString& folder);
  // Each returns 0 or a run-time error number.
  virtual int remove_file(const QString& path);
  virtual int remove_folder(const QString& path);  // an empty folder only
  virtual int copy_file(const QString& source, const QString& target);
  virtual int make_folders(const QString& path);
};

// Puts a file system in place (nullptr: the real one); returns the old one.
TreeFileSystem* set_tree_file_system(TreeFileSystem* fs);

class FolderTree {
 public:
  // Errors go to the tree's own error state.
  FolderTree();
  // Errors go to `errorState` (which must outlive the tree).
  explicit FolderTree(int* errorState);
  FolderTree(const FolderTree&) = delete;
  FolderTree& operator=(const FolderTree&) = delete;

  // Removes one final separator from the root and remembers its prefix length.
  void set_root(QString& root);
  void clear_lists();

  // Lists the tree's files that match TreeMask and all its sub-folders.
  void scan(const QString& root, bool noSubfolders, bool doEventsOn);
  // Scans, then deletes every listed file; folders stay. Refuses an empty
  // path, the file-system root, the home folder and the folders above it.
  void kill_files(const QString& root, bool noSubfolders, bool doEventsOn);
  // Deletes every file of the tree and removes each folder after its
  // contents, the root last. Refuses the same folders as kill_files; a link
  // at the root is removed whatever it points at.
  void delete_tree(const QString& root, bool noSubfolders, bool doEventsOn);
  // Deletes the tree as delete_tree does and makes the folder again. True
  // when a real folder (not a link) stands at the path afterwards; what the
  // delete could not remove (hidden entries, a file in use) stays in it.
  [[nodiscard]] bool renew(const QString& root, bool doEventsOn);
  // Copies every file matching TreeMask to the same place under the
  // destination, making every destination folder.
  void copy(const QString& source, const QString& destination, bool noSubfolders, bool doEventsOn);
  // Copies only the files whose full path stands in TreeFiles (without
  // regard to case); a destination folder is made only where such a file lies.
  void copy_listed(const QString& source, const QString& destination, bool noSubfolders, bool doEventsOn);

  bool walking() const { return walking_; }
  int error_number() const { return *err_; }
  void clear_error() { *err_ = 0; }

  QString TreeMask = QStringLiteral("*.*");
  StringList TreeFiles;
  StringList TreeFilesRel;
  StringList TreeDirs;
  StringList TreeDirsRel;
  LongList TreeDirFileCount;  // index 0: the root
  LongList TreeDirSubCount;
  int32_t TreeCopiedCount = 0;
  // File operations of the last delete or copy that failed (also those that
  // the walk passes over); 0 when everything went through.
  int32_t TreeFailedCount = 0;

 private:
  enum Mode { kScan = 0, kDelete = 1, kCopy = 2, kCopyListed = 3 };
  void run(const QString& root, const QString& destination, Mode mode, bool noSubfolders, bool doEventsOn,
           bool clearLists);
  void walk(const QString& folder, const QString& destination, Mode mode, int index);
  bool refuse_busy();
  bool refuse_protected(const QString& root);
  bool writable_destination(const QString& destination) const;
  void remove_root_link(const QString& link);
  void yield_if_asked();
  QString relative(const QString& path) const { return path.mid(prefixLength_); }

  int ownErr_ = 0;
  int* err_;
  bool walking_ = false;
  int prefixLength_ = 0;
  QString destinationRoot_;
  bool recurse_ = true;
  bool yield_ = false;
  std::set<QString> listed_;  // copy-listed mode: TreeFiles, lower-cased
};

// Creates every folder of the path, one component at a time; an existing
// folder is no error, any other failure ends it. 0 when the path stands,
// else the run-time error number.
[[nodiscard]] int MakePath(const QString& path);

}  // namespace common
