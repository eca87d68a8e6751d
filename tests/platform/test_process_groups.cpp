// Detached children and their process groups: only a child in a session of
// its own has a group we may end; ending it ends every process in it.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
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
  ASSERT_TRUE(QProcess::startDetached(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30 & sleep 30")},
                                      QString(), &pid));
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

bool waitFor(const std::function<bool()>& done) {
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
                                       {QStringLiteral("-c"), QStringLiteral("pwd > here.txt; echo \"$1\" >> here.txt; sleep 0.3"),
                                        QStringLiteral("sh"), QStringLiteral("two words")},
                                       folder.path(), &pid));
  ASSERT_GT(pid, 1);
  EXPECT_EQ(platform::detached_group(pid), pid);
  const QString out = folder.filePath(QStringLiteral("here.txt"));
  ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }));
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLocal8Bit(file.readAll()),
            QFileInfo(folder.path()).canonicalFilePath() + QStringLiteral("\ntwo words\n"));

  EXPECT_FALSE(platform::start_detached(folder.filePath(QStringLiteral("missing")), {}, QString(), &pid));
  EXPECT_FALSE(platform::start_detached(QStringLiteral("sh"), {}, folder.filePath(QStringLiteral("gone")), &pid));
}

}  // namespace
