// Detached children and their process groups: only a child in a session of
// its own has a group we may end; ending it ends every process in it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/process.h"

namespace {

TEST(DetachedGroup, OnlyADetachedChildsOwnGroupCanBeEnded) {
  EXPECT_EQ(platform::detachedGroup(::getpid()), 0);
  EXPECT_EQ(platform::detachedGroup(1), 0);
  EXPECT_EQ(platform::detachedGroup(0), 0);
  QProcess attached;
  attached.start(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_TRUE(attached.waitForStarted());
  EXPECT_EQ(platform::detachedGroup(attached.processId()), 0);  // shares our group
  attached.kill();
  attached.waitForFinished();

  // A shell that starts a second process: both end with the group.
  qint64 pid = 0;
  ASSERT_TRUE(QProcess::startDetached(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30 & sleep 30")},
                                      QString(), &pid));
  const qint64 group = platform::detachedGroup(pid);
  ASSERT_GT(group, 1);
  EXPECT_TRUE(platform::detachedGroupAlive(group));
  platform::endDetachedGroup(group);
  QElapsedTimer clock;
  clock.start();
  while (platform::detachedGroupAlive(group) && clock.elapsed() < 5000) QThread::msleep(10);
  EXPECT_FALSE(platform::detachedGroupAlive(group));
  EXPECT_FALSE(platform::detachedGroupAlive(0));
}

}  // namespace
