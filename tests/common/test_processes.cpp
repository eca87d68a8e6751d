#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <utility>

#include <gtest/gtest.h>

#include "common/pathnames.h"
#include "common/processes.h"
#include "platform/process.h"
#include "tests/support/test_support.h"

using namespace common;
using testsupport::read_file;
using testsupport::write_file;

namespace {

QString standin() { return QCoreApplication::applicationDirPath() + "/kx-standin"; }

// Waits (running events) until the file exists.
bool wait_for_file(const QString& path, int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  // The file is looked for before the clock is read, so one that appears during the last sleep
  // still counts. A false result means the time ran out.
  while (!QFileInfo::exists(path)) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents();
    QThread::msleep(20);
  }
  return true;
}

}  // namespace

class Processes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    work = dir.path() + "/";
    ASSERT_TRUE(QFile::link(standin(), work + "KX-Pictor"));
    // The runner path is global and outlives a test. Setting it here for every test undoes the
    // change made by the batch test below.
    platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  }
  QStringList log_lines() const {
    return QString::fromUtf8(read_file(work + "standin.log")).split('\n', Qt::SkipEmptyParts);
  }
  QTemporaryDir dir;
  QString work;
};

TEST_F(Processes, StartErrors) {
  // The codes keep the causes apart: 2 for a missing file in an existing folder, 3 for a missing
  // folder, 267 for a missing working folder and 5 for a file that exists but is no program.
  EXPECT_EQ(RunAndWait(work + "missing", "", work, 1, 7, 100), 2);
  EXPECT_EQ(RunAndWait(work + "nofolder/missing", "", work, 1, 7, 100), 3);
  EXPECT_EQ(RunAndWait(work + "KX-Pictor", "", work + "nofolder", 1, 7, 100), 267);
  ASSERT_TRUE(write_file(work + "data.txt", "x"));
  EXPECT_EQ(RunAndWait(work + "data.txt", "", work, 1, 7, 100), 5);
}

TEST_F(Processes, ExitCodeIsNotPassedOnAndArgumentsFollowWindowsRules) {
  ASSERT_TRUE(write_file(work + "KX-Pictor.exitcode", "1"));
  const QString line = "\"" + work + "KX-Pictor\" /c pictor.bin \"a b\" d\\\"e \"\"";
  EXPECT_EQ(RunMinimizedAndWait(work + "KX-Pictor.exe", line, work), 0);
  // The first word of the line is the program and is not repeated among the arguments. The tab at
  // the end stands for the last argument, the empty pair of quotes.
  EXPECT_EQ(log_lines(), QStringList({"KX-Pictor\t/c\tpictor.bin\ta b\td\"e\t"}));
}

TEST_F(Processes, SteppedWaitKeepsTimersRunning) {
  ASSERT_TRUE(write_file(work + "KX-Pictor.sleep", "400"));
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  // With 50 as the last argument the wait is cut into steps and events run in between, so the 10
  // ms timer fires. Three ticks are a low bound that a slow machine can meet too.
  EXPECT_EQ(RunAndWait(work + "KX-Pictor", "", work, 5, 7, 50), 0);
  EXPECT_GE(ticks, 3);
  // No events run between this reset and the check below except inside RunAndWait, so a tick would
  // prove that the wait was not a single blocking one.
  ticks = 0;
  EXPECT_EQ(RunAndWait(work + "KX-Pictor", "", work, 5, 7, 0), 0);
  EXPECT_EQ(ticks, 0);  // one blocking wait
  timer.stop();
}

TEST_F(Processes, PathWithBlanksThroughShortPathReachesTheProgramWhole) {
  const QString folder = work + "Tolsey ZEB Setup/My Overlay/";
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::link(standin(), folder + "Frame Split"));
  ASSERT_TRUE(write_file(folder + "tv descr.ini", "x"));
  const QString program = ShortPath(folder + "Frame Split");
  const QString file = ShortPath(folder + "tv descr.ini");
  ASSERT_FALSE(program.contains(' '));
  ASSERT_FALSE(file.contains(' '));
  // The line has no quotes; it splits into exactly three words because ShortPath gave both paths
  // without blanks.
  EXPECT_EQ(RunMinimizedAndWait(folder + "Frame Split", program + " /i " + file, folder), 0);
  const QStringList log = QString::fromUtf8(read_file(folder + "standin.log")).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(log.size(), 1);
  const QStringList args = log[0].split('\t');
  ASSERT_EQ(args.size(), 3);
  // The program receives the short form, which can differ as text from the original path, so both
  // are resolved before they are compared.
  EXPECT_EQ(QFileInfo(args[2]).canonicalFilePath(), QFileInfo(folder + "tv descr.ini").canonicalFilePath());
}

TEST_F(Processes, BatchFilesRunThroughTheRunner) {
  // The runner starts the programs of its own folder, as in the program
  // folder of an installation.
  ASSERT_TRUE(QFile::copy(testsupport::bin_dir() + "/cmdrun", work + "cmdrun"));
  platform::set_batch_runner_path(work + "cmdrun");
  ASSERT_TRUE(write_file(work + "zip.cmd",
                         "KX-Pictor one\r\nIF ERRORLEVEL 1 GOTO ERR\r\nGOTO END\r\n:ERR\r\n"
                         "COPY zip.cmd zip.err\r\n:END\r\n"));
  // IF ERRORLEVEL 1 holds for codes of 1 and above, so 3 leads to :ERR and the copy zip.err
  // appears. With 0 the batch would jump to :END and leave no copy. RunAndWait returns 0 all the
  // same.
  ASSERT_TRUE(write_file(work + "KX-Pictor.exitcode", "3"));
  EXPECT_EQ(RunAndWait(work + "zip.cmd", "", work, 1, 7, 100), 0);
  EXPECT_EQ(log_lines(), QStringList({"KX-Pictor\tone"}));
  EXPECT_EQ(read_file(work + "zip.err"), read_file(work + "zip.cmd"));
}

TEST_F(Processes, ShellOpenRunsABatchInItsFolderAndReturnsAtOnce) {
  ASSERT_TRUE(QDir().mkpath(work + "o1/temp"));
  ASSERT_TRUE(write_file(work + "o1/temp/raster.cmd", "Echo Raster end>raster.end.state\r\n"));
  for (const QString& name : {QStringLiteral("temp/raster.cmd"), QStringLiteral("temp\\RASTER.cmd")}) {
    // A file left from the previous round would end the wait below before the new batch had
    // written anything.
    QFile::remove(work + "o1/temp/raster.end.state");
    EXPECT_TRUE(ShellOpen(name, work + "o1/").started());
    ASSERT_TRUE(wait_for_file(work + "o1/temp/raster.end.state"));
    // The redirection creates the file before the text is in it, so its existence alone does not
    // mean that the line can be read yet.
    QThread::msleep(50);
    EXPECT_EQ(read_file(work + "o1/temp/raster.end.state"), QByteArray("Raster end\r\n"));
  }
  // Doubled separators of the base folder do not matter.
  QFile::remove(work + "o1/temp/raster.end.state");
  EXPECT_EQ(ShellOpen("raster.cmd", work + "o1//temp//").code, kShellHandedOver);
  EXPECT_TRUE(wait_for_file(work + "o1/temp/raster.end.state"));

  // A start that failed keeps its code and does not count as started.
  for (const auto& c : {std::pair<const char*, int32_t>{"temp/missing.cmd", 2}, {"nofolder/raster.cmd", 3}}) {
    const ShellStart s = ShellOpen(c.first, work + "o1/");
    EXPECT_EQ(s.code, c.second) << c.first;
    EXPECT_FALSE(s.started()) << c.first;
  }
}
