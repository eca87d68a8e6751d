#pragma once
// Folder-tree scan, copy and delete. Results go to the program-wide lists of
// state().tree (TreeFiles, TreeFilesRel, TreeDirs, TreeDirsRel,
// TreeDirFileCount, TreeDirSubCount, TreeCopiedCount); TreeMask is set by the
// caller before a scan or copy.
//
// Listings are in name order. Hidden entries (names beginning with ".") and
// special files are neither listed, copied nor deleted; symbolic links to
// folders are never walked (a delete removes the link itself). Within one
// folder the first failing file operation ends the work on that folder; the
// walk goes on with the next sibling. Only one walk runs at a time: a walk
// asked for while one yields to the event loop does nothing and sets
// kErrTreeBusy.

#include <QString>

#include <vector>

namespace common {

struct TreeEntry {
  enum Kind { File, Folder, FolderLink, Other };
  QString name;
  Kind kind = File;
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
  virtual int removeFile(const QString& path);
  virtual int removeFolder(const QString& path);  // an empty folder only
  virtual int copyFile(const QString& source, const QString& target);
  virtual int makeFolders(const QString& path);
};

// Puts a file system in place (nullptr: the real one); returns the old one.
TreeFileSystem* setTreeFileSystem(TreeFileSystem* fs);

// Removes one final separator from the root and remembers its prefix length.
void TreeSetRoot(QString& root);
void TreeClearLists();

// Lists the tree's files that match TreeMask and all its sub-folders.
void TreeScan(const QString& root, bool noSubfolders, bool doEventsOn);
// Scans, then deletes every listed file; folders stay. Refuses an empty
// path, the file-system root, the home folder and the folders above it.
void TreeKillFiles(const QString& root, bool noSubfolders, bool doEventsOn);
// Deletes every file of the tree and removes each folder after its contents,
// the root last. Refuses the same folders as TreeKillFiles.
void TreeDelete(const QString& root, bool noSubfolders, bool doEventsOn);
// Copies every file matching TreeMask to the same place under the
// destination, making every destination folder.
void TreeCopy(const QString& source, const QString& destination, bool noSubfolders, bool doEventsOn);
// Copies only the files whose full path stands in TreeFiles (without regard
// to case); a destination folder is made only where such a file lies.
void TreeCopyListed(const QString& source, const QString& destination, bool noSubfolders, bool doEventsOn);

// Creates every folder of the path, one component at a time; an existing
// folder is no error, any other failure ends it (left in the error state).
void MakePath(const QString& path);

}  // namespace common
