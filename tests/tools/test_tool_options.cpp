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
  QStringList out{"Typeready",
                  "kx-sim",
                  "entangle",
                  "make-first-run-data",
                  "make-brand-logos",
                  "screenshot",
                  "ImageGlass/ImageGlass",
                  "make-example-overlay",
                  "Framesplit",
                  "PNG-to-KX",
                  "cmdrun",
                  "text-check"};
  for (const QString& name : QDir(testsupport::bin_dir()).entryList({"psd-*"}, QDir::Files | QDir::Executable))
    if (!name.endsWith("-bench")) out << name;
  return out;
}

// "--help" prints the usage and ends well; an unknown option is refused
// with it. Neither makes anything. (Framesplit and PNG-to-KX take "/"
// options after the "-" ones; cmdrun takes its batch file.)
TEST(ToolOptions, HelpAndUnknownOptionsGiveTheUsageAndMakeNothing) {
  const struct {
    QStringList args;
    int exitCode;
    bool onStandardError;
    const char* says;
  } cases[] = {
      {{"--help"}, 0, false, "usage:"},
      {{"--bogus", "out"}, 2, true, "unknown option --bogus"},
  };
  const QStringList all = tools();
  ASSERT_EQ(all.size(), 13);
  for (const QString& tool : all) {
    for (const auto& c : cases) {
      SCOPED_TRACE((tool + ' ' + c.args.join(' ')).toStdString());
      QTemporaryDir dir;
      const auto run = testsupport::run_program(tool, c.args, dir.path(), 20000);
      ASSERT_TRUE(run.finished);
      EXPECT_EQ(run.exitCode, c.exitCode);
      const QByteArray& text = c.onStandardError ? run.err : run.out;
      EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
      EXPECT_TRUE(text.contains("usage:")) << text.toStdString();
      EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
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
    const auto run = testsupport::run_program("kx-sim", c.args, dir.path(), 10000);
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
  const auto run = testsupport::run_program("Typeready", {dir.path(), dir.path()}, dir.path(), 20000);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains("usage: Typeready"));
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/fonts-dic.ini"));
}

}  // namespace
