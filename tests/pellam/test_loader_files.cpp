// Pellam's state file, log and error texts.

#include <gtest/gtest.h>

#include "pellam/loader_files.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace pellam;
using testsupport::entries;
using testsupport::read_file;
using testsupport::write_file;

namespace {

// The lines of a file without their time stamps; false entries fail.
QStringList lines_of(const QString& path) {
  QStringList out;
  const QString text = QString::fromLatin1(read_file(path));
  EXPECT_TRUE(text.endsWith("\r\n")) << path.toStdString();
  static const QRegularExpression stamp(" \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
  for (QString line : text.split("\r\n", Qt::SkipEmptyParts)) {
    if (!line.startsWith(';')) {
      EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
      line.remove(stamp);
    }
    out << line;
  }
  return out;
}

}  // namespace

TEST(LoaderFiles, ErrorTexts) {
  const std::pair<int, const char*> cases[] = {
      {1, "ERROR:01 socket error"},        {2, "ERROR:02 communication error"},
      {3, "ERROR:03 loading cancelled"},   {4, "ERROR:04 KX machine flash memory error"},
      {5, "ERROR:05 invalid file"},        {6, "ERROR:02 communication error"},
      {0, "ERROR:02 communication error"}, {9, "ERROR:02 communication error"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_text(c.first), c.second) << c.first;
}

TEST(LoaderFiles, StagesRenameOneFileThatCollectsLines) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  // Leftovers of earlier runs, in any case: all go. Were one left, the first
  // stage would carry its lines, its error among them, into this run's file,
  // where the reader takes them for this run's.
  write_file(folder + "pellamm1.100.state", "ERROR:04 KX machine flash memory error 2026-01-01 10:00:00\r\n");
  write_file(folder + "PELLAMM1.end.State", "old\r\n");
  write_file(folder + "pellamm2.end.state", "other machine\r\n");
  StateFiles files(folder, "pellamm1", false);
  files.WriteStartState("/a /e /m:M1");
  EXPECT_EQ(entries(folder), QStringList({"pellamm1.start.state", "pellamm2.end.state"}));
  files.WriteState("0", QString());
  files.WriteState("0", "same stage");
  files.WriteState(QString(), "no stage");
  files.WriteState("100", error_text(6));
  files.WriteState("end", "finished");
  EXPECT_EQ(entries(folder), QStringList({"pellamm1.end.state", "pellamm2.end.state"}));
  EXPECT_EQ(lines_of(folder + "pellamm1.end.state"),
            QStringList({";Pellam state mark - this file was generated automatically",
                         "launched ok, command_line: /a /e /m:M1", "same stage", "no stage",
                         "ERROR:02 communication error", "finished"}));
  EXPECT_FALSE(QFile::exists(files.log_path()));
}

TEST(LoaderFiles, NoCommandLineAndNoPrefixTag) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  StateFiles files(folder, "pellam", true);
  files.WriteLog(" Pellam started");
  files.WriteStartState("  ");
  EXPECT_EQ(lines_of(folder + "pellam.start.state").value(1), "launched ok, no command_line");
  EXPECT_EQ(lines_of(folder + "pellam.log"), QStringList({" Pellam started"}));
}

TEST(LoaderFiles, ExistingTargetStopsTheRenameAndLinesStayInTheRunsFile) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  StateFiles files(folder, "pellamx", false);
  files.WriteStartState("x");
  write_file(folder + "pellamx.zz.state", "other\r\n");
  files.WriteState("zz", "line");
  EXPECT_EQ(files.CurrentStage(), "start");
  EXPECT_EQ(read_file(folder + "pellamx.zz.state"), "other\r\n");
  EXPECT_EQ(lines_of(folder + "pellamx.start.state").value(2), "line");
  // The end stage replaces an end file that is not this run's.
  write_file(folder + "PELLAMX.END.STATE", "stale\r\n");
  files.WriteState("end", "finished");
  EXPECT_EQ(entries(folder), QStringList({"pellamx.end.state", "pellamx.zz.state"}));
  EXPECT_EQ(lines_of(folder + "pellamx.end.state").value(3), "finished");
}

// A stage moves the run's own file, never another one of the prefix that
// turned up meanwhile (one that comes first in the folder, say): the other
// stays as it is and the run's lines stay in its own file.
TEST(LoaderFiles, TheRunMovesItsOwnFileNotAnother) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  StateFiles files(folder, "pellamx", false);
  files.WriteStartState("/m:x");
  write_file(folder + "pellamx.50.state", "other run\r\n");
  files.WriteState("0", "line");
  EXPECT_EQ(entries(folder), QStringList({"pellamx.0.state", "pellamx.50.state"}));
  EXPECT_EQ(read_file(folder + "pellamx.50.state"), "other run\r\n");
  EXPECT_EQ(lines_of(folder + "pellamx.0.state"),
            QStringList({";Pellam state mark - this file was generated automatically",
                         "launched ok, command_line: /m:x", "line"}));
}

// A run whose file was removed makes the next stage's file anew, with its
// header, and carries on there.
TEST(LoaderFiles, AFileRemovedDuringTheRunIsMadeAgainWithItsHeader) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  StateFiles files(folder, "pellamx", false);
  files.WriteStartState("/m:x");
  ASSERT_TRUE(QFile::remove(folder + "pellamx.start.state"));
  files.WriteState("10", QString());
  files.WriteState("end", "finished");
  EXPECT_EQ(files.CurrentStage(), "end");
  EXPECT_EQ(entries(folder), QStringList({"pellamx.end.state"}));
  EXPECT_EQ(lines_of(folder + "pellamx.end.state"),
            QStringList({";Pellam state mark - this file was generated automatically", "finished"}));
}

TEST(LoaderFiles, MissingFolderIsIgnored) {
  // Nothing is thrown, no folder is made and nothing is written anywhere.
  QTemporaryDir dir;
  const QString missing = dir.path() + "/missing/";
  StateFiles files(missing, "pellam", true);
  EXPECT_NO_THROW(files.WriteStartState("x"));
  EXPECT_NO_THROW(files.WriteState("end", "finished"));
  EXPECT_NO_THROW(files.WriteLog("x"));
  EXPECT_FALSE(QFileInfo::exists(missing));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A start file that cannot be made (here its folder is not there yet) keeps
// the run's stage: the first line that can be written makes the file, as an
// appended line does (without the header), and the run goes on in it.
TEST(LoaderFiles, AStartFileThatCannotBeMadeIsMadeByALaterLine) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/later/";
  StateFiles files(folder, "pellamx", false);
  files.WriteStartState("/m:x");
  EXPECT_FALSE(QFileInfo::exists(folder));
  ASSERT_TRUE(QDir().mkpath(folder));
  files.WriteState(QString(), "loading a.bin len 10");
  EXPECT_EQ(entries(folder), QStringList({"pellamx.start.state"}));
  files.WriteState("end", "finished");
  EXPECT_EQ(entries(folder), QStringList({"pellamx.end.state"}));
  EXPECT_EQ(lines_of(folder + "pellamx.end.state"), QStringList({"loading a.bin len 10", "finished"}));
}
