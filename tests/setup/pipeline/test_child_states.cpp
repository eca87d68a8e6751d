// wait_state_end against real child processes: fakes of KX-Pictor and Pellam
// that end well, with an error line, crash without an end state or hang;
// a fake that honours the abort request ends when a stop is requested.

#include <QElapsedTimer>
#include <QProcess>

#include "platform/process.h"
#include "setup/pipeline/state_wait.h"
#include "tests/setup/pipeline/fake_wait_hooks.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"

namespace {

class ChildStatesTest : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    use_fake_programs({"KX-Pictor", "Pellam"});
  }
  void TearDown() override {
    if (child.state() != QProcess::NotRunning) {
      child.kill();
      child.waitForFinished();
    }
    PipelineTest::TearDown();
  }
  void start(const QString& program, const QStringList& args, const QString& where) {
    child.setWorkingDirectory(where);
    child.setProgram(programFolder() + program);
    child.setArguments(args);
    child.start();
    ASSERT_TRUE(child.waitForStarted());
  }
  QStringList errors() const {
    const auto& e = pipelineState.state().stateLines.StateErrors;
    return QStringList(e.begin(), e.end());
  }

  QProcess child;
  // The children really work meanwhile: the pauses let the message loop run.
  pipeline_test::FakeWaitHooks hooks_{true};
};

TEST_F(ChildStatesTest, OutcomesOfKxPictor) {
  struct Case {
    const char* mode;
    int32_t result;
    QStringList errors;
  };
  const Case cases[] = {
      {"ok 3 30", pipeline::kWaitEnded, {}},
      {"error 2 10", pipeline::kWaitEndedWithErrors, {"2001 Psd open error fake.psd"}},
      {"font 1 10", pipeline::kWaitEndedWithErrors, {"3000 unable to read font: UnableToReadFont `bad.ttf' (fake)"}},
  };
  for (const Case& c : cases) {
    hooks_.bar.clear();
    for (const QString& old : QDir(folder).entryList({"*.state"})) QFile::remove(folder + old);
    outcome("KX-Pictor", c.mode);
    start("KX-Pictor", {"/c", "pictor.bin"}, folder);
    EXPECT_EQ(pipeline::wait_state_end(pipelineState, folder + "Pictor", 10, 0, 40, hooks_), c.result) << c.mode;
    EXPECT_EQ(errors(), c.errors) << c.mode;
    ASSERT_FALSE(hooks_.bar.empty());
    EXPECT_EQ(hooks_.bar.back(), 40);
    child.waitForFinished();
  }
}

TEST_F(ChildStatesTest, ACrashWithoutAnEndStateAndAHangTimeOut) {
  for (const char* mode : {"crash", "hang"}) {
    QFile::remove(folder + "pictor.start.state");
    outcome("KX-Pictor", mode);
    start("KX-Pictor", {"/c", "pictor.bin"}, folder);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(pipeline::wait_state_end(pipelineState, folder + "Pictor", 1, 0, 40, hooks_), pipeline::kWaitTimedOut)
        << mode;
    // Six turns of 200 ms.
    EXPECT_GE(clock.elapsed(), 6 * pipeline::kWaitTurnMs) << mode;
    EXPECT_TRUE(QFile::exists(folder + "pictor.start.state")) << mode;
    child.kill();
    child.waitForFinished();
  }
}

// A wait that follows the batch of its child: once the batch has ended, the
// end state it left ends the wait, and none ends it at once, long before
// its time-out (a full disk takes the state copies; a child killed with its
// batch).
TEST_F(ChildStatesTest, AWaitEndsOnceTheBatchHasEnded) {
  struct Case {
    const char* mode;
    QByteArray tail;  // the batch's lines after KX-Pictor
    int32_t result;
  };
  const Case cases[] = {
      {"hang 1", "", pipeline::kWaitChildGone},
      {"killed 2 10", "if exist pictor.end.state  goto yes\r\n echo ERROR:0 >pictor.end.state\r\n:yes\r\n",
       pipeline::kWaitEndedWithErrors},
      {"ok 2 10", "", pipeline::kWaitEnded},
  };
  for (const Case& c : cases) {
    for (const QString& old : QDir(folder).entryList({"*.state"})) QFile::remove(folder + old);
    outcome("KX-Pictor", c.mode);
    ASSERT_TRUE(write(folder + "run.cmd", programFolder().toUtf8() + "KX-Pictor.exe /c pictor.bin\r\n" + c.tail));
    qint64 group = 0;
    ASSERT_TRUE(pipeline::start_batch(folder, "run.cmd", group));
    ASSERT_GT(group, 1);
    EXPECT_EQ(pipeline::wait_state_end(pipelineState, folder + "Pictor", 300, 0, 40, hooks_, group), c.result)
        << c.mode;
    testsupport::pump_until([&] { return !platform::detached_group_alive(group); }, 10000);
  }
  // The drain follows the batch the same way.
  for (const QString& old : QDir(folder).entryList({"*.state"})) QFile::remove(folder + old);
  outcome("KX-Pictor", "hang 1");
  qint64 group = 0;
  ASSERT_TRUE(pipeline::start_batch(folder, "run.cmd", group));
  EXPECT_EQ(pipeline::drain_state_end(pipelineState, folder + "Pictor", 300, hooks_, group), pipeline::kWaitChildGone);
}

TEST_F(ChildStatesTest, PellamStopsAtTheAbortRequestWrittenUnderItsLowerCaseTag) {
  const QString temp = folder + "temp/";
  ASSERT_TRUE(QDir().mkpath(temp));
  outcome("Pellam", "slow 200 50", temp);
  start("Pellam", {"/x:./", "/a", "/e", "/m:CAM01", "/f:temp.image", "/b:0"}, temp);
  hooks_.on_progress = [this](int32_t p) {
    if (p > 0) hooks_.stop = true;  // the operator confirms the stop question
  };
  EXPECT_EQ(pipeline::wait_state_end(pipelineState, temp + "pellamCAM01", 60, 0, 100, hooks_),
            pipeline::kWaitEndedWithErrors);
  EXPECT_EQ(errors(), QStringList({"03 loading cancelled"}));
  EXPECT_TRUE(QFile::exists(temp + "pellamcam01.abort.request"));
  EXPECT_TRUE(QFile::exists(temp + "pellamcam01.end.state"));
}

}  // namespace
