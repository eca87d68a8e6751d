/*
 * Runs common::FolderTree against real folders in a temporary directory: scanning, copying,
 * deleting, emptying and renewing, with links, hidden entries, protected folders and running
 * events. The fixture builds the same small tree before each test and offers short names for the
 * calls on its own FolderTree. Failures that a real disk would not give on demand come from
 * FailingFileSystem, which a test installs with set_tree_file_system() and TearDown takes out
 * again.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "common/foldertree.h"
#include "common/state.h"
#include "common/strings.h"
#include "tests/support/test_support.h"

// The fixture is named FolderTree as well: the names are taken one by one.
using common::kErrPathFileAccess;
using common::kErrPermissionDenied;
using common::kErrProtectedFolder;
using common::kErrTreeBusy;
using common::set_tree_file_system;
using common::StringList;
using common::TreeFileSystem;

namespace {

// Iteration starts at entry 1 of the StringList, the first one used, so position 0 of the result
// is entry 1 of the list.
QStringList toList(const StringList& list) {
  QStringList out;
  for (const QString& s : list) out << s;
  return out;
}

// Fails every operation on a path that ends with one of the given names.
class FailingFileSystem : public TreeFileSystem {
 public:
  QStringList failing;
  // Also makes the removal of folders fail, which the names in failing do not.
  bool failAll = false;
  // The number matters to a copy: with kErrPermissionDenied it passes over the file and goes on,
  // with kErrPathFileAccess it gives up the rest of that folder.
  int errorNumber = kErrPathFileAccess;
  int remove_file(const QString& path) override {
    return fails_on(path) ? errorNumber : TreeFileSystem::remove_file(path);
  }
  int remove_folder(const QString& path) override {
    return failAll ? errorNumber : TreeFileSystem::remove_folder(path);
  }
  int copy_file(const QString& source, const QString& target) override {
    // The source path decides, so a test names the file to be copied, not its target.
    return fails_on(source) ? errorNumber : TreeFileSystem::copy_file(source, target);
  }

 private:
  bool fails_on(const QString& path) const {
    if (failAll) return true;
    for (const QString& f : failing) {
      // The added slash makes whole path parts match: "sub1/c.png" fits "/x/root/sub1/c.png" but
      // not "/x/root/mysub1/c.png".
      if (path.endsWith('/' + f)) return true;
    }
    return false;
  }
};

}  // namespace

// Keeps one tree_ for a whole test, so its mask, lists and error number carry over from one call
// to the next unless the test or the call resets them. base ends with a slash and root does not,
// which the path building in the tests relies on.
class FolderTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    base = dir.path() + "/";
    root = base + "root";
    // Five visible files and three hidden ones. The expected counts and lists of the tests below
    // rest on this set, so an added file changes many of them.
    for (const char* f :
         {"a.png", "b.ini", "sub1/c.png", "sub1/deep/d.png", "sub2/e.ini", ".git/config", ".dotfile", "sub2/.hidden"}) {
      make(root + "/" + f);
    }
    // Holds no file at all, to show what happens to folders that a file would never cause to be
    // made.
    QDir().mkpath(root + "/empty");
  }
  // The installed file system is a local object of the test body and is gone by now, so the
  // pointer to it must not stay behind for the next test.
  void TearDown() override { set_tree_file_system(nullptr); }

  // The tree of the test's walks, with its routines by their older names.
  common::FolderTree& tree() { return tree_; }
  void TreeScan(const QString& r, bool noSubfolders, bool doEventsOn) { tree_.scan(r, noSubfolders, doEventsOn); }
  void TreeKillFiles(const QString& r, bool noSubfolders, bool doEventsOn) {
    tree_.kill_files(r, noSubfolders, doEventsOn);
  }
  void TreeDelete(const QString& r, bool noSubfolders, bool doEventsOn) {
    tree_.delete_tree(r, noSubfolders, doEventsOn);
  }
  void TreeCopy(const QString& from, const QString& to, bool noSubfolders, bool doEventsOn) {
    tree_.copy(from, to, noSubfolders, doEventsOn);
  }
  void TreeCopyListed(const QString& from, const QString& to, bool noSubfolders, bool doEventsOn) {
    tree_.copy_listed(from, to, noSubfolders, doEventsOn);
  }
  int ErrNumber() const { return tree_.error_number(); }
  void ClearErr() { tree_.clear_error(); }

  // The content is the file's own path, so no two files made at different paths are alike and a
  // comparison shows which one was copied. The ASSERT leaves only this function; the calling test
  // runs on.
  static void make(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(testsupport::write_file(path, path.toUtf8()));
  }
  QTemporaryDir dir;
  QString base;
  QString root;
  common::FolderTree tree_;
};

// Files come out depth first: all of sub1, with sub1/deep, before sub2. Folders are listed
// differently, the sub-folders of one folder together before those further down, so sub1/deep
// follows sub2. Hidden files and folders appear in neither list.
TEST_F(FolderTree, ScanListsFilesBeforeSubfoldersInNameOrder) {
  TreeScan(root + "/", false, false);
  const common::FolderTree& t = tree();
  EXPECT_EQ(toList(t.TreeFilesRel), QStringList({"a.png", "b.ini", "sub1/c.png", "sub1/deep/d.png", "sub2/e.ini"}));
  EXPECT_EQ(t.TreeFiles[1], root + "/a.png");
  EXPECT_EQ(toList(t.TreeDirsRel), QStringList({"empty", "sub1", "sub2", "sub1/deep"}));
  EXPECT_EQ(t.TreeDirs[1], root + "/empty");
  // Index 0 is the root; then the folders in TreeDirs order.
  EXPECT_EQ(t.TreeDirFileCount[0], 2);
  // Direct children only: sub1/deep counts for sub1, not for the root.
  EXPECT_EQ(t.TreeDirSubCount[0], 3);
  EXPECT_EQ(t.TreeDirFileCount[1], 0);  // empty
  EXPECT_EQ(t.TreeDirSubCount[1], 0);
  EXPECT_EQ(t.TreeDirFileCount[2], 1);  // sub1
  EXPECT_EQ(t.TreeDirSubCount[2], 1);
}

TEST_F(FolderTree, ScanWithMaskAndWithoutSubfolders) {
  // In capitals on purpose: the mask is matched without regard to case.
  tree().TreeMask = QStringLiteral("*.PNG");
  TreeScan(root, false, false);
  EXPECT_EQ(toList(tree().TreeFilesRel), QStringList({"a.png", "sub1/c.png", "sub1/deep/d.png"}));
  TreeScan(root, true, false);
  EXPECT_EQ(toList(tree().TreeFilesRel), QStringList({"a.png"}));
  // The mask applies to files only, and without sub-folders the direct ones are still listed, just
  // not entered.
  EXPECT_EQ(toList(tree().TreeDirsRel), QStringList({"empty", "sub1", "sub2"}));
  TreeScan(base + "missing", false, false);
  // A missing root gives empty lists; the entries of the scan before must not remain.
  EXPECT_EQ(tree().TreeFiles.upper_bound(), 0);
  EXPECT_EQ(tree().TreeDirs.upper_bound(), 0);
}

TEST_F(FolderTree, CopyMakesEveryFolderAndKeepsTimes) {
  // A time far in the past cannot be mistaken for the time of the copying, and whole seconds do
  // not depend on how finely the file system stores times.
  const QDateTime when(QDate(2019, 5, 4), QTime(3, 2, 1));
  {
    QFile f(root + "/a.png");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  }
  tree().TreeMask = QStringLiteral("*.png");
  TreeCopy(root, base + "copy/", false, false);
  EXPECT_EQ(tree().TreeCopiedCount, 3);
  EXPECT_EQ(tree().TreeFailedCount, 0);
  EXPECT_EQ(testsupport::entries(base + "copy"), QStringList({"a.png", "empty", "sub1", "sub2"}));
  // sub2 has no *.png file, yet the folder is made: the mask does not hold folders back.
  EXPECT_EQ(testsupport::entries(base + "copy/sub2"), QStringList());
  EXPECT_EQ(testsupport::read_file(base + "copy/sub1/deep/d.png"), testsupport::read_file(root + "/sub1/deep/d.png"));
  EXPECT_EQ(QFileInfo(base + "copy/a.png").lastModified(), when);
}

TEST_F(FolderTree, CopyReplacesAndSkipsPermissionFailuresOnly) {
  // An older target whose content differs from that of the source, since make() writes the path;
  // equal contents afterwards prove that it was replaced.
  make(base + "copy/b.ini");
  FailingFileSystem fs;
  set_tree_file_system(&fs);
  fs.failing = QStringList{"a.png"};
  fs.errorNumber = kErrPermissionDenied;
  TreeCopy(root, base + "copy", false, false);
  EXPECT_EQ(testsupport::read_file(base + "copy/b.ini"), testsupport::read_file(root + "/b.ini"));
  EXPECT_TRUE(QFileInfo::exists(base + "copy/sub2/e.ini"));
  EXPECT_EQ(tree().TreeCopiedCount, 5);
  EXPECT_EQ(tree().TreeFailedCount, 1);

  // Any other failure ends the work on that folder: later files and its
  // sub-folders stay behind; sibling folders are copied.
  fs.failing = QStringList{"sub1/c.png"};
  fs.errorNumber = kErrPathFileAccess;
  TreeCopy(root, base + "copy2", false, false);
  EXPECT_TRUE(QFileInfo::exists(base + "copy2/b.ini"));
  // c.png failed in sub1 before its sub-folders were reached, so deep was never made.
  EXPECT_FALSE(QFileInfo::exists(base + "copy2/sub1/deep"));
  EXPECT_TRUE(QFileInfo::exists(base + "copy2/sub2/e.ini"));
  // The earlier copy also ended with one failure, so the value 1 shows that each copy starts its
  // count anew.
  EXPECT_EQ(tree().TreeFailedCount, 1);
}

// The list decides what is copied, not the folder's content. After the scan the entries are 1
// a.png, 2 b.ini, 3 sub1/c.png, 4 sub1/deep/d.png and 5 sub2/e.ini. Emptying an entry takes the
// file out without moving the others, so the later indexes stay right.
TEST_F(FolderTree, CopyListedCopiesOnlyListedFiles) {
  TreeScan(root, false, false);
  StringList& files = tree().TreeFiles;
  files[1] = QString();           // leave a.png out
  files[3] = files[3].toUpper();  // sub1/c.png, compared without regard to case
  files[5] = QString();           // sub2/e.ini
  files[4] = QString();           // sub1/deep/d.png
  make(root + "/sub1/deep/more.png");
  // Made after the scan, so it gets into the copy only by being added to the list.
  AddString(files, root + "/sub1/deep/more.png");
  TreeCopyListed(root, base + "out", false, false);
  EXPECT_EQ(tree().TreeCopiedCount, 3);
  // Neither empty nor sub2 is made: in this mode a folder appears only for a listed file in it or
  // below it.
  EXPECT_EQ(testsupport::entries(base + "out"), QStringList({"b.ini", "sub1"}));
  EXPECT_EQ(testsupport::entries(base + "out/sub1"), QStringList({"c.png", "deep"}));
  EXPECT_EQ(testsupport::entries(base + "out/sub1/deep"), QStringList({"more.png"}));
}

TEST_F(FolderTree, DeleteRemovesTheTreeButNotHiddenEntries) {
  make(base + "outside/keep.txt");
  // sub1 can go only if the link in it goes as well. The link itself is removed, and the file in
  // the folder it points at must survive.
  ASSERT_TRUE(QFile::link(base + "outside", root + "/sub1/linked"));
  TreeDelete(root, false, false);
  // .git and .dotfile keep the root; sub2 keeps its hidden file.
  EXPECT_EQ(testsupport::entries(root), QStringList({".dotfile", ".git", "sub2"}));
  EXPECT_EQ(testsupport::entries(root + "/sub2"), QStringList({".hidden"}));
  EXPECT_TRUE(QFileInfo::exists(base + "outside/keep.txt"));

  QDir().mkpath(base + "plain/a/b");
  make(base + "plain/a/b/x.txt");
  // Without hidden entries the root goes too, and a final separator in the path makes no
  // difference.
  TreeDelete(base + "plain/", false, false);
  EXPECT_FALSE(QFileInfo::exists(base + "plain"));
}

// A link standing where the root should be is never walked: a delete and
// a renew remove the link (whatever it points at: a folder outside, nothing,
// the file-system root), kill_files leaves it; the folder it points at keeps
// every file and sub-folder.
TEST_F(FolderTree, ALinkAtTheRootIsRemovedNeverWalked) {
  make(base + "outside/keep.txt");
  make(base + "outside/sub/deep.txt");
  // Lists both levels together, so a loss in the sub-folder shows up as well as one directly in
  // outside.
  const auto outside = [this] {
    return testsupport::entries(base + "outside") + testsupport::entries(base + "outside/sub");
  };
  const QStringList before = outside();
  // Each step gets the path of the link and returns whether the call reported success; delete and
  // kill files return nothing, so their steps give true. The last case has to be a renew, because
  // the checks after the loop look at the folder it leaves.
  const struct {
    const char* name;
    QString target;
    std::function<bool(const QString&)> step;
    bool linkStays;
  } cases[] = {
      {"delete", base + "outside",
       [this](const QString& r) {
         TreeDelete(r, false, false);
         return true;
       },
       false},
      {"delete, final separator", base + "outside",
       [this](const QString& r) {
         TreeDelete(r + "/", false, false);
         return true;
       },
       false},
      {"delete, no target", base + "gone",
       [this](const QString& r) {
         TreeDelete(r, false, false);
         return true;
       },
       false},
      {"delete, link to /", QStringLiteral("/"),
       [this](const QString& r) {
         TreeDelete(r, false, false);
         return true;
       },
       false},
      {"kill files", base + "outside",
       [this](const QString& r) {
         TreeKillFiles(r, false, false);
         return true;
       },
       true},
      {"renew", base + "outside", [](const QString& r) { return common::FolderTree().renew(r, false); }, false},
      {"renew, no target", base + "gone", [](const QString& r) { return common::FolderTree().renew(r + "/", false); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString link = base + "work";
    // Clears what the previous case left at this place. The link must go first:
    // removeRecursively() on a path that is a link would empty the folder behind it.
    QFile::remove(link);
    QDir(link).removeRecursively();
    ASSERT_TRUE(QFile::link(c.target, link));
    ClearErr();
    EXPECT_TRUE(c.step(link));
    // isSymLink() is true for a link without a target too, so this also works for the cases that
    // point at "gone".
    EXPECT_EQ(QFileInfo(link).isSymLink(), c.linkStays);
    EXPECT_EQ(outside(), before);
    // A renew that made its folder through the dangling link would have created it here.
    EXPECT_FALSE(QFileInfo::exists(base + "gone"));
  }
  // A renew leaves a real, empty folder in the link's place.
  EXPECT_TRUE(QFileInfo(base + "work").isDir());
  // isDir() follows links, so only this check tells a real folder from a link to one.
  EXPECT_FALSE(QFileInfo(base + "work").isSymLink());
  EXPECT_EQ(testsupport::entries(base + "work"), QStringList());
}

TEST_F(FolderTree, RenewEmptiesAFolderAndSaysWhenNoRealFolderStandsThere) {
  // Success means that a real folder stands there afterwards, not that it is empty: the hidden
  // entries remain and the result is still true.
  EXPECT_TRUE(common::FolderTree().renew(root, false));
  EXPECT_EQ(testsupport::entries(root), QStringList({".dotfile", ".git", "sub2"}));  // hidden entries stay
  // Nothing exists here yet; the missing parent folder is made along with the last one.
  EXPECT_TRUE(common::FolderTree().renew(base + "new/deeper/", false));
  EXPECT_TRUE(QFileInfo(base + "new/deeper").isDir());

  make(base + "afile");
  // A plain file in the folder's place is not replaced.
  EXPECT_FALSE(common::FolderTree().renew(base + "afile", false));
  EXPECT_FALSE(common::FolderTree().renew(QString(), false));
  // A link that cannot be removed: the renew says so.
  make(base + "outside/keep.txt");
  ASSERT_TRUE(QFile::link(base + "outside", base + "stuck"));
  FailingFileSystem fs;
  // Matches the path of the link, whose removal goes through remove_file() although it points at a
  // folder.
  fs.failing = QStringList{"stuck"};
  set_tree_file_system(&fs);
  EXPECT_FALSE(common::FolderTree().renew(base + "stuck", false));
  EXPECT_TRUE(QFileInfo::exists(base + "outside/keep.txt"));
}

// A copy writes into no folder below its destination root that is a link
// or lies below one: a sub-folder of it, or a folder the copy-listed mode
// makes below a link.
TEST_F(FolderTree, ACopyNeverWritesThroughALink) {
  QDir().mkpath(base + "outside");
  // The first case meets the link as a sub-folder of the destination. In the second, the listed
  // file sub1/deep/d.png would need the folder deep made below the link.
  const struct {
    const char* name;
    const char* link;  // below base
    const char* destination;
    bool listed;
  } cases[] = {
      {"sub-folder", "dest2/sub1", "dest2", false},
      {"listed below a link", "dest3/sub1", "dest3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The destination folder has to exist before the copy so that the link can be placed in it.
    QDir().mkpath(QFileInfo(base + c.link).path());
    ASSERT_TRUE(QFile::link(base + "outside", base + c.link));
    // A new tree for each case, so the list and the failure count hold nothing from the case
    // before.
    common::FolderTree t;
    if (c.listed) {
      t.TreeFiles.append(root + "/sub1/deep/d.png");
      t.copy_listed(root, base + c.destination, false, false);
    } else {
      t.copy(root, base + c.destination, false, false);
    }
    EXPECT_EQ(testsupport::entries(base + "outside"), QStringList());
    // The refusal is not silent: what was left out is counted as failed.
    EXPECT_GT(t.TreeFailedCount, 0);
    EXPECT_TRUE(QFileInfo(base + c.link).isSymLink());
  }
  // Beside the link, the copy goes on.
  EXPECT_TRUE(QFileInfo::exists(base + "dest2/a.png"));
  EXPECT_TRUE(QFileInfo::exists(base + "dest2/sub2/e.ini"));
}

TEST_F(FolderTree, DeleteStopsInTheFolderOfAFileInUse) {
  // Sorts after c.png, so it is still waiting when c.png fails.
  make(root + "/sub1/z.png");
  FailingFileSystem fs;
  fs.failing = QStringList{"sub1/c.png"};
  set_tree_file_system(&fs);
  TreeDelete(root, false, false);
  // In sub1: c.png stays, z.png after it and deep below it stay too; sub2 goes.
  EXPECT_EQ(testsupport::entries(root + "/sub1"), QStringList({"c.png", "deep", "z.png"}));
  // Only the file is checked, not sub2 itself, because .hidden keeps that folder in place.
  EXPECT_FALSE(QFileInfo::exists(root + "/sub2/e.ini"));
  EXPECT_FALSE(QFileInfo::exists(root + "/a.png"));
  EXPECT_FALSE(QFileInfo::exists(root + "/empty"));
  EXPECT_TRUE(QFileInfo::exists(root));
  EXPECT_EQ(tree().TreeFailedCount, 1);
}

// Only files that fit the mask go. sub1/deep loses its last file and still remains, unlike with a
// delete.
TEST_F(FolderTree, KillFilesKeepsFolders) {
  tree().TreeMask = QStringLiteral("*.png");
  TreeKillFiles(root, false, false);
  EXPECT_EQ(testsupport::entries(root), QStringList({".dotfile", ".git", "b.ini", "empty", "sub1", "sub2"}));
  EXPECT_EQ(testsupport::entries(root + "/sub1"), QStringList({"deep"}));
  EXPECT_EQ(testsupport::entries(root + "/sub1/deep"), QStringList());
}

TEST_F(FolderTree, ProtectedFoldersAreRefused) {
  FailingFileSystem nothingGoes;  // should the guard fail, nothing is deleted
  nothingGoes.failAll = true;
  set_tree_file_system(&nothingGoes);
  const QString home = QDir::homePath();
  // Covers an unset path, the root, the home folder with and without a final separator, the folder
  // above it and a path of blanks only.
  for (const QString& target :
       {QString(), QStringLiteral("/"), home, home + "/", QFileInfo(home).path(), QStringLiteral("  ")}) {
    ClearErr();
    TreeDelete(target, false, false);
    EXPECT_EQ(ErrNumber(), kErrProtectedFolder) << target.toStdString();
    // Cleared again so that the next check cannot be met by the number the delete left behind.
    ClearErr();
    TreeKillFiles(target, true, false);
    EXPECT_EQ(ErrNumber(), kErrProtectedFolder) << target.toStdString();
  }
  EXPECT_TRUE(QFileInfo(home).isDir());
}

// A walk with doEventsOn lets Qt handle events in between, so a handler can call into the same
// FolderTree while it is at work. That second call must be refused with kErrTreeBusy and leave the
// lists of the running walk alone.
TEST_F(FolderTree, EventsRunDuringAWalkAndASecondWalkIsRefused) {
  int ticks = 0;
  int nestedError = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    // The timer fires again and again; one nested call is enough.
    if (ticks == 1) {
      TreeScan(base, false, false);
      // Taken at once, while the number is still that of the refused call.
      nestedError = ErrNumber();
    }
  });
  // An interval of 0 makes the timer due whenever events are handled.
  timer.start(0);
  for (int i = 0; i < 50; ++i) make(root + QStringLiteral("/many/f%1.txt").arg(i));
  TreeScan(root, false, true);
  timer.stop();
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(nestedError, kErrTreeBusy);
  EXPECT_EQ(tree().TreeFilesRel[1], QStringLiteral("a.png"));
  // The 50 files made here and the 5 visible ones from SetUp.
  EXPECT_EQ(tree().TreeFiles.upper_bound(), 55);
}

// Trees of their own walk while another yields: the handler's scan and copy
// run to their end and the yielding walk's lists stay its own.
TEST_F(FolderTree, AWalkOfItsOwnRunsWhileAnotherYields) {
  tree().clear_lists();
  for (int i = 0; i < 20; ++i) make(root + QStringLiteral("/many/f%1.txt").arg(i));
  const QString other = base + "other";
  make(other + "/x.png");
  make(other + "/sub/y.png");
  QStringList nestedScan;
  // Starts at -1, which no finished copy gives, so a handler that never ran cannot pass for a
  // result.
  int nestedCopied = -1;
  int nestedErrors = -1;
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (++ticks != 1) return;
    // Separate objects carry their own lists and busy state, so these calls are allowed where the
    // same tree would refuse them.
    common::FolderTree scan;
    scan.scan(other, false, false);
    nestedScan = toList(scan.TreeFilesRel);
    common::FolderTree copy;
    copy.TreeMask = QStringLiteral("*.png");
    copy.copy(other, base + "copied", false, false);
    nestedCopied = copy.TreeCopiedCount;
    nestedErrors = scan.error_number() + copy.error_number();
  });
  timer.start(0);
  common::FolderTree walker;
  // Leaves out the five visible files from SetUp, so exactly the 20 made above are expected.
  walker.TreeMask = QStringLiteral("*.txt");
  walker.scan(root, false, true);
  timer.stop();
  ASSERT_GT(ticks, 0);
  EXPECT_EQ(nestedScan, QStringList({"x.png", "sub/y.png"}));
  EXPECT_EQ(nestedCopied, 2);
  EXPECT_EQ(nestedErrors, 0);
  EXPECT_TRUE(QFileInfo(base + "copied/sub/y.png").isFile());
  EXPECT_EQ(walker.error_number(), 0);
  EXPECT_EQ(walker.TreeFiles.upper_bound(), 20);
  EXPECT_EQ(walker.TreeFilesRel[1], QStringLiteral("many/f0.txt"));
  // The test's own tree saw none of it.
  EXPECT_EQ(tree().TreeFiles.upper_bound(), 0);
}

TEST_F(FolderTree, MakePath) {
  EXPECT_EQ(common::MakePath(base + "a/b/c"), 0);
  EXPECT_TRUE(QFileInfo(base + "a/b/c").isDir());
  // "A" finds the existing "a", so d is made beside c and no second tree in capitals appears.
  EXPECT_EQ(common::MakePath(base + "A/b/d/"), 0);  // existing levels in another case are used
  EXPECT_TRUE(QFileInfo(base + "a/b/d").isDir());
  make(base + "file");
  // A plain file cannot serve as a level of the path; the call returns an error number and makes
  // nothing.
  EXPECT_NE(common::MakePath(base + "file/x"), 0);
  EXPECT_FALSE(QFileInfo::exists(base + "file/x"));
}
