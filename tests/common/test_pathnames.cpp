/*
 * Checks how the path helpers split, shorten and clean names, and how the folder helpers find
 * files by mask and date. The first four tests work on plain text and need no disk. The PathFiles
 * tests each get a fresh temporary folder, fill it through touch() and build their paths on root,
 * which already ends in a slash. The files and their times must be in place before the helper
 * under test runs, because the expected dates and lists follow from them.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "tests/support/test_support.h"

using namespace common;

TEST(Pathnames, SplittingTable) {
  struct Case {
    const char* path;
    const char* folder;
    const char* file;
  };
  // Both slash kinds separate, a colon does not: "12:30 show.png" is a file name without a folder.
  // The folder loses its final separator except at the root, where "/b.txt" gives "/". With "a/b/"
  // the file part is empty.
  for (const Case& c : {Case{"/a/b.txt", "/a", "b.txt"}, Case{"/b.txt", "/", "b.txt"}, Case{"b.txt", "", "b.txt"},
                        Case{"a/b/", "a/b", ""}, Case{"C:\\a\\b.txt", "C:\\a", "b.txt"},
                        Case{"temp\\raster.cmd", "temp", "raster.cmd"}, Case{"12:30 show.png", "", "12:30 show.png"}}) {
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(GetFolder(path), QString::fromUtf8(c.folder)) << c.path;
    EXPECT_EQ(GetFileName(path), QString::fromUtf8(c.file)) << c.path;
    // SplitFolderFile works in place: it returns the folder and leaves the file name in its
    // argument, so it needs a copy of the path.
    QString rest = path;
    EXPECT_EQ(SplitFolderFile(rest), QString::fromUtf8(c.folder)) << c.path;
    EXPECT_EQ(rest, QString::fromUtf8(c.file)) << c.path;
  }
}

TEST(Pathnames, SlashExtensionBaseName) {
  EXPECT_EQ(AddSlash(QStringLiteral("/a")), QStringLiteral("/a/"));
  EXPECT_EQ(AddSlash(QStringLiteral("/a/")), QStringLiteral("/a/"));
  EXPECT_EQ(AddSlash(QString()), QStringLiteral("/"));
  struct Case {
    const char* path;
    const char* ext;
    const char* base;
  };
  // The last dot of the file part decides, so "name.tar.gz" gives "gz" and "name.tar", while the
  // dot in the folder "/a.b" does not count. A leading dot counts too: ".hidden" is all extension
  // and has an empty base name.
  for (const Case& c : {Case{"/x/name.tar.gz", "gz", "name.tar"}, Case{"/a.b/file", "", "file"},
                        Case{".hidden", "hidden", ""}, Case{"a.", "", "a"}, Case{"plain", "", "plain"}}) {
    EXPECT_EQ(GetExt(QString::fromUtf8(c.path)), QString::fromUtf8(c.ext)) << c.path;
    EXPECT_EQ(GetBaseName(QString::fromUtf8(c.path)), QString::fromUtf8(c.base)) << c.path;
  }
}

TEST(Pathnames, ShortenPath) {
  const QString p = QStringLiteral("C:/Users/x/Documents/Work/001/LABELS/shop/overlay1/programme.ini");
  // The result has 37 characters: 11 for "C:/Users/x/", 3 dots, 10 for "/overlay1/" and 13 for the
  // file. Keeping "shop/" as well would make 42, past the limit of 40.
  EXPECT_EQ(ShortenPath(p, 40), QStringLiteral("C:/Users/x/.../overlay1/programme.ini"));
  EXPECT_EQ(ShortenPath(p, 200), p);
  // When the file name alone is too long it is cut as well: 14 of its characters between two
  // groups of three dots fill the 20 exactly.
  EXPECT_EQ(ShortenPath(QStringLiteral("/a/averyveryverylongfilename.png"), 20),
            QStringLiteral("...averyveryveryl..."));
  const QString home = QStringLiteral("/home/user/Documents/Tolsey ZEB Setup/LABELS/o1/programme.ini");
  const QString s = ShortenPath(home, 30);
  EXPECT_LE(s.size(), 30);
  EXPECT_TRUE(s.endsWith(QStringLiteral("programme.ini"))) << s.toStdString();
  EXPECT_FALSE(s.contains(QStringLiteral("//"))) << s.toStdString();
  // The last folder and the file one character past what fits, and a
  // folder with its final separator: never longer than the maximum.
  const QString folder31 = QString(31, QLatin1Char('c'));
  // In the first path ".../", the 31 letters and "/d.png" add up to 41, so the last folder cannot
  // stay whole beside the file.
  for (const QString& path : {QStringLiteral("/aaaa/bbbb/") + folder31 + QStringLiteral("/d.png"),
                              QStringLiteral("/usb/a folder of the operator/with a name far too long for the box/")}) {
    const QString shortened = ShortenPath(path, 40);
    EXPECT_LE(shortened.size(), 40) << shortened.toStdString();
    EXPECT_TRUE(shortened.endsWith(path.section(QLatin1Char('/'), -1))) << shortened.toStdString();
  }
}

TEST(Pathnames, SafeFileName) {
  EXPECT_EQ(SafeFileName(QStringLiteral("a\tb?c")), QStringLiteral("a_b_c"));
  // Each refused character becomes one underscore, so the length stays the same: 14 characters in,
  // 14 out.
  EXPECT_EQ(SafeFileName(QStringLiteral("\"x:y\\z|/?*><{}")), QStringLiteral("_x_y_z________"));
  EXPECT_EQ(SafeFileName(QStringLiteral("Ok name-1.png")), QStringLiteral("Ok name-1.png"));
}

class PathFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = dir.path() + "/";
  }
  // Creates the file with its parent folders. Without a valid time the file keeps the one it got
  // on creation. The assertions end this helper, not the calling test.
  void touch(const QString& rel, const QDateTime& when = QDateTime()) {
    QDir().mkpath(QFileInfo(root + rel).path());
    QFile f(root + rel);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    if (when.isValid()) {
      ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
  }
  QTemporaryDir dir;
  QString root;
};

TEST_F(PathFiles, NewestFileDate) {
  const QDateTime older(QDate(2020, 1, 1), QTime(10, 0));
  const QDateTime newer(QDate(2021, 6, 1), QTime(12, 0));
  const QDateTime newest(QDate(2022, 6, 1), QTime(12, 0));
  touch("a.png", older);
  touch("B.PNG", newer);
  touch("c.times", newest);
  touch("sub/d.png", newest);
  // Without subfolders the result comes from B.PNG, so the mask ignores case; c.times is newer but
  // does not fit the mask. The next call includes subfolders and reaches sub/d.png.
  EXPECT_EQ(NewestFileDate(root, QStringLiteral("*.png"), false), newer);
  EXPECT_EQ(NewestFileDate(root, QStringLiteral("*.png"), true), newest);
  // No match and a missing folder give the same answer, the fixed date of 1917, which a caller can
  // compare against.
  EXPECT_EQ(NewestFileDate(root, QStringLiteral("*.gif"), true), no_file_date());
  EXPECT_EQ(no_file_date().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")), QStringLiteral("01/01/1917 00:00:00"));
  EXPECT_EQ(NewestFileDate(root + "missing", QStringLiteral("*.*"), true), no_file_date());
}

// A caller that walks the lists of its own scan may ask for a newest date on
// the way: the lists keep that scan.
TEST_F(PathFiles, NewestFileDateLeavesTheLastScanItsLists) {
  touch("a.png");
  touch("sub/b.times");
  FolderTree scan;
  scan.TreeMask = QStringLiteral("*.png");
  scan.scan(root, false, false);
  const QStringList files(scan.TreeFiles.begin(), scan.TreeFiles.end());
  ASSERT_EQ(files.size(), 1);
  // Folder and mask both differ from those of the scan, so any state shared between the two would
  // show up as b.times in TreeFiles or as a changed TreeMask.
  NewestFileDate(root + "sub", QStringLiteral("*.times"), true);
  EXPECT_EQ(QStringList(scan.TreeFiles.begin(), scan.TreeFiles.end()), files);
  EXPECT_EQ(scan.TreeMask, QStringLiteral("*.png"));
}

TEST_F(PathFiles, ListFilesToArray) {
  touch("b.ttf");
  touch("A.TTF");
  touch(".hidden.ttf");
  touch("c.otf");
  touch("sub/d.ttf");
  StringList listed;
  // The mask may begin with either slash. Matches are appended, so the second call adds c.otf
  // behind the two fonts already listed; the hidden file and the one in the subfolder stay out.
  list_files_to_array(root, QStringLiteral("/*.ttf"), listed);
  list_files_to_array(root, QStringLiteral("\\*.otf"), listed);
  ASSERT_EQ(listed.upper_bound(), 3);
  EXPECT_EQ(listed[1], QStringLiteral("A.TTF"));
  EXPECT_EQ(listed[2], QStringLiteral("b.ttf"));
  EXPECT_EQ(listed[3], QStringLiteral("c.otf"));
  // The listing itself leaves the caller's list alone.
  EXPECT_EQ(listed_files(root, QStringLiteral("/*.ttf")), QStringList({"A.TTF", "b.ttf"}));
  EXPECT_EQ(listed_files(root + "/missing", QStringLiteral("/*.ttf")), QStringList());
  EXPECT_EQ(listed.upper_bound(), 3);
}

TEST_F(PathFiles, ShortPathIsOnePlainWord) {
  touch("Tolsey ZEB Setup/R&D 100%/programme.ini");
  touch("plain/file.ini");
  EXPECT_EQ(ShortPath(root + "missing"), QString());
  const QString folder = ShortPath(root + "Tolsey ZEB Setup/R&D 100%/");
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_TRUE(folder.endsWith('/'));
  // The short form goes into command lines without quotes, where a blank would split it and the
  // other characters have a meaning of their own to the Windows command interpreter.
  for (const QChar c : QStringLiteral(" &%|<>^\"")) EXPECT_FALSE(folder.contains(c)) << folder.toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder + "programme.ini"));
  EXPECT_EQ(ShortPath(root + "Tolsey ZEB Setup/R&D 100%/"), folder);  // stable
  EXPECT_EQ(ShortPath(root + "tolsey zeb setup/r&d 100%/"), folder);  // case does not matter
  // A path without special characters comes back unchanged, which can be expected here only if the
  // temporary folder itself has no blank in its name.
  if (!root.contains(' ')) {
    EXPECT_EQ(ShortPath(root + "plain/file.ini"), root + "plain/file.ini");
  }
}
