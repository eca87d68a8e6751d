// Detached children and their process groups: only a child in a session of
// its own has a group we may end; ending it ends every process in it.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>

#include "platform/process.h"

namespace {

TEST(DetachedGroup, OnlyADetachedChildsOwnGroupCanBeEnded) {
  EXPECT_EQ(platform::detached_group(::getpid()), 0);
  EXPECT_EQ(platform::detached_group(1), 0);
  EXPECT_EQ(platform::detached_group(0), 0);
  QProcess attached;
  attached.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(attached.waitForStarted());
  EXPECT_EQ(platform::detached_group(attached.processId()), 0);  // shares our group
  attached.kill();
  attached.waitForFinished();

  // A shell that starts a second process: both end with the group.
  qint64 pid = 0;
  ASSERT_TRUE(QProcess::startDetached(QStringLiteral("sh"),
                                      {QStringLiteral("-c"), QStringLiteral("sleep 30 & sleep 30")}, QString(), &pid));
  const qint64 group = platform::detached_group(pid);
  ASSERT_GT(group, 1);
  EXPECT_TRUE(platform::detached_group_alive(group));
  platform::end_detached_group(group);
  QElapsedTimer clock;
  clock.start();
  while (platform::detached_group_alive(group) && clock.elapsed() < 5000) QThread::msleep(10);
  EXPECT_FALSE(platform::detached_group_alive(group));
  EXPECT_FALSE(platform::detached_group_alive(0));
}

bool wait_until(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) QThread::msleep(10);
  return done();
}

// A detached start runs in its folder with its arguments, in a session of
// its own, and leaves no zombie behind once it has ended.
TEST(DetachedGroup, StartDetachedRunsInItsFolderAndIsReaped) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  qint64 pid = 0;
  ASSERT_TRUE(platform::start_detached(QStringLiteral("sh"),
                                       {QStringLiteral("-c"),
                                        QStringLiteral("pwd > here.txt; echo \"$1\" >> here.txt; sleep 0.3"),
                                        QStringLiteral("sh"), QStringLiteral("two words")},
                                       folder.path(), &pid));
  ASSERT_GT(pid, 1);
  EXPECT_EQ(platform::detached_group(pid), pid);
  const QString out = folder.filePath(QStringLiteral("here.txt"));
  ASSERT_TRUE(wait_until([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }));
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLocal8Bit(file.readAll()),
            QFileInfo(folder.path()).canonicalFilePath() + QStringLiteral("\ntwo words\n"));

  EXPECT_FALSE(platform::start_detached(folder.filePath(QStringLiteral("missing")), {}, QString(), &pid));
  EXPECT_FALSE(platform::start_detached(QStringLiteral("sh"), {}, folder.filePath(QStringLiteral("gone")), &pid));
}

// A program run and waited for: its exit code (255 when a signal ended it,
// -1 when it cannot start), its folder and arguments, nothing on its
// standard input, and our process group, so that ending the batch runner's
// group ends what the batch runs.
TEST(RunAndWait, GivesTheExitCodeAndRunsInOurGroupWithNothingToRead) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case {
    const char* script;
    int code;
  };
  const Case cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -9 $$", 255}, {"kill -TERM $$", 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(platform::run_and_wait(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(c.script)},
                                     QString()),
              c.code)
        << c.script;
  }
  const QString script = QStringLiteral(
      "pwd > out.txt; echo \"$1\" >> out.txt; cut -d ' ' -f 5 /proc/$$/stat >> out.txt; "
      "if read line; then echo read >> out.txt; else echo eof >> out.txt; fi");
  EXPECT_EQ(platform::run_and_wait(QStringLiteral("sh"),
                                   {QStringLiteral("-c"), script, QStringLiteral("sh"), QStringLiteral("two words")},
                                   folder.path()),
            0);
  QFile file(folder.filePath(QStringLiteral("out.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLocal8Bit(file.readAll()),
            QFileInfo(folder.path()).canonicalFilePath() + QStringLiteral("\ntwo words\n%1\neof\n").arg(::getpgrp()));

  EXPECT_EQ(platform::run_and_wait(folder.filePath(QStringLiteral("missing")), {}, QString()), -1);
  EXPECT_EQ(platform::run_and_wait(QStringLiteral("sh"), {}, folder.filePath(QStringLiteral("gone"))), -1);
}

}  // namespace
