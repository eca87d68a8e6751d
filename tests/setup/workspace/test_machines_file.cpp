/*
 * Checks how the machine list (machines.ini) and an overlay's bindings to machines (bind.ini) are
 * written to disk and read back. Each test puts records into the shared workspace state through
 * its owner or writes a raw file, calls the save or restore function, then compares file bytes or
 * a text dump of the state. Bindings are stored in memory as record numbers but in the file as
 * machine names, so the binding tests need the machine list filled first. Both restore functions
 * replace what the state held before, and both save functions report failure by returning false.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <functional>

#include "common/linefiles.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/machines_file.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace workspace;
using workspace_test::crlf;
using workspace_test::WorkspaceTest;

KXmach mach(const QString& name, const QString& comment, const QString& ip, const QString& group, int sync = 0) {
  KXmach m;
  m.Machine = name;
  m.Comment = comment;
  m.IPSettings = ip;
  m.Group = group;
  m.Sync_Group = sync;
  return m;
}

// The stored fields of every record, one text per record.
QStringList dump(const List<KXmach>& machs) {
  // TypeKey is not set by mach(); the reader derives it from the group, which is why the dump
  // includes it. Iteration starts at record 1, so the blank record in slot 0 gives no text.
  QStringList out;
  for (const KXmach& m : machs) {
    out << QStringList{m.Machine, m.Comment, m.IPSettings, m.Group, m.TypeKey, QString::number(m.Sync_Group)}.join('|');
  }
  return out;
}

QStringList bound() {
  QStringList out;
  for (int32_t p : owner().state().machines.BoundMachines) out << QString::number(p);
  return out;
}

class MachinesFileTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    // The order matters: the labels folder is known only once the settings are loaded, and it must
    // exist before a test can save into it.
    WorkspaceTest::SetUp();
    load_settings();
    QDir().mkpath(owner().state().settings.LabelsFolder);
  }
  const List<KXmach>& machs() const { return stateOwner->state().machines.KXmachs; }
  // Edits the machine records and bindings through the owner.
  void edit_machines(const std::function<void(MachinesState&)>& edit) {
    // The state is read-only outside the owner, so edits go through change() with the aspect they
    // touch.
    stateOwner->change(Aspect::kMachines, [&](Workspace& w) { edit(w.machines); });
  }
  void add_machine(const KXmach& m) {
    edit_machines([&](MachinesState& s) { s.KXmachs.append(m); });
  }
  QString machinesFile() const { return owner().state().settings.LabelsFolder + "machines.ini"; }
};

TEST_F(MachinesFileTest, WritesTheMachineList) {
  // The two records differ in their optional values. Front01 has a comment and sync group 3 and
  // gets both lines; Front02 has an empty comment and sync group 0, so neither line is written. A
  // blank line closes each record.
  add_machine(mach("Front01", "by the door", "10.0.0.5:5000 TCP 0", "KX100_20170305070409", 3));
  add_machine(mach("Front02", "", "10.0.0.5:5000 TCP 1", "KX100_20170305070409"));
  ASSERT_TRUE(save_machines_ini(stateOwner->state()));
  EXPECT_EQ(read(machinesFile()),
            crlf({ini_header_line(stateOwner->env(), "machines list"), "", "Machine=Front01", "Comment=by the door",
                  "IP Settings=10.0.0.5:5000 TCP 0", "Group=KX100_20170305070409", "Sync_Group=3", "",
                  "Machine=Front02", "IP Settings=10.0.0.5:5000 TCP 1", "Group=KX100_20170305070409", ""},
                 true));
}

TEST_F(MachinesFileTest, WritesAnEmptyListAndKeepsValuesOnOneLine) {
  ASSERT_TRUE(save_machines_ini(stateOwner->state()));
  EXPECT_EQ(read(machinesFile()), crlf({ini_header_line(stateOwner->env(), "machines list"), ""}, true));

  // The comment carries a line break followed by text that looks like a new record. Written as it
  // stands, it would come back as a second machine called "lines". The writer turns CR and LF into
  // one blank each, hence the two blanks in the expected comment and a list of one.
  add_machine(mach("A01", "two\r\nMachine=lines", "1.2.3.4:5000 TCP 0", "G"));
  ASSERT_TRUE(save_machines_ini(stateOwner->state()));
  restore_machines_ini(*stateOwner);
  ASSERT_EQ(machs().upper_bound(), 1);
  EXPECT_EQ(machs()[1].Comment, "two  Machine=lines");
}

TEST_F(MachinesFileTest, ReadsRecords) {
  // One file with the irregular input the reader accepts: keys in other cases, blanks around the
  // equals sign, an unknown key (Colour), and records that follow each other without a blank line.
  // A Machine line alone starts a new record, so "Bare" and "Bar Ü" are two machines.
  write(machinesFile(),
        crlf({";header", "Comment=lost", "IP Settings=9.9.9.9:1 TCP 0", "Group=LOST_1", "Sync_Group=4", "",
              "Machine=Hall01", "Comment=Hall, left", "IP SETTINGS=10.1.1.1:5000 TCP 0", "Group=KXPRO_20170305070409",
              "Sync_Group=2.5", "Colour=red", "", "machine = Hall02", "ip settings = 10.1.1.1:5000 TCP 1",
              "GROUP = Kx200", "SYNC_GROUP = none", "Machine=Bare", "Machine=Bar Ü"},
             true));
  restore_machines_ini(*stateOwner);
  // The type key is the group in lower case up to the underscore: "KXPRO_20170305070409" gives
  // "kxpro", and "Kx200", having none, gives "kx200". A sync group of "2.5" reads as 2 and "none"
  // as 0. A machine without an address line gets the default address.
  EXPECT_EQ(dump(machs()), (QStringList{"Hall01|Hall, left|10.1.1.1:5000 TCP 0|KXPRO_20170305070409|kxpro|2",
                                        "Hall02||10.1.1.1:5000 TCP 1|Kx200|kx200|0",
                                        "Bare||192.168.1.100:5000 TCP 0|||0", "Bar Ü||192.168.1.100:5000 TCP 0|||0"}));
  EXPECT_EQ(machs()[0].Machine, "");  // lines before the first Machine line change nothing
  EXPECT_EQ(machs()[0].Sync_Group, 0);
  // These fields are not in the file, so a freshly read record must hold their start values.
  for (const KXmach& m : machs()) {
    EXPECT_EQ(m.Online, 0);
    EXPECT_EQ(m.Model, "");
    EXPECT_EQ(m.PlayState, workspace::PlayStateCode::kNotReported);
    EXPECT_EQ(m.CurrentProgramme, 0);
    EXPECT_EQ(m.PendingAction, workspace::PendingActionCode::kNone);
    EXPECT_EQ(m.ActionProgramme, 0);
  }
}

TEST_F(MachinesFileTest, RoundTripKeepsTheTable) {
  // ANSI file: "\xC4" is "Ä" in Windows-1252.
  write(machinesFile(), QByteArray("Machine=\xC4"
                                   "01\r\n") +
                            crlf({"Comment=c", "IP Settings=1.1.1.1:5000 TCP 0", "Group=KX_1", "Sync_Group=7",
                                  "Machine=B01", "Group=plain"}));
  restore_machines_ini(*stateOwner);
  const QStringList first = dump(machs());
  ASSERT_EQ(first.size(), 2);
  EXPECT_EQ(machs()[1].Machine, "Ä01");
  // The second read sees the program's own output instead of the hand-written ANSI file. Equal
  // dumps show that neither the umlaut nor the values left out of the file are changed by saving.
  ASSERT_TRUE(save_machines_ini(stateOwner->state()));
  restore_machines_ini(*stateOwner);
  EXPECT_EQ(dump(machs()), first);
}

// A list that cannot be read must not leave the old machines standing. This holds both when the
// file is absent and when no labels folder is set; in the second case there is also nowhere to
// save, so the writer returns false.
TEST_F(MachinesFileTest, MissingFileGivesAnEmptyList) {
  add_machine(mach("Old", "", "", ""));
  restore_machines_ini(*stateOwner);
  EXPECT_TRUE(machs().is_empty());

  add_machine(mach("Old", "", "", ""));
  owner().change(Aspect::kSettings, [&](Workspace& w) { w.settings.LabelsFolder.clear(); });
  restore_machines_ini(*stateOwner);
  EXPECT_TRUE(machs().is_empty());
  EXPECT_FALSE(save_machines_ini(stateOwner->state()));
}

TEST_F(MachinesFileTest, NamedFileAndNameCase) {
  // The file on disk is List.INI while the caller asks for list.ini. On a case-sensitive file
  // system a plain open would miss it when reading, and would create a second file beside it when
  // saving.
  const QString other = base + "conv/List.INI";
  write(other, crlf({"Machine=X01"}));
  restore_machines_ini(*stateOwner, base + "conv/list.ini");
  ASSERT_EQ(machs().upper_bound(), 1);
  EXPECT_EQ(machs()[1].Machine, "X01");
  edit_machines([](MachinesState& s) { s.KXmachs[1].Machine = "Y01"; });
  ASSERT_TRUE(save_machines_ini(stateOwner->state(), base + "conv/list.ini"));
  // A single entry under the old spelling proves that the save went into the existing file.
  EXPECT_EQ(QDir(base + "conv").entryList(QDir::Files), QStringList{"List.INI"});
  EXPECT_TRUE(read(other).contains("Machine=Y01\r\n"));

  // The default name is matched the same way: Machines.INI is found although the program looks for
  // machines.ini.
  write(owner().state().settings.LabelsFolder + "Machines.INI", crlf({"Machine=Z01"}));
  restore_machines_ini(*stateOwner);
  ASSERT_EQ(machs().upper_bound(), 1);
  EXPECT_EQ(machs()[1].Machine, "Z01");
}

// Adds an overlay folder below the labels folder and four machines: A01 is record 1, B01 is 2, a
// second A01 is 3 and c01 is 4. The repeated name and the lower-case one let the tests show how a
// name is resolved to a number.
class BindFileTest : public MachinesFileTest {
 protected:
  void SetUp() override {
    MachinesFileTest::SetUp();
    owner().change(Aspect::kOverlay, [&](Workspace& w) {
      w.overlay.OverlayName = "Shop/Window";
      w.overlay.OverlayFolder = w.settings.LabelsFolder + "Shop/Window/";
    });
    QDir().mkpath(owner().state().overlay.OverlayFolder);
    for (const char* name : {"A01", "B01", "A01", "c01"}) add_machine(mach(name, "", "", ""));
  }
  QString bind_file() const { return owner().state().overlay.OverlayFolder + "bind.ini"; }
};

TEST_F(BindFileTest, WritesBindings) {
  // Only 2 and 4 lie within the four records, so only B01 and c01 are written. Numbers that name
  // no record are skipped and do not make the save fail.
  edit_machines([](MachinesState& s) {
    for (int32_t p : {2, 4, 9, 0}) s.BoundMachines.append(p);  // 9 and 0 name no record
  });
  ASSERT_TRUE(save_bind_ini(stateOwner->state()));
  EXPECT_EQ(read(bind_file()),
            crlf({ini_header_line(stateOwner->env(), "bindings between overlays and Tavrin Machines"), "",
                  "Product = Shop/Window", "", "Machine = B01", "Machine = c01"},
                 true));
}

TEST_F(BindFileTest, ReadsBindings) {
  // Traced through: B01 gives 2 and its repeat adds nothing; A01 gives 1, the first of the two
  // records with that name; C01 matches c01 without regard to case and gives 4; "gone" names no
  // machine and is dropped. The Product line binds nothing even though its value is a machine
  // name, and the last c01 is again a repeat.
  write(bind_file(), crlf({";header", "", "Product = Shop/Window", "", "Machine = B01", "Machine=B01", "MACHINE = A01",
                           "Machine = C01", "Machine = gone", "Product = A01", "Machine = c01"}));
  // Binding 3 is set beforehand and must be gone after the read.
  owner().change(Aspect::kMachines, [&](Workspace& w) { w.machines.BoundMachines.append(3); });
  restore_bind_ini(*stateOwner);
  EXPECT_EQ(bound(), (QStringList{"2", "1", "4"}));
}

TEST_F(BindFileTest, RoundTripAndMissingFile) {
  // Bound as 4 then 1, so the result also shows that the file keeps the order of binding and does
  // not sort by number.
  edit_machines([](MachinesState& s) {
    s.BoundMachines.append(4);
    s.BoundMachines.append(1);
  });
  ASSERT_TRUE(save_bind_ini(stateOwner->state()));
  edit_machines([](MachinesState& s) { s.BoundMachines.clear(); });
  restore_bind_ini(*stateOwner);
  EXPECT_EQ(bound(), (QStringList{"4", "1"}));

  QFile::remove(bind_file());
  restore_bind_ini(*stateOwner);
  EXPECT_TRUE(bound().isEmpty());
}

TEST_F(BindFileTest, FileNameCaseAndNoOverlay) {
  write(owner().state().overlay.OverlayFolder + "BIND.ini", crlf({"Machine = A01"}));
  restore_bind_ini(*stateOwner);
  EXPECT_EQ(bound(), QStringList{"1"});
  ASSERT_TRUE(save_bind_ini(stateOwner->state()));
  EXPECT_EQ(QDir(owner().state().overlay.OverlayFolder).entryList(QDir::Files), QStringList{"BIND.ini"});

  // With no overlay open there is no bind file: reading empties the bindings and saving returns
  // false.
  owner().change(Aspect::kOverlay, [&](Workspace& w) { w.overlay.OverlayFolder.clear(); });
  restore_bind_ini(*stateOwner);
  EXPECT_TRUE(bound().isEmpty());
  EXPECT_FALSE(save_bind_ini(stateOwner->state()));
}

// A machine list or a binding that cannot be written is no save: the
// writer says so and the file saved before stays as it was.
TEST_F(BindFileTest, AFailedSaveOfEitherFileSaysSoAndKeepsTheFileSavedBefore) {
  edit_machines([](MachinesState& s) {
    s.KXmachs[1].Comment = "saved";
    s.BoundMachines.append(1);
  });
  ASSERT_TRUE(save_machines_ini(stateOwner->state()));
  ASSERT_TRUE(save_bind_ini(stateOwner->state()));
  const QString machines = owner().state().settings.LabelsFolder + "machines.ini";
  const QByteArray machinesBefore = read(machines);
  const QByteArray bindBefore = read(bind_file());
  // The writer builds the new content in a file named "." + name + ".part" beside the target. A
  // folder of that name, such as ".machines.ini.part", stops that file from being created. If the
  // writer's naming changes, this obstacle must change with it, or the saves below will succeed.
  for (const QString& file : {machines, bind_file()}) {
    const QFileInfo target(file);
    ASSERT_TRUE(QDir().mkpath(target.path() + "/." + target.fileName() + ".part"));  // the new file cannot be made
  }
  // Both contents must differ from what was saved, otherwise an overwritten file could not be told
  // from an untouched one.
  edit_machines([](MachinesState& s) {
    s.KXmachs[1].Comment = "changed";
    s.BoundMachines.append(2);
  });
  EXPECT_FALSE(save_machines_ini(stateOwner->state()));
  EXPECT_FALSE(save_bind_ini(stateOwner->state()));
  EXPECT_EQ(read(machines), machinesBefore);
  EXPECT_EQ(read(bind_file()), bindBefore);
}

}  // namespace

// A read of one workspace file whose handling waits (the event loop runs)
// meets a handler that reads the machine list: both reads are whole.
TEST_F(MachinesFileTest, AHandlerReadsTheMachineListDuringAnotherRead) {
  ASSERT_TRUE(write(machinesFile(),
                    crlf({"Machine=Front01", "IP Settings=10.0.0.5:5000 TCP 0", "Machine=Back", "Group=KX100_1"})));
  const QString other = owner().state().settings.LabelsFolder + "o1/fields.ini";
  ASSERT_TRUE(write(other, crlf({"Field=NAME", "Text=caf\u00E9", "Field=CITY", "Text=Z\u00FCrich"}, true)));
  int handlerRuns = 0;
  // A zero timer fires only when the event loop next runs, which is the processEvents() in the
  // line callback below. The machine list is therefore read while fields.ini is still half way
  // through.
  QTimer::singleShot(0, [&] {
    ++handlerRuns;
    restore_machines_ini(*stateOwner);
  });
  QStringList read;
  // The callback receives each key in lower case and the value as written. Events are processed
  // before the pair is stored, so data shared between the two reads would show up as wrong text in
  // the list.
  ASSERT_TRUE(read_ini_lines(other, common::kTextDetect, [&](const QString& key, const QString& value) {
    QCoreApplication::processEvents();
    read << key + "=" + value;
  }));
  EXPECT_EQ(handlerRuns, 1);
  EXPECT_EQ(read, QStringList({"field=NAME", "text=caf\u00E9", "field=CITY", "text=Z\u00FCrich"}));
  EXPECT_EQ(dump(machs()),
            QStringList({"Front01||10.0.0.5:5000 TCP 0|||0", "Back||192.168.1.100:5000 TCP 0|KX100_1|kx100|0"}));
}

// The workspace's key = value files trim keys of blanks only: a key with a
// tab before or after it is another key, and no key the files define.
TEST_F(MachinesFileTest, KeysAreTrimmedOfBlanksOnly) {
  ASSERT_TRUE(write(machinesFile(), crlf({"  Machine = Front01 ", "\tIP Settings=10.0.0.5:5000 TCP 0",
                                          "Comment\t=lobby", "Group =KX100_1"})));
  QStringList keys;
  // The raw keys are checked first, so that a failure below can be traced either to the line
  // reader or to the machine reader. Keys arrive in lower case with blanks removed and tabs kept.
  ASSERT_TRUE(
      read_ini_lines(machinesFile(), common::kTextDetect, [&](const QString& key, const QString&) { keys << key; }));
  EXPECT_EQ(keys, QStringList({"machine", "\tip settings", "comment\t", "group"}));
  restore_machines_ini(*stateOwner);
  // Neither the tabbed address nor the comment is read: the new machine's
  // default address stands.
  EXPECT_EQ(dump(machs()), QStringList({"Front01||192.168.1.100:5000 TCP 0|KX100_1|kx100|0"}));
}
