// Following a child through its state files: stages and the bar, the end
// state's lines, time-outs counted in turns, stop requests and abort requests.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <vector>

#include "setup/pipeline/state_wait.h"
#include "tests/setup/pipeline/fake_wait_hooks.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"

namespace {

// Drives wait_state_end and its helpers with no real child: the tests write state files into the
// fixture's folder, while hooks_ runs scripted actions at numbered turns, supplies the stop flag
// and records bar values, pauses and watches. A wait reads the folder, reports through the hooks
// and leaves the end state's lines in pipelineState. hooks_ keeps its counters between waits, so a
// test that waits repeatedly must reset turns before it scripts or counts them again.
// TurnWatchTest below uses a real event loop and a temporary folder of its own instead.
class StateWaitTest : public pipeline_test::PipelineTest {
 protected:
  // Replaces every state file of the prefix with one of the stage.
  void stage(const QString& name, const QByteArray& text = "2024-01-01 10:00:00 START\r\n") {
    // Qt's name filters ignore case by default, so this also removes "Pictor.033.State" or
    // "pictor.END.state" left by an earlier case. "pictor1.end.state" would stay, because the
    // pattern needs a dot right after "pictor".
    for (const QString& old : QDir(folder).entryList({"pictor.*.state"})) QFile::remove(folder + old);
    ASSERT_TRUE(write(folder + name, text));
  }
  // The capital P differs from the lower-case names the tests mostly write, so the waits pass only
  // if file names are matched without regard to case.
  QString prefix() const { return folder + "Pictor"; }

  void TearDown() override {
    // Checked after each test of this fixture, so a single wait that pauses for another length
    // fails the test that made it.
    for (const int32_t ms : hooks_.pauses) EXPECT_EQ(ms, pipeline::kWaitTurnMs);
    pipeline_test::PipelineTest::TearDown();
  }

  pipeline_test::FakeWaitHooks hooks_;
};

TEST_F(StateWaitTest, StagesMoveTheBarInItsRange) {
  struct Case {
    QString name;
    int32_t from, to;
    int32_t expected;
  };
  // The expected value is from + percent * (to - from) / 100: stage 50 in 40..80 gives 60, and 033
  // in 0..40 gives 13.2, reported as 13. 150 is held at 100 and -5 at 0; an empty stage counts as
  // 0 and "7x" by its leading digit.
  const Case cases[] = {
      {"pictor.start.state", 0, 40, 0}, {"pictor.50.state", 0, 40, 20},  {"pictor.50.state", 40, 80, 60},
      {"pictor.100.state", 40, 80, 80}, {"pictor.150.state", 0, 40, 40}, {"pictor.-5.state", 0, 40, 0},
      {"pictor..state", 0, 40, 0},      {"pictor.7x.state", 0, 100, 7},  {"Pictor.033.State", 0, 40, 13},
  };
  for (const Case& c : cases) {
    hooks_.bar.clear();
    // The script is keyed by turn number, so without this reset the action for turn 1 would not
    // run again in the second case.
    hooks_.turns = 0;
    stage(c.name);
    hooks_.script = {{1, [this] { stage("pictor.END.state", "x END\r\n"); }}};
    EXPECT_EQ(pipeline::wait_state_end(pipelineState, prefix(), 300, c.from, c.to, hooks_), pipeline::kWaitEnded)
        << c.name.toStdString();
    // One value comes from the stage found at the start, the other from the end state that turn 1
    // puts in its place.
    ASSERT_EQ(hooks_.bar.size(), 2u) << c.name.toStdString();
    EXPECT_EQ(hooks_.bar[0], c.expected) << c.name.toStdString();
    EXPECT_EQ(hooks_.bar[1], c.to) << "the hooks_.bar ends at the range's end";
  }
}

TEST_F(StateWaitTest, AnEmptyRangeLeavesTheBarAlone) {
  stage("pictor.50.state");
  hooks_.script = {{2, [this] { stage("pictor.end.state", "x END\r\n"); }}};
  // With from equal to to, stage 50 reports nothing during the two turns; the single 100 comes
  // with the end state.
  EXPECT_EQ(pipeline::wait_state_end(pipelineState, prefix(), 300, 100, 100, hooks_), pipeline::kWaitEnded);
  EXPECT_EQ(hooks_.bar, std::vector<int32_t>({100}));
}

TEST_F(StateWaitTest, EndStateLinesDecideTheResultAndFillTheStateLines) {
  struct Case {
    QByteArray text;
    int32_t result;
    QStringList errors;
    QStringList done;
  };
  // Any ERROR: line makes the result an error, even with the text "0". The text after the marker
  // is kept with its outer blanks trimmed, and a line holding both markers counts as an error
  // only, with "done: y" left inside its text.
  const Case cases[] = {
      {"a END\r\n", pipeline::kWaitEnded, {}, {}},
      {"ERROR:0\r\n", pipeline::kWaitEndedWithErrors, {"0"}, {}},
      {"t ERROR:04 KX machine flash memory error\r\nt done: 12 frames \r\n",
       pipeline::kWaitEndedWithErrors,
       {"04 KX machine flash memory error"},
       {"12 frames"}},
      {"t ERROR: 1000 x done: y\r\n", pipeline::kWaitEndedWithErrors, {"1000 x done: y"}, {}},
  };
  for (const Case& c : cases) {
    stage("pictor.end.state", c.text);
    EXPECT_EQ(pipeline::wait_state_end(pipelineState, prefix(), 300, 0, 40, hooks_), c.result) << c.text.toStdString();
    const pipeline::StateLines& lines = pipelineState.state().stateLines;
    // pipelineState is shared by the cases, so these comparisons also show that a wait drops the
    // lines of the one before: "12 frames" must be gone in the last case.
    EXPECT_EQ(QStringList(lines.StateErrors.begin(), lines.StateErrors.end()), c.errors);
    EXPECT_EQ(QStringList(lines.StateDoneLines.begin(), lines.StateDoneLines.end()), c.done);
  }
  // The loop does not reset turns, so zero here covers all the cases together.
  EXPECT_EQ(hooks_.turns, 0) << "an end state present at the start needs no turn";
}

TEST_F(StateWaitTest, TimeOutsAreCountedInTurns) {
  // The limit is five turns a second plus one: 1 gives 6 and 3 gives 16. Zero and negative
  // time-outs both fall back to 51 turns, the count for ten seconds.
  const std::pair<int32_t, int> cases[] = {{0, 51}, {1, 6}, {3, 16}, {-2, 51}};
  for (const auto& [timeout, maxTurns] : cases) {
    hooks_.turns = 0;
    EXPECT_EQ(pipeline::wait_state_end(pipelineState, prefix(), timeout, 0, 40, hooks_), pipeline::kWaitTimedOut);
    EXPECT_EQ(hooks_.turns, maxTurns) << "time-out " << timeout;
  }
  // A wait sees an end state that comes on its last turn.
  hooks_.turns = 0;
  hooks_.script = {{5, [this] { stage("pictor.end.state", "x END\r\n"); }}};
  EXPECT_EQ(pipeline::wait_state_end(pipelineState, prefix(), 1, 0, 40, hooks_), pipeline::kWaitEnded);
}

// A turn's pause is told what ends it early: the prefix's end state, in the
// prefix's folder. A stage does not end it.
TEST_F(StateWaitTest, EachTurnIsWatchedForTheEndStateInThePrefixsFolder) {
  stage("pictor.010.state");
  hooks_.script[2] = [this] { stage("pictor.050.state"); };
  // write() rather than stage() leaves "pictor.050.state" in place, so the watch's condition must
  // find the end state beside an older stage.
  hooks_.script[3] = [this] { ASSERT_TRUE(write(folder + "pictor.end.state", "x END\r\n")); };
  EXPECT_EQ(pipeline::wait_state_end(pipelineState, prefix(), 300, 0, 40, hooks_), pipeline::kWaitEnded);
  EXPECT_EQ(hooks_.reached, (std::vector<bool>{false, false, true}));
  ASSERT_EQ(hooks_.watched.size(), 3u);
  for (const QStringList& paths : hooks_.watched) {
    ASSERT_EQ(paths.size(), 1);
    // Both sides are cleaned because folder ends in a slash, which the watched path may or may not
    // carry.
    EXPECT_EQ(QDir::cleanPath(paths.first()), QDir::cleanPath(folder));
  }
}

// A child killed mid-run leaves its last stage ("pictor.045.state", which
// comes first in name order) beside the end state its batch writes for it:
// the end state ends the wait at once.
TEST_F(StateWaitTest, AnEndStateBesideAKilledChildsLastStageEndsTheWait) {
  stage("pictor.045.state");
  ASSERT_TRUE(write(folder + "pictor.end.state", "ERROR:0 \r\n"));
  EXPECT_EQ(pipeline::current_state_file(prefix()), "pictor.end.state");
  EXPECT_EQ(pipeline::wait_state_end(pipelineState, prefix(), 300, 0, 40, hooks_), pipeline::kWaitEndedWithErrors);
  EXPECT_EQ(hooks_.turns, 0);
  const pipeline::StateLines& lines = pipelineState.state().stateLines;
  EXPECT_EQ(QStringList(lines.StateErrors.begin(), lines.StateErrors.end()), QStringList({"0"}));
}

TEST_F(StateWaitTest, OtherPrefixesAreNotTaken) {
  // A prefix must be followed directly by a dot: neither "pictor1" nor "pictorx" belongs to
  // "Pictor", and an abort request is no state file. The wait therefore runs into its time-out.
  ASSERT_TRUE(write(folder + "pictor1.end.state", "x END\r\n"));
  ASSERT_TRUE(write(folder + "pictorx.end.state", "x END\r\n"));
  ASSERT_TRUE(write(folder + "pictor.abort.request", "x\r\n"));
  EXPECT_EQ(pipeline::wait_state_end(pipelineState, prefix(), 1, 0, 40, hooks_), pipeline::kWaitTimedOut);
  // The lookup ignores the prefix's case but returns the name as it is spelt on disk, without the
  // folder.
  EXPECT_EQ(pipeline::current_state_file(folder + "PICTOR1"), "pictor1.end.state");
}

TEST_F(StateWaitTest, AStopBeforeTheWaitReturnsAtOnceAndWritesNothing) {
  hooks_.stop = true;
  stage("pictor.50.state");
  EXPECT_EQ(pipeline::wait_state_end(pipelineState, prefix(), 300, 0, 40, hooks_), pipeline::kWaitStopped);
  EXPECT_EQ(hooks_.turns, 0);
  EXPECT_TRUE(hooks_.bar.empty());
  EXPECT_FALSE(QFile::exists(folder + "pictor.abort.request"));
}

TEST_F(StateWaitTest, AStopDuringTheWaitWritesTheAbortRequestAtEveryTurn) {
  stage("pictor.10.state");
  // The stop comes on turn 2 and the request is deleted on turn 3, so the file found at the end
  // must have been written again afterwards. The result follows the child's end state, not the
  // stop.
  hooks_.script = {{2, [this] { hooks_.stop = true; }},
                   {3, [this] { QFile::remove(folder + "pictor.abort.request"); }},
                   {5, [this] { stage("pictor.end.state", "x ERROR: 4000 Render cancelled\r\n"); }}};
  EXPECT_EQ(pipeline::wait_state_end(pipelineState, prefix(), 300, 0, 40, hooks_), pipeline::kWaitEndedWithErrors);
  EXPECT_EQ(hooks_.turns, 5) << "a stop does not end the wait";
  // Written under the name the child looks for, again after it was removed.
  EXPECT_EQ(testsupport::entries(folder).filter("abort"), QStringList({"pictor.abort.request"}));
  // The file name is lower-cased, but the text inside keeps the prefix as the caller spelt it.
  EXPECT_EQ(read(folder + "pictor.abort.request"), ("ZEB Setup: " + prefix() + " to abort\r\n").toUtf8());
}

TEST_F(StateWaitTest, TheDrainFollowsAStoppedChildToItsEnd) {
  hooks_.stop = true;
  stage("pictor.30.state");
  hooks_.script = {{3, [this] { stage("pictor.end.state", "x END\r\n"); }}};
  // Unlike wait_state_end, the drain does not return at once on a stop that is already set: it
  // writes the request, takes its three turns and leaves the bar alone.
  EXPECT_EQ(pipeline::drain_state_end(pipelineState, prefix(), 300, hooks_), pipeline::kWaitEnded);
  EXPECT_EQ(hooks_.turns, 3);
  EXPECT_TRUE(hooks_.bar.empty());
  EXPECT_TRUE(QFile::exists(folder + "pictor.abort.request"));
}

TEST_F(StateWaitTest, AbortRequestsKeepAnExistingSpellingAndAreRemovedInAnyCase) {
  const QString tag = folder + "temp/pellamCAM01";
  ASSERT_TRUE(QDir().mkpath(folder + "temp"));
  // With no request on disk, the name part of the tag is lower-cased.
  EXPECT_EQ(pipeline::abort_request_path(tag), folder + "temp/pellamcam01.abort.request");
  ASSERT_TRUE(write(folder + "temp/PellamCam01.Abort.Request", "old"));
  EXPECT_TRUE(pipeline::write_abort_request(tag));
  // A single entry shows that the existing file was overwritten under its own spelling; a second,
  // lower-case file beside it would fail here.
  EXPECT_EQ(testsupport::entries(folder + "temp"), QStringList({"PellamCam01.Abort.Request"}));
  EXPECT_EQ(read(folder + "temp/PellamCam01.Abort.Request"), ("ZEB Setup: " + tag + " to abort\r\n").toUtf8());
  EXPECT_TRUE(pipeline::remove_abort_request(tag));
  EXPECT_TRUE(testsupport::entries(folder + "temp").isEmpty());
}

// The pause of a turn under a real message loop: a change in a watched
// folder or file after which the watch's condition holds ends it; other
// changes do not. (Only bounds that hold on a busy machine are checked: a
// pause that ends early takes far less than its minute.)
TEST(TurnWatchTest, APauseEndsOnceItsWatchSeesWhatItWaitsForAndNotBefore) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + "/";
  const auto put = [&folder](const QString& name, const QByteArray& bytes) {
    QFile f(folder + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  };
  // Compares the whole content, so a missing or half-written file does not yet satisfy the watch.
  // name and bytes are copied because the returned condition outlives this call.
  const auto holds = [&folder](const QString& name, const QByteArray& bytes) {
    return [&folder, name, bytes] {
      QFile f(folder + name);
      return f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
    };
  };
  put("used", "old");
  struct Case {
    const char* what;
    QStringList paths;
    QString name;  // written 20 ms into the pause ("": nothing)
    QByteArray bytes;
    QString awaited;  // the file whose bytes end the pause
    QByteArray awaitedBytes;
    int ms;
    bool endsEarly;
  };
  // The order matters: the third case writes nothing and relies on "used" still holding the "new"
  // that the second case wrote, so its condition is true before its pause begins.
  const std::vector<Case> cases = {
      {"a file created in the folder", {folder}, "x.end.state", "end", "x.end.state", "end", 60000, true},
      {"an existing file written in place", {folder + "used"}, "used", "new", "used", "new", 60000, true},
      {"what was there before the pause", {folder}, "", "", "used", "new", 60000, true},
      {"another file", {folder}, "other", "x", "x.end.state", "never", 300, false},
      {"a folder that does not exist", {folder + "missing/"}, "", "", "x.end.state", "never", 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The timer can fire only while the pause runs its event loop, so the file changes after the
    // watch has been handed over.
    if (!c.name.isEmpty()) QTimer::singleShot(20, [&] { put(c.name, c.bytes); });
    QElapsedTimer clock;
    clock.start();
    pipeline::pause_with_events(c.ms, pipeline::TurnWatch{c.paths, holds(c.awaited, c.awaitedBytes)});
    const qint64 took = clock.elapsed();
    if (c.endsEarly) {
      EXPECT_LT(took, 30000);
    } else {
      // Allows a timer to fire slightly early: a 300 ms pause passes from 270 ms on.
      EXPECT_GE(took, c.ms - 30);
    }
    // Handles events still queued from this case before its files are removed. "used" is kept on
    // purpose for the case that follows its change.
    QCoreApplication::processEvents();
    QFile::remove(folder + "x.end.state");
    QFile::remove(folder + "other");
  }
}

TEST(StateStage, NamesAndPercentages) {
  EXPECT_EQ(pipeline::state_stage("pictor.050.state"), "050");
  // The stage is the second dot-separated part, so a name with only one dot yields its ending, and
  // a name with none yields an empty stage.
  EXPECT_EQ(pipeline::state_stage("pictor.state"), "state");
  EXPECT_EQ(pipeline::state_stage("pictor"), "");
  EXPECT_EQ(pipeline::stage_percent("start"), 0);
  // Halves round to the even neighbour: 62.5 goes down to 62, while 63.5 goes up to 64.
  EXPECT_EQ(pipeline::stage_percent("62.5"), 62);
  EXPECT_EQ(pipeline::stage_percent("63.5"), 64);
  EXPECT_EQ(pipeline::stage_percent("999"), 100);
}

}  // namespace
