/*
 * Checks how an overlay's programme.ini is read into the owner's state and written back. Most
 * tests put lines on disk, restore them through the state owner and compare a text dump of the
 * programmes with the expected one; the saving tests compare the file itself. The state holds two
 * lists, the programmes being edited and the copy last loaded or saved, and edits made through the
 * owner touch only the first. A restore fills both, a successful save brings the copy up to date,
 * and a failed save leaves it alone. The cases also fix the limits of the reader: clamped numbers,
 * unknown keys, damaged lines and the largest number of programmes.
 */
#include <gtest/gtest.h>

#include <QDir>

#include <functional>

#include "setup/workspace/programme_file.h"
#include "tests/setup/workspace/workspace_fixture.h"

namespace {

using namespace workspace;
using workspace_test::crlf;
using workspace_test::WorkspaceTest;

// One text per programme ("P name id repeat") and per entry ("E file delay
// transparency move moveDur repeat noAnimMove noAnim x y").
QStringList dump(const List<Programme>& programmes) {
  // Flattens the nested lists so that one comparison covers each value, and a failure prints
  // readable lines. An entry belongs to the nearest "P" line above it.
  QStringList out;
  for (const Programme& p : programmes) {
    // An unnamed programme leaves two spaces in a row, as in "P  0 0".
    out << QStringLiteral("P %1 %2 %3").arg(p.Program).arg(p.ProgramID).arg(p.ProgramRepeat);
    for (const ProgrammeEntry& e : p.Entries) {
      // Switches are shown as 0 or 1 here, whereas the file writes a set switch as -1. The order
      // also differs from the file's, where NoAnimationMove comes before Repeat.
      out << QStringLiteral("E %1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                 .arg(e.File)
                 .arg(e.Delay)
                 .arg(e.Transparency)
                 .arg(int(e.MoveFromPrevious))
                 .arg(e.MoveFromPreviousDur)
                 .arg(e.Repeat)
                 .arg(int(e.NoAnimationMove))
                 .arg(int(e.NoAnimation))
                 .arg(e.X)
                 .arg(e.Y);
    }
  }
  return out;
}

// Stands before each programme in a saved file.
const QString kRule = ";---------------------------------";

class ProgrammeFileTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    folder = base + "Overlay/";
    QDir().mkpath(folder);
  }
  // Returns a reference into the owner's state, so each call shows what the latest edit or restore
  // left there.
  const ProgrammesState& ps() const { return stateOwner->state().programmes; }
  // Edits the overlay's programmes through the owner.
  void edit_programmes(const std::function<void(List<Programme>&)>& edit) {
    // ProgrammesSaved is not touched, so after an edit the two lists differ until the next save or
    // restore.
    stateOwner->change(Aspect::kProgrammes, [&](Workspace& w) { edit(w.programmes.Programmes); });
  }
  // Replaces the file and then the state, so a test may call it repeatedly without clearing
  // anything.
  void load(const QStringList& lines) {
    write(folder + "programme.ini", crlf(lines));
    restore_programme_ini(*stateOwner, folder);
  }
  QString folder;
};

// The first entry sets each value but NoAnimation, the second little more than its name, so the
// file shows both given and default values. Keys are written even at their defaults: 0 for most of
// them, 1 for Repeat.
TEST_F(ProgrammeFileTest, WritesProgrammes) {
  Programme first;
  first.Program = "Morning";
  first.ProgramID = 7;
  first.ProgramRepeat = 2;
  ProgrammeEntry a;
  a.File = "logo.times";
  a.Delay = 4000;
  a.Transparency = 25;
  a.MoveFromPrevious = true;
  a.MoveFromPreviousDur = 500;
  a.Repeat = 3;
  a.NoAnimationMove = true;
  a.X = -20;
  a.Y = 1080;
  first.Entries.append(a);
  ProgrammeEntry blank;
  blank.File = "<blank>";
  blank.NoAnimation = true;
  first.Entries.append(blank);
  // Without entries only the three programme lines are written, and no blank line follows the last
  // of them.
  Programme second;
  second.Program = "Empty";
  edit_programmes([&](List<Programme>& list) {
    list.append(first);
    list.append(second);
  });

  ASSERT_TRUE(save_programme_ini(*stateOwner, base + "Overlay"));  // final separator added
  EXPECT_EQ(read(folder + "programme.ini"), crlf({ini_header_line(stateOwner->env(), "playback programme(s)"),
                                                  "",
                                                  kRule,
                                                  "Program=Morning",
                                                  "ProgramID=7",
                                                  "ProgramRepeat=2",
                                                  "",
                                                  "File=logo.times",
                                                  "Delay=4000",
                                                  "Transparency=25",
                                                  "MoveFromPrevious=-1",
                                                  "MoveFromPreviousDur=500",
                                                  "NoAnimationMove=-1",
                                                  "Repeat=3",
                                                  "NoAnimation=0",
                                                  "X=-20",
                                                  "Y=1080",
                                                  "",
                                                  "File=<blank>",
                                                  "Delay=0",
                                                  "Transparency=0",
                                                  "MoveFromPrevious=0",
                                                  "MoveFromPreviousDur=0",
                                                  "NoAnimationMove=0",
                                                  "Repeat=1",
                                                  "NoAnimation=-1",
                                                  "X=0",
                                                  "Y=0",
                                                  "",
                                                  kRule,
                                                  "Program=Empty",
                                                  "ProgramID=0",
                                                  "ProgramRepeat=0"},
                                                 true));
  // The edit filled Programmes alone, so it is the save that made the two lists equal.
  EXPECT_EQ(dump(ps().ProgrammesSaved), dump(ps().Programmes));
}

// Lines of a programme.ini and the dump they should give; the name also becomes the name of the
// test.
struct ReadCase {
  const char* name;
  QStringList lines;
  QStringList expected;
};
// GoogleTest finds this by its name and signature and uses it when it prints the parameter;
// without it the output would show the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture, for load() and ps(), with GoogleTest's parameter interface, for GetParam().
class ProgrammeReadTest : public ProgrammeFileTest, public ::testing::WithParamInterface<ReadCase> {};

// Both lists are checked because a restore has to leave nothing that looks like an unsaved edit.
TEST_P(ProgrammeReadTest, Reads) {
  load(GetParam().lines);
  EXPECT_EQ(dump(ps().Programmes), GetParam().expected);
  EXPECT_EQ(dump(ps().ProgrammesSaved), GetParam().expected);
}

// Until the file's first File line a further Program line starts the programme over, so "first"
// loses its ID 5; after it each one opens a new programme, even if the last has no entries. Entry
// keys between Program and its first File are dropped and do not reach the previous entry. Halves
// round to the even number: 7.5 gives 8, 2.5 gives 2. Text that is no number leaves the value as
// it was, while "-.5e1" is -5 and is clamped to 0. In switches any number but 0 sets them; "yes"
// does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgrammeReadTest,
    ::testing::Values(
        ReadCase{"ProgramLinesBeforeTheFirstFile",
                 {"Program=first", "ProgramID=5", "Program=second", "ProgramRepeat=4", "File=a.times"},
                 {"P second 0 4", "E a.times 0 0 0 0 1 0 0 0 0"}},
        ReadCase{"ProgramAfterAFileOpensANewOne",
                 {"Program=p1", "File=a.times", "Program=p2", "Program=p3", "File=b.times"},
                 {"P p1 0 0", "E a.times 0 0 0 0 1 0 0 0 0", "P p2 0 0", "P p3 0 0", "E b.times 0 0 0 0 1 0 0 0 0"}},
        ReadCase{"EntriesBeforeAnyProgramLine",
                 {"File=a.times", "Delay=10", "Program=p2"},
                 {"P  0 0", "E a.times 10 0 0 0 1 0 0 0 0", "P p2 0 0"}},
        ReadCase{"ValuesAreClamped",
                 {"Program=p", "ProgramID=300", "ProgramRepeat=-1", "File=a", "Transparency=150", "Repeat=0", "X=-3000",
                  "Y=3000", "Delay=2500000", "MoveFromPreviousDur=40000", "File=b", "Delay=-5", "Repeat=99999",
                  "MoveFromPreviousDur=-1"},
                 {"P p 255 0", "E a 2000000 100 0 32767 1 0 0 -2047 2047", "E b 0 0 0 0 32767 0 0 0 0"}},
        ReadCase{"NonNumbersLeaveTheField",
                 {"Program=p",   "ProgramID=9", "ProgramID=abc", "File=a",
                  "Delay=abc",   "Repeat=4",    "Repeat=",       "X=12",
                  "X=-",         "Y=7",         "Y=.x",          "File=b",
                  "Delay= 1 2 ", "X=7.5",       "Y=2.5",         "Transparency=-.5e1",
                  "Repeat=3abc", "File=c",      "Delay=1e3",     "Repeat=+7",
                  "X=12 ",       "Y=- 3"},
                 {"P p 9 0", "E a 0 0 0 0 4 0 0 12 7", "E b 0 0 0 0 1 0 0 8 2", "E c 1000 0 0 0 7 0 0 12 0"}},
        ReadCase{"EntryKeysBeforeTheProgrammesFirstFile",
                 {"Program=p", "Delay=500", "X=5", "NoAnimation=1", "File=a", "Program=q", "Delay=9", "Y=3", "File=b"},
                 {"P p 0 0", "E a 0 0 0 0 1 0 0 0 0", "P q 0 0", "E b 0 0 0 0 1 0 0 0 0"}},
        ReadCase{"SwitchesAndKeysInAnyCaseAndOrder",
                 {"PROGRAM = Mixed", "file = x.times", "Y=3", "NOANIMATION=1", "movefromprevious=-1",
                  "NoAnimationMove=0", "DELAY=4", "File=y.times", "MoveFromPrevious=yes", "NoAnimationMove=2.5"},
                 {"P Mixed 0 0", "E x.times 4 0 1 0 1 0 1 0 3", "E y.times 0 0 0 0 1 1 0 0 0"}}),
    [](const ::testing::TestParamInfo<ReadCase>& c) { return std::string(c.param.name); });

// Lines with keys the file does not define are skipped; the eleventh ends
// the reading, and what came before it stays.
TEST_F(ProgrammeFileTest, TheEleventhUnknownKeyEndsTheReading) {
  // Two lines and ten unknown keys take up places 0 to 11, which puts "Delay=300" at place 12.
  // With ten unknown keys it is still read and the entry gets 300.
  QStringList lines{"Program=p", "File=a.times"};
  for (int i = 1; i <= 10; ++i) lines << QStringLiteral("Colour%1=red").arg(i);
  lines << "Delay=300"
        << "Program=q"
        << "File=b.times";
  load(lines);
  const QStringList ten{"P p 0 0", "E a.times 300 0 0 0 1 0 0 0 0", "P q 0 0", "E b.times 0 0 0 0 1 0 0 0 0"};
  EXPECT_EQ(dump(ps().Programmes), ten);
  // A line without "=" counts as an unknown key too. Inserted at place 12 it stops the reading
  // just before the delay, so the entry keeps 0 and programme q is never reached.
  lines.insert(12, "nonsense");  // the eleventh, before "Delay=300"
  load(lines);
  EXPECT_EQ(dump(ps().Programmes), (QStringList{"P p 0 0", "E a.times 0 0 0 0 1 0 0 0 0"}));
  EXPECT_EQ(dump(ps().ProgrammesSaved), dump(ps().Programmes));
}

// A NUL (a torn write, a damaged disk) damages its line alone: the line is
// left out, the rest read, and the first damaged line is named.
TEST_F(ProgrammeFileTest, ALineWithANulLosesOnlyItself) {
  // QByteArrayLiteral takes its length from the literal, so the NULs inside do not cut the text
  // short.
  write(folder + "programme.ini",
        QByteArrayLiteral("Program=p\r\nFile=a.ti\0mes\r\nDelay=300\r\nFile=b.times\r\nDelay=\0\r\n"
                          "Program=q\r\nFile=c.times\r\n"));
  // Calls the reader itself, since the damaged line's number is part of its result. Lines count
  // from 1, and 0 means that none was damaged. With "File=a.ti..." gone, "Delay=300" stands before
  // the programme's first entry and is dropped; the damaged Delay leaves b.times at 0.
  const ProgrammesFile read = read_programme_ini(folder);
  EXPECT_EQ(read.DamagedLine, 2);
  EXPECT_EQ(dump(read.Programmes),
            (QStringList{"P p 0 0", "E b.times 0 0 0 0 1 0 0 0 0", "P q 0 0", "E c.times 0 0 0 0 1 0 0 0 0"}));
  load({"Program=p", "File=a.times"});
  EXPECT_EQ(read_programme_ini(folder).DamagedLine, 0);
}

// The input is untidy on purpose: a comment, blank lines, mixed case, keys out of order and a
// "Y=5" ahead of the first File, which is dropped, so that only "Y=-5" counts. None of this
// survives the save, yet the values do.
TEST_F(ProgrammeFileTest, RoundTripWritesTheFixedOrder) {
  load({";hand made", "program=Show", "ProgramRepeat=3", "ProgramID=12", "", "Y=5", "File=a.times", "Y=-5",
        "NoAnimation=-1", "X=9", "Delay=1000", "", "FILE=<blank>", "Repeat=2", "Transparency=50"});
  const QStringList first = dump(ps().Programmes);
  ASSERT_TRUE(save_programme_ini(*stateOwner, folder));
  EXPECT_EQ(read(folder + "programme.ini"), crlf({ini_header_line(stateOwner->env(), "playback programme(s)"),
                                                  "",
                                                  kRule,
                                                  "Program=Show",
                                                  "ProgramID=12",
                                                  "ProgramRepeat=3",
                                                  "",
                                                  "File=a.times",
                                                  "Delay=1000",
                                                  "Transparency=0",
                                                  "MoveFromPrevious=0",
                                                  "MoveFromPreviousDur=0",
                                                  "NoAnimationMove=0",
                                                  "Repeat=1",
                                                  "NoAnimation=-1",
                                                  "X=9",
                                                  "Y=-5",
                                                  "",
                                                  "File=<blank>",
                                                  "Delay=0",
                                                  "Transparency=50",
                                                  "MoveFromPrevious=0",
                                                  "MoveFromPreviousDur=0",
                                                  "NoAnimationMove=0",
                                                  "Repeat=2",
                                                  "NoAnimation=0",
                                                  "X=0",
                                                  "Y=0"},
                                                 true));
  // Emptying the list first means the match below can only come from the file that was just
  // written.
  edit_programmes([](List<Programme>& list) { list.clear(); });
  restore_programme_ini(*stateOwner, folder);
  EXPECT_EQ(dump(ps().Programmes), first);
}

// At most 2047 programmes are read (the editor adds no more): the "Program"
// line of a 2048th ends the reading.
TEST_F(ProgrammeFileTest, AtMost2047ProgrammesAreRead) {
  // Each programme gets one entry, so the check on programme 2047 shows that its File line is
  // still read: the reading ends at the next Program line and not at the end of the 2047th.
  QStringList lines;
  for (int i = 1; i <= 2100; ++i) lines << QStringLiteral("Program=p%1").arg(i) << "File=a.times";
  load(lines);
  ASSERT_EQ(ps().Programmes.upper_bound(), 2047);
  EXPECT_EQ(ps().Programmes[2047].Program, "p2047");
  EXPECT_EQ(ps().Programmes[2047].Entries.upper_bound(), 1);
  // A full list must also survive saving and reading again, with no programme lost or added at the
  // limit.
  ASSERT_TRUE(save_programme_ini(*stateOwner, folder));
  restore_programme_ini(*stateOwner, folder);
  EXPECT_EQ(ps().Programmes.upper_bound(), 2047);
}

// The result is one unnamed programme without entries, not an empty list, so a first programme is
// there in either case. Loading "old" beforehand shows that a missing file replaces what was in
// the state and does not just leave it.
TEST_F(ProgrammeFileTest, MissingFileGivesOneEmptyProgramme) {
  load({"Program=old", "File=a"});
  // Three ways to have no file: a folder without it, a folder that does not exist and an empty
  // path. The file is removed before the first restore; in the later rounds there is nothing left
  // to remove.
  for (const QString& where : {folder, QString(base + "nowhere/"), QString()}) {
    QFile::remove(folder + "programme.ini");
    restore_programme_ini(*stateOwner, where);
    EXPECT_EQ(dump(ps().Programmes), QStringList{"P  0 0"}) << where.toStdString();
    EXPECT_EQ(dump(ps().ProgrammesSaved), QStringList{"P  0 0"});
  }
}

// Both the folder and the file are asked for in another case than they have on disk, which matters
// on file systems that tell cases apart.
TEST_F(ProgrammeFileTest, FileNameCaseIsIgnored) {
  write(folder + "Programme.INI", crlf({"Program=cased"}));
  restore_programme_ini(*stateOwner, base + "overlay/");
  EXPECT_EQ(dump(ps().Programmes), QStringList{"P cased 0 0"});
  edit_programmes([](List<Programme>& list) { list[1].Program = "changed"; });
  ASSERT_TRUE(save_programme_ini(*stateOwner, folder));
  // The save has to write to the file already there under its own spelling. A second
  // "programme.ini" beside it would leave two candidates for the next read, and would show up in
  // this list.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Programme.INI"});
  restore_programme_ini(*stateOwner, folder);
  EXPECT_EQ(ps().Programmes[1].Program, "changed");
}

// A missing folder and an empty path both make the save return false. The copy must then stay at
// "kept" although the list says "edited", since it stands for what is on disk; otherwise the edit
// would pass for saved.
TEST_F(ProgrammeFileTest, FailedSaveKeepsTheSavedCopy) {
  load({"Program=kept", "File=a"});
  edit_programmes([](List<Programme>& list) { list[1].Program = "edited"; });
  EXPECT_FALSE(save_programme_ini(*stateOwner, base + "missing/folder/"));
  EXPECT_FALSE(save_programme_ini(*stateOwner, QString()));
  EXPECT_EQ(ps().ProgrammesSaved[1].Program, "kept");
}

// A line break inside a value would split it when read back, and the rest of this file name would
// be taken as a Delay of 5. Each CR and LF becomes a space, so "a\r\nDelay=5" comes back as one
// name with two spaces in it and the delay stays 0.
TEST_F(ProgrammeFileTest, ValuesStayOnOneLine) {
  Programme p;
  p.Program = "two\nlines";
  ProgrammeEntry e;
  e.File = "a\r\nDelay=5";
  p.Entries.append(e);
  edit_programmes([&](List<Programme>& list) { list.append(p); });
  ASSERT_TRUE(save_programme_ini(*stateOwner, folder));
  restore_programme_ini(*stateOwner, folder);
  EXPECT_EQ(dump(ps().Programmes), (QStringList{"P two lines 0 0", "E a  Delay=5 0 0 0 0 1 0 0 0 0"}));
}

}  // namespace
