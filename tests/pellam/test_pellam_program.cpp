// The Pellam program against the kx-sim program, as ZEB-Setup starts it:
// automatic start, exit when done, offscreen.

#include <gtest/gtest.h>

#include "tests/pellam/pellam_test_helpers.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

using testsupport::bin_dir;
using testsupport::read_file;
using testsupport::write_file;

namespace {

using pellamtest::kSecondMs;
using pellamtest::pattern;
using pellamtest::state_lines;

// kx-sim as a child process on a port the system chose.
class SimProcess {
 public:
  // Starts the child and waits up to five seconds for its first output line, which names the port.
  // If the child does not start, or that line is late or different, port_ stays 0, so a test must
  // assert port() > 0 before it uses the simulator.
  SimProcess(const QString& folder, const QStringList& faults) : folder_(folder) {
    QDir().mkpath(folder + "store");
    process_.setProgram(bin_dir() + "/kx-sim");
    process_.setArguments(
        QStringList{"--listen", "127.0.0.1:0", "--transcript", folder + "transcript.txt", "--store", folder + "store"} +
        faults);
    process_.start();
    if (!process_.waitForStarted(5000)) return;
    QElapsedTimer t;
    // Waits in slices of 100 ms until a whole line is buffered, because the first output may
    // arrive as only part of a line.
    t.start();
    while (t.elapsed() < 5000 && !process_.canReadLine()) process_.waitForReadyRead(100);
    const QString line = QString::fromLatin1(process_.readLine()).trimmed();
    if (line.startsWith("listening 127.0.0.1:")) port_ = line.section(':', 1).toInt();
  }
  // Asks the child to end and kills it if it is still there after five seconds. The last wait
  // collects the killed process before process_ is destroyed.
  ~SimProcess() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(2000);
  }
  int port() const { return port_; }
  // Like bank(), this reads the file from disk at the moment of the call, so the tests ask for it
  // only after run_pellam has returned.
  QStringList transcript() const {
    return QString::fromLatin1(read_file(folder_ + "transcript.txt")).split('\n', Qt::SkipEmptyParts);
  }
  QByteArray bank(const QString& name) const { return read_file(folder_ + "store/" + name + ".bin"); }

 private:
  QString folder_;
  QProcess process_;
  int port_ = 0;
};

// The result of one run. When finished is false the program did not start or was killed, and
// exitCode then says nothing about how it ended by itself.
struct ProgramRun {
  int exitCode = -1;
  bool finished = false;
  qint64 ms = 0;
};

ProgramRun run_pellam(const QString& folder, const QString& options, int secondMs = 1000) {
  QProcess p;
  p.setProgram(bin_dir() + "/Pellam");
  p.setArguments(options.split(' ', Qt::SkipEmptyParts));
  p.setWorkingDirectory(folder);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("KX_PELLAM_SECOND_MS", QString::number(secondMs));
  // Leaks that LeakSanitizer reports would change the exit code the tests compare with 0, so the
  // known Qt ones are suppressed. The macro is a string literal, joined with its neighbours by the
  // compiler.
  env.insert("LSAN_OPTIONS", "suppressions=" KX_QT_LEAK_SUPPRESSIONS ":print_suppressions=0");
  p.setProcessEnvironment(env);
  // A read from standard input meets end of file at once instead of waiting on a pipe nobody
  // writes to.
  p.setStandardInputFile(QProcess::nullDevice());
  QElapsedTimer t;
  t.start();
  p.start();
  ProgramRun r;
  r.finished = p.waitForFinished(120000);
  if (!r.finished) {
    p.kill();
    p.waitForFinished(2000);
  }
  r.exitCode = p.exitCode();
  r.ms = t.elapsed();
  return r;
}

}  // namespace

TEST(PellamProgram, LoadsThreeFilesAutomatically) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  // The three lengths differ, so a file stored in the wrong bank cannot compare equal below.
  const QByteArray image = pattern(2100, 1), markup = pattern(100, 2), catalogue = pattern(2048, 3);
  write_file(folder + "temp.image", image);
  write_file(folder + "temp.markup", markup);
  write_file(folder + "temp.ppcat", catalogue);
  SimProcess sim(folder, {});
  ASSERT_GT(sim.port(), 0);
  // The state file must repeat this text exactly, so the options are separated by single spaces:
  // run_pellam drops the empty parts that double spaces would make, and the comparison would then
  // fail.
  const QString options = QStringLiteral(
                              "/x:.\\ /a /e /i:127.0.0.1:%1 TCP /k:3 /m:Stage1 /l /f:temp.image /b:0 "
                              "/f:temp.markup /b:127 /f:temp.ppcat /b:1027")
                              .arg(sim.port());
  const ProgramRun run = run_pellam(folder, options);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0);
  // Exactly one state file may remain, with the /m name in lower case: Stage1 gives pellamstage1.
  EXPECT_EQ(QDir(folder).entryList({"*.state"}, QDir::Files), QStringList({"pellamstage1.end.state"}));
  // The whole file is compared, so the order counts as well: mark, command line, two lines for
  // each file, then the end line.
  EXPECT_EQ(state_lines(folder + "pellamstage1.end.state"),
            QStringList({";Pellam state mark - this file was generated automatically",
                         "launched ok, command_line: " + options, "loading temp.image len 2100", "loaded OK",
                         "loading temp.markup len 100", "loaded OK", "loading temp.ppcat len 2048", "loaded OK",
                         "finished"}));
  // Log entries are expected with a leading space, unlike the lines of the state file.
  const QStringList log = state_lines(folder + "pellamstage1.log");
  EXPECT_EQ(log.value(0), " Pellam started");
  EXPECT_EQ(log.count(" file loaded OK"), 3);
  EXPECT_EQ(sim.bank("bank0.ch3"), image);
  EXPECT_EQ(sim.bank("bank127.ch3"), markup);
  EXPECT_EQ(sim.bank("aux3"), catalogue);
  // The expected order is "#Y" with 0, then a bare "#" before each of the three uploads, then "#Y"
  // with 1. Banks 0 and 127 go out as #LDIM with length, bank and the 3 from /k; /b:1027 goes out
  // as #LDAUX without a bank number.
  const QStringList requests = sim.transcript().filter(QRegularExpression("^REQ "));
  EXPECT_EQ(requests, QStringList({"REQ #Y 0,150,0,3 nul=1", "REQ #  nul=1", "REQ #LDIM 2100,0,3 nul=1", "REQ #  nul=1",
                                   "REQ #LDIM 100,127,3 nul=1", "REQ #  nul=1", "REQ #LDAUX 2048,3 nul=1",
                                   "REQ #Y 0,150,1,3 nul=1"}));
}

// Each case has its own folder, simulator and run. The program exits with 0 after a failed load
// too, so the cause can only be read from the state file.
TEST(PellamProgram, FaultsAndAbortEndWithTheirErrorLine) {
  struct Case {
    QStringList faults;
    QString error;
  } cases[] = {
      {{"--ack-error"}, "ERROR:04 KX machine flash memory error"},
      {{"--silent", "probe"}, "ERROR:02 communication error"},
      {{"--close-after-packet", "3"}, "ERROR:02 communication error"},
      {{"--delay", "3", "--abort-after-packet", "2", "--abort-file", "@pellamm1.abort.request"},
       "ERROR:03 loading cancelled"},
  };
  for (Case& c : cases) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    // Puts the case's folder in place of "@", so "@pellamm1.abort.request" becomes a full path.
    // Its file name starts with the lower-case form of /m:M1 and has to change with it.
    for (QString& f : c.faults) f.replace("@", folder);
    // The load must still be going on when the faults after packet 2 or 3 strike, so the file must
    // not shrink to a few packets.
    write_file(folder + "temp.image", pattern(200 * 1024, 4));
    SimProcess sim(folder, c.faults);
    ASSERT_GT(sim.port(), 0);
    const ProgramRun run =
        run_pellam(folder, QStringLiteral("/x:.\\ /a /e /i:127.0.0.1:%1 TCP /m:M1 /f:temp.image /b:0").arg(sim.port()),
                   kSecondMs);
    ASSERT_TRUE(run.finished) << c.error.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = state_lines(folder + "pellamm1.end.state");
    // value(0) gives an empty string when there is no error line, so the comparison fails without
    // reading past the list.
    EXPECT_EQ(lines.filter("ERROR:").value(0), c.error) << c.faults.join(' ').toStdString();
    EXPECT_EQ(lines.count("loaded OK"), 0);
    EXPECT_EQ(lines.last(), "finished");
    // Forty of the shortened seconds handed to run_pellam, plus ten real seconds for everything
    // else.
    EXPECT_LT(run.ms, 40 * kSecondMs + 10000);
  }
}

// The program against a machine that answers every request with an error
// (the uploads take the data): the files load, and the state file and the
// log say that the playback did not start and why.
TEST(PellamProgram, AMachineThatRefusesTheStartIsReported) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  const QByteArray image = pattern(5000, 7);
  write_file(folder + "temp.image", image);
  SimProcess sim(folder, {"--refuse", "*"});
  ASSERT_GT(sim.port(), 0);
  const ProgramRun run =
      run_pellam(folder,
                 QStringLiteral("/x:.\\ /a /e /l /i:127.0.0.1:%1 TCP /m:M1 /f:temp.image /b:0").arg(sim.port()));
  ASSERT_TRUE(run.finished);
  // Without /k the data lands in ch0, where /k:3 led to ch3 in the first test.
  EXPECT_EQ(sim.bank("bank0.ch0"), image);
  const QString note = "playback not started, the machine refused the start request: ~01@ERR 003 Y 0,150,1,0";
  // mid(2) skips the mark and the command line, which holds a port that changes from run to run.
  EXPECT_EQ(state_lines(folder + "pellamm1.end.state").mid(2),
            QStringList({"loading temp.image len 5000", "loaded OK", "done: " + note, "finished"}));
  EXPECT_TRUE(state_lines(folder + "pellamm1.log").contains(" " + note));
}

// Loads 33292288 bytes, which is 31.75 MiB, all zero except the last three, so a load that loses
// its tail cannot compare equal.
TEST(PellamProgram, LargestFileSparse) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  {
    // The enclosing block closes the file, which flushes its buffer before the program reads it.
    QFile f(folder + "big.bin");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(33292288));
    // Writing three bytes from offset 33292285 ends exactly at the set size, so the file does not
    // grow.
    ASSERT_TRUE(f.seek(33292288 - 3));
    f.write("end");
  }
  SimProcess sim(folder, {});
  ASSERT_GT(sim.port(), 0);
  const ProgramRun run =
      run_pellam(folder, QStringLiteral("/x:.\\ /a /e /s /i:127.0.0.1:%1 TCP /f:big.bin /b:1").arg(sim.port()));
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(state_lines(folder + "pellam.end.state").count("loaded OK"), 1);
  EXPECT_EQ(sim.bank("bank1.ch0"), read_file(folder + "big.bin"));
}

// "/h" where no window can be answered: the help goes to standard output and
// the program ends without a state file.
TEST(PellamProgram, HelpWithoutADisplayIsPrinted) {
  // The empty entry leaves QT_QPA_PLATFORM unset; the other one sets it to offscreen.
  for (const char* platform : {"", "offscreen"}) {
    SCOPED_TRACE(platform);
    QTemporaryDir dir;
    QProcess p;
    p.setProgram(bin_dir() + "/Pellam");
    p.setArguments({"/x:.", "/h"});
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These may be inherited from the desktop session that runs the tests and would give the
    // program a display after all.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    if (*platform) env.insert("QT_QPA_PLATFORM", platform);
    env.insert("LSAN_OPTIONS", "suppressions=" KX_QT_LEAK_SUPPRESSIONS ":print_suppressions=0");
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    const bool finished = p.waitForFinished(20000);
    if (!finished) p.kill();
    ASSERT_TRUE(finished);
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith("Pellam application v")) << out.toStdString();
    EXPECT_TRUE(out.contains("/x:")) << out.toStdString();
    EXPECT_FALSE(out.contains('\r'));
    // The folder was empty at the start and is the working directory, so a state file or log
    // written there would show up.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  }
}
