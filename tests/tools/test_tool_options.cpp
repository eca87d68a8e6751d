// Every small tool refuses an option it does not know with its usage, and
// makes nothing; "--help" prints the usage and ends well.

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

// The tools under test; the PSD reader's JSON printer is the program of the
// build whose name begins with "psd-" (benchmarks aside).
QStringList tools() {
  QStringList out{"Typeready", "kx-sim", "entangle", "make-first-run-data", "make-brand-logos", "screenshot",
                  "ImageGlass/ImageGlass"};
  for (const QString& name : QDir(testsupport::binDir()).entryList({"psd-*"}, QDir::Files | QDir::Executable))
    if (!name.endsWith("-bench")) out << name;
  return out;
}

TEST(ToolOptions, AnUnknownOptionIsRefusedWithTheUsageAndMakesNothing) {
  const QStringList all = tools();
  ASSERT_EQ(all.size(), 8);
  for (const QString& tool : all) {
    SCOPED_TRACE(tool.toStdString());
    QTemporaryDir dir;
    const auto run = testsupport::runProgram(tool, {"--bogus", "out"}, dir.path(), 20000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("unknown option --bogus")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("usage:")) << run.err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  }
}

TEST(ToolOptions, HelpPrintsTheUsageAndMakesNothing) {
  const QStringList all = tools();
  ASSERT_EQ(all.size(), 8);
  for (const QString& tool : all) {
    SCOPED_TRACE(tool.toStdString());
    QTemporaryDir dir;
    const auto run = testsupport::runProgram(tool, {"--help"}, dir.path(), 20000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("usage:")) << run.out.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  }
}

// Values and folders that cannot be used end the simulator before it
// listens, each with its own word.
TEST(ToolOptions, KxSimRefusesUnusableValuesAndMissingFolders) {
  QTemporaryDir dir;
  const QString missing = dir.path() + "/missing";
  const struct {
    QStringList args;
    const char* says;
  } cases[] = {
      {{"--silent", "nonsense"}, "needs stop, start, probe, ack or final"},
      {{"--store", missing}, "--store: no folder"},
      {{"--transcript", missing + "/transcript.txt"}, "--transcript: no folder"},
      {{"--chatter", "0"}, "--chatter"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const auto run = testsupport::runProgram("kx-sim", c.args, dir.path(), 10000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("listening"));
    EXPECT_FALSE(QFileInfo::exists(missing));
  }
}

// Typeready writes into the folder it is given, and only when it exists as
// given: a second argument is refused.
TEST(ToolOptions, TypereadyTakesOneFolder) {
  QTemporaryDir dir;
  const auto run = testsupport::runProgram("Typeready", {dir.path(), dir.path()}, dir.path(), 20000);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains("usage: Typeready"));
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/fonts-dic.ini"));
}

}  // namespace
