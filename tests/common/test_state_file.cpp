// The state-file rules that KX-Pictor and Pellam share.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/state_file.h"
#include "platform/names.h"
#include "tests/support/test_support.h"

using common::StateFile;
using testsupport::entries;
using testsupport::read_file;
using testsupport::write_file;

// Gives each test an empty run folder and, outside it, a file called victim. Links planted in the
// run folder point to victim, so its text "keep" shows whether a write or a removal went through a
// link.
class StateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path() + "/run/";
    ASSERT_TRUE(QDir().mkpath(folder));
    victim = dir.path() + "/victim";
    ASSERT_TRUE(write_file(victim, "keep"));
  }
  QTemporaryDir dir;
  QString folder;
  QString victim;
};

TEST_F(StateFileTest, OneFileMovesThroughTheStagesAndCollectsTheLines) {
  // start() clears away the state files of its own prefix in any case, here JOB.050.State and
  // job.end.state, and writes its start file anew. job2.end.state has another prefix and job.log
  // is no state file, so both stay.
  for (const char* name : {"job.start.state", "JOB.050.State", "job.end.state", "job2.end.state", "job.log"}) {
    ASSERT_TRUE(write_file(folder + name, "old"));
  }
  StateFile file(folder, "job");
  // Before start() there is no file to add to, so the line is refused and does not turn up later.
  EXPECT_FALSE(file.append("lost"));
  ASSERT_TRUE(file.start("start", "head\r\n"));
  EXPECT_EQ(entries(folder), (QStringList{"job.log", "job.start.state", "job2.end.state"}));
  EXPECT_TRUE(file.append("one\r\n"));
  EXPECT_TRUE(file.move_to("050"));
  // The run is already at this stage, and moving to the same one again is refused.
  EXPECT_FALSE(file.move_to("050"));
  EXPECT_TRUE(file.append("two\r\n"));
  EXPECT_TRUE(file.move_to("end"));
  EXPECT_EQ(file.path(), folder + "job.end.state");
  EXPECT_EQ(entries(folder), (QStringList{"job.end.state", "job.log", "job2.end.state"}));
  // A move renames the file along with its content, so the end file holds the head and the lines
  // added at each stage, without the "old" text.
  EXPECT_EQ(read_file(folder + "job.end.state"), "head\r\none\r\ntwo\r\n");
}

TEST_F(StateFileTest, FilesOfTheNewNameStopAMoveExceptTheEnd) {
  StateFile file(folder, "job");
  ASSERT_TRUE(file.start("start"));
  ASSERT_TRUE(write_file(folder + "JOB.010.STATE", "other"));
  ASSERT_TRUE(QFile::link(victim, folder + "job.020.state"));
  // One name is taken by a file in another case, the other by a link. Both moves fail without side
  // effects: the stage stays "start", and the next append still reaches the run's own file.
  EXPECT_FALSE(file.move_to("010"));
  EXPECT_FALSE(file.move_to("020"));
  EXPECT_EQ(file.stage(), "start");
  EXPECT_TRUE(file.append("mine\r\n"));
  EXPECT_EQ(read_file(folder + "JOB.010.STATE"), "other");
  // An end file (or a link under its name) that is not this run's goes.
  ASSERT_TRUE(write_file(folder + "Job.End.State", "stale"));
  ASSERT_TRUE(QFile::link(victim, folder + "job.end.state"));
  EXPECT_TRUE(file.move_to("end"));
  EXPECT_EQ(entries(folder), (QStringList{"JOB.010.STATE", "job.020.state", "job.end.state"}));
  EXPECT_EQ(read_file(folder + "job.end.state"), "mine\r\n");
  // The link under the end name was removed itself; the file it pointed to is untouched.
  EXPECT_EQ(read_file(victim), "keep");
}

TEST_F(StateFileTest, LinksNeverLeadAWriteOutside) {
  // Planted under the start file's name or its temporary, or put in place
  // of the run's file while it runs.
  for (const char* planted : {"job.start.state", ".job.start.state.part"}) {
    // Removes the file left by the previous round, since a link cannot be created under a name
    // that is in use.
    QFile::remove(folder + "job.start.state");
    ASSERT_TRUE(QFile::link(victim, folder + planted)) << planted;
    StateFile file(folder, "job");
    EXPECT_TRUE(file.start("start", "head\r\n")) << planted;
    EXPECT_FALSE(QFileInfo(folder + "job.start.state").isSymLink()) << planted;
    // The list also shows that the temporary file is gone: start() leaves nothing but the finished
    // file, which is a real file and not the planted link.
    EXPECT_EQ(entries(folder), QStringList{"job.start.state"}) << planted;
  }
  StateFile file(folder, "job");
  ASSERT_TRUE(file.start("start"));
  ASSERT_TRUE(QFile::remove(folder + "job.start.state"));
  ASSERT_TRUE(QFile::link(victim, folder + "job.start.state"));
  // The run's file has been swapped for a link since start(), so append has to look at what the
  // name stands for now and refuse it.
  EXPECT_FALSE(file.append("line\r\n"));
  EXPECT_EQ(read_file(victim), "keep");
}

TEST_F(StateFileTest, AMissingFolderChangesNothing) {
  StateFile file(folder + "missing/", "job");
  // start() does not create the folder; it fails, and with no file started the two calls after it
  // fail as well.
  EXPECT_FALSE(file.start("start", "head"));
  EXPECT_FALSE(file.move_to("end"));
  EXPECT_FALSE(file.append("x"));
  EXPECT_TRUE(entries(folder).isEmpty());
}

// The names the programs, their batches and ZEB-Setup's readers share, and
// a prefix's pattern, which never takes the files of a longer prefix
// ("pictor" beside the render batch's "pictor1", one machine's tag beside
// another's).
TEST_F(StateFileTest, NamesAndPatternsOfThePrefixes) {
  const struct {
    QString name;
    const char* expected;
  } names[] = {
      {common::state_name(common::kPictorStatePrefix, "050"), "pictor.050.state"},
      {common::end_state_name(common::pellam_state_prefix("cam01")), "pellamcam01.end.state"},
      {common::state_pattern("raster"), "raster.*.state"},
      {common::abort_request_name(common::kPictorStatePrefix), "pictor.abort.request"},
      {StateFile("dir/", "job").path_of(common::kStartStage), "dir/job.start.state"},
  };
  for (const auto& n : names) EXPECT_EQ(n.name, n.expected);

  for (const char* name : {"pictor.start.state", "PICTOR.END.STATE", "pictor1.0.state", "pellamcam01.050.state",
                           "pellamcam011.end.state", "pellamcam01.log"}) {
    ASSERT_TRUE(write_file(folder + name, "x"));
  }
  const struct {
    QString pattern;
    QStringList found;
  } patterns[] = {
      {common::state_pattern(common::kPictorStatePrefix), {"PICTOR.END.STATE", "pictor.start.state"}},
      {common::state_pattern(common::pellam_state_prefix("CAM01")), {"pellamcam01.050.state"}},
      {common::end_state_name(common::pellam_state_prefix("*")), {"pellamcam011.end.state"}},
  };
  for (const auto& p : patterns)
    EXPECT_EQ(platform::list_folder(folder, p.pattern), p.found) << p.pattern.toStdString();
}
