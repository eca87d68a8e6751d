// The atomic writer: what lies under the temporary or the final name never
// leads a write elsewhere, and a failed write keeps the old file.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "platform/files.h"
#include "tests/support/test_support.h"

using testsupport::entries;
using testsupport::read_file;
using testsupport::write_file;

namespace {

// Each test starts with a fresh pair of sibling folders: "folder" holds only "source" with the
// text "new", "outside" holds only "victim" with the text "keep". The tests compare complete
// folder listings, so a file added here must be added to those lists too.
class AtomicWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.filePath("folder") + "/";
    outside = dir.filePath("outside") + "/";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(write_file(outside + "victim", "keep"));
    ASSERT_TRUE(write_file(folder + "source", "new"));
  }
  QTemporaryDir dir;
  QString folder;
  QString outside;
};

// Ways to write "new" to folder + "x".
struct Writer {
  const char* name;
  // Returns the platform's result code. The folder must end in a separator, because the file name
  // is simply appended to it; the lambdas below capture nothing, which lets them convert to this
  // plain function pointer.
  int (*write)(const QString& folder);
};
const Writer kWriters[] = {
    {"write", [](const QString& f) { return platform::write_file_replacing(f + "x", "new"); }},
    {"copy", [](const QString& f) { return platform::copy_file_replacing(f + "source", f + "x"); }},
};

}  // namespace

TEST_F(AtomicWriter, WhatLiesUnderEitherNameIsReplacedNotFollowed) {
  // What was planted, and under which name.
  struct Plant {
    const char* what;
    // Plants the obstacle at the full path "name" and returns whether that worked; "outside" ends
    // in a separator and is where the links point.
    std::function<bool(const QString& name, const QString& outside)> make;
  };
  const Plant plants[] = {
      {"link to a file outside", [](const QString& n, const QString& o) { return QFile::link(o + "victim", n); }},
      {"link to a missing file outside",
       [](const QString& n, const QString& o) { return QFile::link(o + "missing", n); }},
      {"link to the folder outside", [](const QString& n, const QString& o) { return QFile::link(o, n); }},
      {"stale temporary of a killed run", [](const QString& n, const QString&) { return write_file(n, "half"); }},
      {"pipe", [](const QString& n, const QString&) { return ::mkfifo(QFile::encodeName(n).constData(), 0600) == 0; }},
  };
  for (const Writer& w : kWriters) {
    for (const Plant& p : plants) {
      // ".x.part" is the temporary name the writer uses for "x", so each obstacle is met once
      // while writing and once at the final rename.
      for (const char* under : {".x.part", "x"}) {
        if (QByteArray(under) == "x" && QByteArray(p.what).startsWith("stale")) continue;
        const std::string label = std::string(w.name) + " / " + p.what + " / " + under;
        // The round before leaves a finished "x" behind, and neither a link nor a pipe can be
        // created over an existing name.
        QFile::remove(folder + "x");
        QFile::remove(folder + ".x.part");
        ASSERT_TRUE(p.make(folder + under, outside)) << label;
        EXPECT_EQ(w.write(folder), platform::kFileOk) << label;
        EXPECT_EQ(read_file(folder + "x"), "new") << label;
        // Reading "x" through a surviving link would also give "new", so the content check alone
        // does not prove that the link was replaced.
        EXPECT_FALSE(QFileInfo(folder + "x").isSymLink()) << label;
        EXPECT_EQ(read_file(outside + "victim"), "keep") << label;
        // A writer that followed the link to the missing file would have created "missing" here,
        // which the victim's content would not show.
        EXPECT_EQ(entries(outside), QStringList{"victim"}) << label;
        EXPECT_EQ(entries(folder), (QStringList{"source", "x"})) << label;
      }
    }
  }
}

TEST_F(AtomicWriter, AWriteWaitsForAnotherWriterOfTheSameFile) {
  // Another writer holds the temporary (locked) for a moment: its file is
  // not taken over while it writes.
  const QByteArray temporary = QFile::encodeName(folder + ".x.part");
  // O_EXCL makes sure this test itself creates the temporary. The lock belongs to this open file,
  // so another open of the same file has to wait for it, even within one process.
  const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // Acts as a writer that finishes: the rename comes before the close, and the close releases the
  // lock. Once the lock is free, the locked file is already "x" and the temporary name is unused,
  // so the waiting writer has to put a file of its own there.
  std::thread other([&] {
    ::usleep(200 * 1000);
    ::rename(temporary.constData(), QFile::encodeName(folder + "x").constData());
    ::close(fd);
  });
  EXPECT_EQ(platform::write_file_replacing(folder + "x", "mine"), platform::kFileOk);
  // The thread uses fd and the path by reference, so it has to end before they go out of scope.
  other.join();
  EXPECT_EQ(read_file(folder + "x"), "mine");
  EXPECT_EQ(entries(folder), (QStringList{"source", "x"}));
}

TEST_F(AtomicWriter, FailuresKeepTheOldFile) {
  ASSERT_TRUE(write_file(folder + "old", "old"));
  ASSERT_TRUE(QDir().mkpath(folder + "sub/inner"));
  EXPECT_EQ(platform::write_file_replacing(folder + "missing/x", "new"), platform::kPathNotFound);
  EXPECT_EQ(platform::copy_file_replacing(folder + "source", folder + "missing/x"), platform::kPathNotFound);
  EXPECT_EQ(platform::copy_file_replacing(folder + "nothing", folder + "old"), platform::kFileNotFound);
  // A folder given as the source is reported in the same way as a missing source.
  EXPECT_EQ(platform::copy_file_replacing(folder + "sub", folder + "old"), platform::kFileNotFound);
  EXPECT_NE(platform::write_file_replacing(folder + "sub", "new"), platform::kFileOk);  // a folder stays
  EXPECT_EQ(read_file(folder + "old"), "old");
  EXPECT_TRUE(QFileInfo(folder + "sub/inner").isDir());
  // The full listing also shows that no failed write left its temporary behind.
  EXPECT_EQ(entries(folder), (QStringList{"old", "source", "sub"}));
}

TEST_F(AtomicWriter, PermissionsAndTimes) {
  // A replaced file keeps its permissions; a copy takes the source's
  // permissions and modification time.
  ASSERT_TRUE(write_file(folder + "private", "old"));
  ASSERT_EQ(::chmod(QFile::encodeName(folder + "private").constData(), 0600), 0);
  EXPECT_EQ(platform::write_file_replacing(folder + "private", "new"), platform::kFileOk);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(folder + "private").constData(), &st), 0);
  // The mask drops the file type bits of st_mode and keeps the permission bits together with
  // set-id and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // A given mode is the file's, new or replaced.
  for (const char* name : {"private", "fresh"}) {
    // Only "private" exists at this point. It is widened to 0644 first, since with its earlier
    // 0600 a writer that ignored the given mode and kept the old one would pass too.
    if (QFile::exists(folder + name)) {
      ASSERT_EQ(::chmod(QFile::encodeName(folder + name).constData(), 0644), 0);
    }
    EXPECT_EQ(platform::write_file_replacing(folder + name, "secret", 0600), platform::kFileOk) << name;
    ASSERT_EQ(::stat(QFile::encodeName(folder + name).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    EXPECT_EQ(read_file(folder + name), "secret") << name;
  }

  const QDateTime when(QDate(2019, 4, 5), QTime(6, 7, 8));
  {
    // The time can be set only on an open file, and ReadWrite, unlike WriteOnly, does not empty
    // it. The block closes the file before it is copied.
    QFile f(folder + "source");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  }
  ASSERT_EQ(::chmod(QFile::encodeName(folder + "source").constData(), 0640), 0);
  EXPECT_EQ(platform::copy_file_replacing(folder + "source", folder + "copy"), platform::kFileOk);
  ASSERT_EQ(::stat(QFile::encodeName(folder + "copy").constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(QFileInfo(folder + "copy").lastModified(), when);
}
