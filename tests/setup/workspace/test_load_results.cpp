// Machine addresses and the results of the last load.

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include "setup/workspace/load_results.h"
#include "tests/support/current_owner.h"
#include "workspace_fixture.h"

namespace {

using workspace::owner;

// Appends to a table that counts from 1, so the first machine added is number 1, the number the
// results refer to. The tests write through owner() and read through stateOwner, so both must lead
// to the same state.
void add_machine(const QString& name, const QString& settings = QString()) {
  workspace::KXmach m;
  m.Machine = name;
  m.IPSettings = settings;
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.KXmachs.append(m); });
}

using MachineAddress = workspace_test::WorkspaceTest;

TEST_F(MachineAddress, SplitsTheSettings) {
  struct Case {
    QString settings;
    QString address;
    int port;
    int channel;
  } cases[] = {
      {"10.1.2.3:5000 TCP 3", "10.1.2.3", 5000, 3},
      {"10.1.2.3 TCP 0", "10.1.2.3", 5000, 0},
      {"10.0.0.7:6001 UDP 1", "10.0.0.7", 6001, 1},
      {"10.0.0.8: TCP 2", "10.0.0.8", 5000, 2},
      {"10.0.0.9:7000", "10.0.0.9", 7000, 0},
      {"10.0.0.9:70x0 TCP 20", "10.0.0.9", 0, 20},  // no port number: none is tried; the channel is not held
      {"", "", 5000, 0},
  };
  for (const Case& c : cases) {
    // Empties the table so that the machine of the case is number 1 again.
    owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.KXmachs.clear(); });
    add_machine("Hall-A", c.settings);
    const workspace::MachAddress a = workspace::parse_machine_address(owner().state(), 1);
    EXPECT_EQ(a.Tag, "Hall-A");
    EXPECT_EQ(a.Settings, c.settings);
    EXPECT_EQ(a.Address, c.address) << c.settings.toStdString();
    EXPECT_EQ(a.Port, c.port) << c.settings.toStdString();
    EXPECT_EQ(a.Channel, c.channel) << c.settings.toStdString();
  }
}

TEST_F(MachineAddress, IndexOutsideTheTableGivesTheDefault) {
  add_machine("a", "10.0.0.1:6000 TCP 4");
  // With one machine in the table, 0 and 2 lie directly outside its range. The default is not all
  // zeros: its port is 5000.
  for (int index : {0, 2, -1}) {
    const workspace::MachAddress a = workspace::parse_machine_address(stateOwner->state(), index);
    EXPECT_EQ(a.Tag, "");
    EXPECT_EQ(a.Address, "");
    EXPECT_EQ(a.Port, 5000);
    EXPECT_EQ(a.Channel, 0);
  }
}

class LoadResultsTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    folder = base + "Labels/Show/";
    // Makes the overlay folder but not the temp folder in it, so a test that writes no state file
    // also covers the missing folder.
    QDir().mkpath(folder);
    owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.OverlayFolder = folder; });
  }
  // Writes a state file and sets its age, since the time of a result is the modification time of
  // its file. The time comes last because writing would change it. A failed ASSERT leaves only
  // this helper, and the test goes on.
  void state(const QString& name, const QByteArray& bytes, const QDateTime& time) {
    const QString path = folder + "temp/" + name;
    ASSERT_TRUE(write(path, bytes));
    QFile f(path);
    // Opened for reading and writing because opening for writing alone would empty the file just
    // written.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
  }
  QString folder;
};

TEST_F(LoadResultsTest, OneEntryPerKnownStateFile) {
  add_machine("hall-a");  // 1
  add_machine("Foyer");   // 2
  add_machine("HALL-A");  // 3: same name, the first one counts
  add_machine("Bar");     // 4: no state file
  const QDateTime t1(QDate(2017, 3, 4), QTime(10, 0, 0));
  const QDateTime t2(QDate(2017, 3, 4), QTime(11, 30, 0));
  // The machine name stands between the prefix and ".end.state" and is compared without regard to
  // case, so this file belongs to machine 1 and the next to machine 2.
  state("pellamHall-A.end.state", workspace_test::crlf({";Pellam state mark", "done: bank 1"}), t1);
  state("PELLAMfoyer.END.STATE", workspace_test::crlf({"ERROR:02 communication error"}), t2);
  state("pellamghost.end.state", workspace_test::crlf({"done: x"}), t1);            // no such machine
  state("pellamBar.2.state", workspace_test::crlf({"ERROR:01 socket error"}), t1);  // not final
  owner().change(workspace::Aspect::kResults, [&](workspace::Workspace& w) { w.results.ResultSummary = "old"; });

  workspace::restore_pellam_results(*stateOwner);

  const workspace::LoadResults& r = owner().state().results;
  EXPECT_EQ(r.ResultSummary, "");
  // The result tables run in parallel: one index gives machine, time and error of the same load.
  // Their sizes are checked first because the lines below read entries 1 and 2.
  ASSERT_EQ(r.ResultMachines.upper_bound(), 2);
  ASSERT_EQ(r.ResultTimes.upper_bound(), 2);
  ASSERT_EQ(r.ResultErrors.upper_bound(), 2);
  // Name order of the listing, without regard to case: foyer, then hall-a.
  EXPECT_EQ(r.ResultMachines[1], 2);
  EXPECT_EQ(r.ResultTimes[1], t2);
  // The code is taken as a number, so "ERROR:02" gives "2". An empty code, as in the second entry,
  // means that the load had no error.
  EXPECT_EQ(r.ResultErrors[1], "2");
  EXPECT_EQ(r.ResultMachines[2], 1);
  EXPECT_EQ(r.ResultTimes[2], t1);
  EXPECT_EQ(r.ResultErrors[2], "");

  // The answer is the index of the result and not the machine number: machine 1 has its result in
  // entry 2. A return of 0 means no good load.
  EXPECT_EQ(workspace::machine_loaded_ok(stateOwner->state().results, 1), 2);
  EXPECT_EQ(workspace::machine_loaded_ok(stateOwner->state().results, 2), 0);  // error
  EXPECT_EQ(workspace::machine_loaded_ok(stateOwner->state().results, 3), 0);  // the file counted for machine 1
  EXPECT_EQ(workspace::machine_loaded_ok(stateOwner->state().results, 4), 0);  // no file
  EXPECT_EQ(workspace::machine_loaded_ok(stateOwner->state().results, 0), 0);
}

TEST_F(LoadResultsTest, UnreadableStateFileIsNotAGoodLoad) {
  add_machine("hall");
  add_machine("foyer");
  // A folder cannot be read as a file by any user, so this half of the test holds for root too.
  QDir().mkpath(folder + "temp/pellamhall.end.state");  // a folder of that name
  state("pellamfoyer.end.state", workspace_test::crlf({"done: bank 1"}), now);
  // Takes away all permissions. Root can read the file anyway, which is why the checks for this
  // machine depend on the user id.
  ASSERT_TRUE(QFile::setPermissions(folder + "temp/pellamfoyer.end.state", QFileDevice::Permissions()));

  workspace::restore_pellam_results(*stateOwner);

  const workspace::LoadResults& r = owner().state().results;
  ASSERT_EQ(r.ResultMachines.upper_bound(), 2);
  EXPECT_EQ(r.ResultMachines[1], 2);
  EXPECT_EQ(r.ResultMachines[2], 1);
  EXPECT_EQ(r.ResultErrors[2], workspace::kUnreadableStateCode);
  EXPECT_EQ(workspace::machine_loaded_ok(stateOwner->state().results, 1), 0);
  if (::geteuid() != 0) {
    EXPECT_EQ(r.ResultErrors[1], workspace::kUnreadableStateCode);
    EXPECT_EQ(workspace::machine_loaded_ok(stateOwner->state().results, 2), 0);
  }
  QFile::setPermissions(folder + "temp/pellamfoyer.end.state", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(LoadResultsTest, NoTempFolderOrNoOverlayGivesNoResults) {
  add_machine("hall");
  // Puts in results of an earlier load, to see that the tables are emptied even when there is
  // nothing to read.
  owner().change(workspace::Aspect::kResults, [&](workspace::Workspace& w) {
    w.results.ResultMachines.append(1);
    w.results.ResultErrors.append("");
    w.results.ResultTimes.append(now);
  });
  workspace::restore_pellam_results(*stateOwner);
  EXPECT_TRUE(owner().state().results.ResultMachines.is_empty());
  EXPECT_TRUE(owner().state().results.ResultErrors.is_empty());
  EXPECT_TRUE(owner().state().results.ResultTimes.is_empty());
  EXPECT_EQ(workspace::machine_loaded_ok(stateOwner->state().results, 1), 0);

  state("pellamhall.end.state", "", now);
  // There is a state file in the folder by now, but without an overlay folder in the state it must
  // not be looked for.
  owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.OverlayFolder.clear(); });
  workspace::restore_pellam_results(*stateOwner);
  EXPECT_TRUE(owner().state().results.ResultMachines.is_empty());
}

}  // namespace

namespace {

// A load that went well with a remark (Pellam's "done:" line when the
// playback may not have started) counts as good and keeps its remark.
TEST_F(LoadResultsTest, DoneLinesAreKeptAsNotesOfAGoodLoad) {
  add_machine("stage");
  add_machine("hall");
  const QDateTime t(QDate(2017, 3, 4), QTime(10, 0, 0));
  state("pellamstage.end.state",
        workspace_test::crlf({";Pellam state mark", "loaded OK 2017-03-04 10:00:00",
                              "done: playback not started, no reply to the start request 2017-03-04 10:00:05",
                              "finished"}),
        t);
  // The listing goes by name, so hall becomes entry 1 and stage entry 2, the reverse of the
  // machine numbers. Hall has no "done:" line and so an empty note.
  state("pellamhall.end.state", workspace_test::crlf({"loaded OK", "finished"}), t);
  workspace::restore_pellam_results(*stateOwner);
  const workspace::LoadResults& r = owner().state().results;
  ASSERT_EQ(r.ResultNotes.upper_bound(), 2);
  EXPECT_EQ(r.ResultMachines[2], 1);
  // The note is the rest of the line after "done: ", with its time kept.
  EXPECT_EQ(r.ResultNotes[2], "playback not started, no reply to the start request 2017-03-04 10:00:05");
  EXPECT_EQ(r.ResultNotes[1], "");
  EXPECT_EQ(workspace::machine_loaded_ok(stateOwner->state().results, 1), 2);
}

// A machine that refused the playback start after its load: a failed
// load, with Pellam's line as its reason.
TEST_F(LoadResultsTest, ARefusedPlaybackStartIsAFailedLoad) {
  add_machine("stage");
  const QDateTime t(QDate(2017, 3, 4), QTime(10, 0, 0));
  // Only the wording separates this from the good load above: there the start request got no
  // reply, here the machine refused it. The "loaded OK" line is in both files and does not decide.
  const QString refused = "playback not started, the machine refused the start request: \"ERR 4\" 2017-03-04 10:00:05";
  state("pellamstage.end.state",
        workspace_test::crlf({";Pellam state mark", "loaded OK 2017-03-04 10:00:00", "done: " + refused, "finished"}),
        t);
  workspace::restore_pellam_results(*stateOwner);
  const workspace::LoadResults& r = owner().state().results;
  ASSERT_EQ(r.ResultErrors.upper_bound(), 1);
  EXPECT_EQ(r.ResultErrors[1], workspace::kPlaybackRefusedCode);
  EXPECT_EQ(r.ResultNotes[1], refused);
  EXPECT_EQ(workspace::machine_loaded_ok(stateOwner->state().results, 1), 0);
}

// After a failed load run, a machine of the run whose result is older than
// the run is not shown as loaded: its note is the run's reason. Machines the
// run left alone, and results the run wrote, keep what their files say.
TEST_F(LoadResultsTest, AFailedLoadRunTakesTheOldResultsOfItsMachines) {
  add_machine("a");
  add_machine("b");
  add_machine("c");
  const QDateTime before(QDate(2017, 3, 4), QTime(10, 0, 0));
  const QDateTime started(QDate(2017, 3, 4), QTime(11, 0, 0));
  state("pellama.end.state", workspace_test::crlf({"loaded OK", "finished"}), before);
  state("pellamb.end.state", workspace_test::crlf({"loaded OK", "finished"}), before);
  // Written five seconds after the start of the run, so this result is the run's own. The other
  // two are an hour older than the run.
  state("pellamc.end.state", workspace_test::crlf({"loaded OK", "finished"}), started.addSecs(5));
  // Refers to the live state, so it shows the failure that is stored only in the next step.
  const workspace::RunFailure& run = stateOwner->state().runs.loadFailure;
  stateOwner->change(workspace::Aspect::kResults, [&](workspace::Workspace& w) {
    w.runs.loadFailure = workspace::RunFailure{
        folder, started.addSecs(9), "the load failed: a: no load result was written", started, {}};
    // The run covers machines 1 and 3, which are a and c. Only a is both part of the run and older
    // than it, so b and c keep their good results.
    w.runs.loadFailure.Machines.append(1);
    w.runs.loadFailure.Machines.append(3);
  });
  workspace::restore_pellam_results(*stateOwner);
  const workspace::Workspace& w = stateOwner->state();
  EXPECT_EQ(workspace::machine_loaded_ok(w.results, 1), 0);
  EXPECT_NE(workspace::machine_loaded_ok(w.results, 2), 0);  // not of the run
  EXPECT_NE(workspace::machine_loaded_ok(w.results, 3), 0);  // loaded by the run
  // The old result is not removed: its entry stays, with the error code and the note replaced.
  ASSERT_EQ(w.results.ResultMachines[1], 1);
  EXPECT_EQ(w.results.ResultErrors[1], workspace::kNotLoadedByRunCode);
  EXPECT_EQ(w.results.ResultNotes[1], run.Reason);

  // A run that went through takes nothing.
  stateOwner->change(workspace::Aspect::kResults, [](workspace::Workspace& ws) { ws.runs.loadFailure.Reason.clear(); });
  workspace::restore_pellam_results(*stateOwner);
  EXPECT_NE(workspace::machine_loaded_ok(stateOwner->state().results, 1), 0);
}

}  // namespace
