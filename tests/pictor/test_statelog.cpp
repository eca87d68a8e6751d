/*
 * Follows a state file through its life: open makes it under a start name, lines are added to it,
 * and statelog renames that same file to show the percentage reached and at last the end. The
 * folder listing thus tells the progress and the content tells the history, so the tests compare
 * both, the content with its time stamps stripped. The fixture gives each test an empty folder of
 * its own. The end comes from a call or, failing that, from the log's destruction.
 */
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "pictor/statelog.h"
#include "tests/support/test_support.h"

using morvo::StatelogFile;
using testsupport::entries;
using testsupport::read_file;

namespace {

// The lines of a state file with their time stamps checked and removed.
QStringList lines_of(const QString& path) {
  const QByteArray bytes = read_file(path);
  EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
  QStringList out;
  const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (.*)$");
  // The empty part behind the last line end is skipped. A line without a stamp still adds an
  // entry, an empty one, as captured(1) of a failed match is empty.
  for (const QString& line : QString::fromUtf8(bytes).split("\r\n", Qt::SkipEmptyParts)) {
    const auto m = stamp.match(line);
    EXPECT_TRUE(m.hasMatch()) << line.toStdString();
    out << m.captured(1);
  }
  return out;
}

}  // namespace

class StatelogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The slash belongs to the folder: the tests expect path() to be this string with the file
    // name put straight behind it.
    folder = dir.path().toStdString() + "/";
  }
  QString file(const char* name) const { return dir.filePath(name); }
  QTemporaryDir dir;
  std::string folder;
};

TEST_F(StatelogTest, OpenDeletesOldStateFilesOfThePrefixOnly) {
  for (const char* name : {"pictor.start.state", "pictor.037.state", "Pictor.END.State", "pictor1.0.state"}) {
    ASSERT_TRUE(testsupport::write_file(file(name), "old\r\n"));
  }
  StatelogFile log;
  log.open(folder, "pictor");
  // The start file is there again, but new and empty. Pictor.END.State went because case does not
  // count; pictor1.0.state stayed because a dot has to follow the prefix.
  EXPECT_EQ(entries(dir.path()), (QStringList{"pictor.start.state", "pictor1.0.state"}));
  EXPECT_TRUE(read_file(file("pictor.start.state")).isEmpty());
  EXPECT_EQ(log.status(), 65535);
}

TEST_F(StatelogTest, StagesRenameTheOneFile) {
  StatelogFile log;
  log.open(folder, "pictor");
  log.writeLine("START: /bin/KX-Pictor");
  EXPECT_TRUE(log.statelog(5));
  EXPECT_EQ(entries(dir.path()), QStringList{"pictor.005.state"});
  EXPECT_FALSE(log.statelog(5));
  EXPECT_TRUE(log.statelog(10));
  EXPECT_EQ(entries(dir.path()), QStringList{"pictor.010.state"});
  EXPECT_TRUE(log.statelog(100));
  EXPECT_EQ(entries(dir.path()), QStringList{"pictor.100.state"});
  // Once the log is open, neither a return to the start nor a value above 100 is taken, and the
  // file keeps its name.
  EXPECT_FALSE(log.statelog(morvo::LOG_START));
  EXPECT_FALSE(log.statelog(150));
  EXPECT_TRUE(log.statelog(morvo::LOG_END));
  EXPECT_EQ(entries(dir.path()), QStringList{"pictor.end.state"});
  EXPECT_FALSE(log.statelog(morvo::LOG_END));
  EXPECT_EQ(lines_of(file("pictor.end.state")), (QStringList{"START: /bin/KX-Pictor", "END"}));
}

TEST_F(StatelogTest, PercentageRenameDoesNotReplaceAFile) {
  StatelogFile log;
  log.open(folder, "pictor");
  // Written after open, which would have deleted it. The refused rename leaves the log on its
  // former file, and the next stage can still succeed.
  ASSERT_TRUE(testsupport::write_file(file("pictor.050.state"), "stale"));
  EXPECT_FALSE(log.statelog(50));
  EXPECT_EQ(log.path(), folder + "pictor.start.state");
  EXPECT_TRUE(log.statelog(60));
  EXPECT_EQ(read_file(file("pictor.050.state")), "stale");
}

TEST_F(StatelogTest, EndReplacesAnOldEndFile) {
  StatelogFile log;
  log.open(folder, "pictor");
  ASSERT_TRUE(testsupport::write_file(file("pictor.end.state"), "stale"));
  EXPECT_TRUE(log.statelog(morvo::LOG_END));
  EXPECT_EQ(lines_of(file("pictor.end.state")), QStringList{"END"});
}

TEST_F(StatelogTest, ErrorAndWarningLines) {
  StatelogFile log;
  log.open(folder, "pictor");
  log.error(2001, "T");
  log.error(-1, "");
  log.warning(3000, "");
  // A warning's text is set off by a colon and a blank, so the blank this text brings along makes
  // two. An error has no colon, and an empty text leaves no blank at the line's end.
  log.warning(1, " layer 'xs' failed: boom");
  EXPECT_EQ(lines_of(file("pictor.start.state")),
            (QStringList{"ERROR: 2001 T", "ERROR: -1", "WARNING: 3000", "WARNING: 1:  layer 'xs' failed: boom"}));
}

TEST_F(StatelogTest, EndsAtDestructionWhenTheRunDidNot) {
  {
    StatelogFile log;
    log.open(folder, "pictor");
    log.writeLine("START: x");
    log.statelog(40);
  }
  EXPECT_EQ(entries(dir.path()), QStringList{"pictor.end.state"});
  EXPECT_EQ(lines_of(file("pictor.end.state")), (QStringList{"START: x", "END"}));
}

TEST_F(StatelogTest, UnopenedLogLeavesAnOldEndFileAlone) {
  // The current folder belongs to the whole process, so it is kept here and put back for the tests
  // that follow. An end file made by the unopened log under a relative name would land in the
  // temporary folder and show.
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  ASSERT_TRUE(testsupport::write_file("pictor.end.state", "earlier run\r\n"));
  {
    StatelogFile log;
    EXPECT_FALSE(log.statelog(morvo::LOG_END));
  }
  EXPECT_EQ(read_file(file("pictor.end.state")), "earlier run\r\n");
  QDir::setCurrent(old);
}

TEST_F(StatelogTest, MissingFolderLosesLinesSilently) {
  StatelogFile log;
  log.open(folder + "missing/", "pictor");
  log.writeLine("lost");
  EXPECT_FALSE(log.statelog(5));
  EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST_F(StatelogTest, AStartFileThatCannotBeMadeIsMadeByALaterLine) {
  // A folder in the start file's place: the start cannot make the file.
  ASSERT_TRUE(QDir().mkpath(file("pictor.start.state") + "/x"));
  StatelogFile log;
  log.open(folder, "pictor");
  EXPECT_EQ(log.path(), folder + "pictor.start.state");
  EXPECT_EQ(log.status(), 0);
  log.writeLine("lost");
  // The failed stage is not counted as reached: once a later line has made the file, the same 5 is
  // accepted below.
  EXPECT_FALSE(log.statelog(5));
  ASSERT_TRUE(QDir(file("pictor.start.state")).removeRecursively());
  log.writeLine("START: x");
  EXPECT_EQ(entries(dir.path()), QStringList{"pictor.start.state"});
  EXPECT_TRUE(log.statelog(5));
  EXPECT_TRUE(log.statelog(morvo::LOG_END));
  EXPECT_EQ(entries(dir.path()), QStringList{"pictor.end.state"});
  EXPECT_EQ(lines_of(file("pictor.end.state")), (QStringList{"START: x", "END"}));
}

TEST(StatelogText, TimestampAndNumbers) {
  EXPECT_EQ(morvo::timestampText(QDateTime(QDate(2017, 3, 1), QTime(9, 5, 3))), "2017-03-01 09:05:03 ");
  EXPECT_EQ(morvo::timestampText(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))), "2026-12-31 23:59:59 ");
  EXPECT_EQ(morvo::intToString(-1), "-1");
  EXPECT_EQ(morvo::intToString(3000), "3000");
}
