// The programme editor's form on a programme folder: its operations give
// the files the operator expects byte for byte, the marker follows the
// stored changes, the value boxes keep their ranges, and the preview and
// the screen layout follow the selected entry.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "setup/programmes/programme_editor.h"
#include "tests/setup/programmes/programme_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace programmes;
using programme_test::ProgrammeTest;
using workspace::owner;

class EditorTest : public ProgrammeTest {
 public:  // the cases' steps drive the editor
  void open(ProgrammeEditorModeCode mode = ProgrammeEditorModeCode::kOverlayProgramme) {
    editorState.change([mode](ProgrammeEditorState& e) { e.ProgrammeEditorMode = mode; });
    editor().load();
  }
  const EditorForm& f() const { return editor().form(); }
  using ProgrammeTest::messages;
  // Types into a box and leaves it.
  void type(QString EditorForm::*box, const QString& text, void (ProgrammeEditor::*validate)()) {
    editor().input().*box = text;
    (editor().*validate)();
  }
  QByteArray file() { return read(folder + "programme.ini"); }

  void SetUp() override {
    ProgrammeTest::SetUp();
    made.emplace(*stateOwner, editorState);
  }

  std::optional<ProgrammeEditor> made;  // on the test's state owner
  ProgrammeEditor& editor() { return *made; }
  const ProgrammeEditor& editor() const { return *made; }
};

const QStringList kTwoEntries = {
    "Program=Main", "ProgramID=4", "ProgramRepeat=0", "File=logo.times", "Delay=1000",
    "X=20",         "Y=30",        "File=card.times", "Delay=500",       "Transparency=40"};

TEST_F(EditorTest, OperationsGiveTheExpectedFiles) {
  struct Case {
    const char* what;
    QStringList input;
    std::function<void(EditorTest&)> edit;
    QStringList expected;
    QString pass;  // txtPROG_DURATION of the edited programme
  };
  const std::vector<Case> cases = {
      {"one programme, a delay and a position typed", kTwoEntries,
       [](EditorTest& t) {
         t.type(&EditorForm::delayText, "2.5", &ProgrammeEditor::txtDELAY_Validate);
         t.type(&EditorForm::leftText, "-5", &ProgrammeEditor::txtLEFT_Validate);
         t.type(&EditorForm::topText, "700", &ProgrammeEditor::txtTOP_Validate);
       },
       head("Main", 4, 0) + entry(E{"logo.times", 2500, 0, false, 0, false, 1, false, -5, 700}) +
           entry(E{"card.times", 500, 40}),
       "0:00:05.40"},
      {"a chain: the second programme limited to three, the first to two",
       kTwoEntries + QStringList{"Program=Late", "ProgramID=9", "File=card.times", "Delay=250", "Program=End",
                                 "ProgramID=5", "File=<blank>", "Delay=100"},
       [](EditorTest& t) {
         t.editor().lstPROGRAMS_Click(1);
         t.editor().chkLIMIT_PROGRAM_Click(true);
         t.type(&EditorForm::repeatProgramText, "3", &ProgrammeEditor::txtREPEAT_PROGRAM_Validate);
         t.editor().lstPROGRAMS_Click(0);
         t.editor().chkLIMIT_PROGRAM_Click(true);
         t.editor().autorepeat_step(kProgRepeatUp);
         t.editor().lstPROGRAMS_Click(1);
         EXPECT_TRUE(t.f().chain.chained);
         EXPECT_EQ(t.f().chain.start, 1);
         EXPECT_EQ(t.f().chain.end, 3);
         EXPECT_TRUE(t.f().chain.endless);
         EXPECT_EQ(t.f().chain.thisStart, 2 * 3900);
         EXPECT_EQ(t.f().chain.repetitions, 3 * 250);
       },
       head("Main", 4, 2) + entry(E{"logo.times", 1000, 0, false, 0, false, 1, false, 20, 30}) +
           entry(E{"card.times", 500, 40}) + head("Late", 9, 3) + entry(E{"card.times", 250}) + head("End", 5, 0) +
           entry(E{"<blank>", 100}),
       "0:00:00.25"},
      {"blanks and movements", kTwoEntries,
       [](EditorTest& t) {
         t.editor().cmdINSBLANK_Click();  // after the first
         EXPECT_EQ(t.f().entryIndex, 1);
         EXPECT_FALSE(t.f().paramFrameShown);
         EXPECT_EQ(t.f().delayLabel, workspace::MSG(t.messages(), workspace::msg::kShowBlankSeconds));
         t.type(&EditorForm::delayText, "0.75", &ProgrammeEditor::txtDELAY_Validate);
         t.editor().lstPROGR_Click(2);
         t.editor().chkMOVE_Click(true);  // 1 s when it had no duration
         t.editor().autorepeat_step(kDurUp);
         t.editor().lstPROGR_Click(0);
         t.editor().cmdDUP_Click();
         EXPECT_EQ(t.f().entryIndex, 1);
         t.editor().chkREPEAT_Click(true);
         t.editor().autorepeat_step(kReptUp);
       },
       head("Main", 4, 0) + entry(E{"logo.times", 1000, 0, false, 0, false, 1, false, 20, 30}) +
           entry(E{"logo.times", 1000, 0, false, 0, false, 3, false, 20, 30}) +
           entry(E{"<blank>", 750, 100}) +  // selected: no animation flags
           entry(E{"card.times", 500, 40, true, 1100}),
       "0:00:13.95"},  // 3.4 + 3 x 2.4 + 1.0 + 0.75 + 1.1 + 0.5
      {"every value at its limits", kTwoEntries,
       [](EditorTest& t) {
         t.type(&EditorForm::delayText, "99999", &ProgrammeEditor::txtDELAY_Validate);
         t.type(&EditorForm::transpText, "150", &ProgrammeEditor::txtTRANSP_Validate);
         t.editor().chkMOVE_Click(true);
         t.type(&EditorForm::moveDurText, "5000", &ProgrammeEditor::txtMOVEDUR_Validate);
         t.editor().chkREPEAT_Click(true);
         t.type(&EditorForm::repeatText, "40000", &ProgrammeEditor::txtREPEAT_Validate);
         t.editor().chkNOANIMMOVE_Click(true);
         t.type(&EditorForm::leftText, "5000", &ProgrammeEditor::txtLEFT_Validate);
         t.type(&EditorForm::topText, "-5000", &ProgrammeEditor::txtTOP_Validate);
         t.editor().lstPROGR_Click(1);
         t.type(&EditorForm::delayText, "-3", &ProgrammeEditor::txtDELAY_Validate);
         t.type(&EditorForm::transpText, "full", &ProgrammeEditor::txtTRANSP_Validate);
         t.editor().chkMOVE_Click(true);
         t.type(&EditorForm::moveDurText, "0", &ProgrammeEditor::txtMOVEDUR_Validate);
         t.editor().chkLIMIT_PROGRAM_Click(true);
         t.type(&EditorForm::repeatProgramText, "300", &ProgrammeEditor::txtREPEAT_PROGRAM_Validate);
       },
       head("Main", 4, 255) + entry(E{"logo.times", 2000000, 100, true, 32767, true, 32767, false, 1921, -101}) +
           entry(E{"card.times", 0, 0, true, 10}),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editorState.change([](ProgrammeEditorState& e) { e.EditedProgramme = 1; });
    programme_file(c.input);
    made.emplace(*stateOwner, editorState);
    open();
    EXPECT_FALSE(f().dirty);
    c.edit(*this);
    EXPECT_TRUE(f().dirty);
    editor().cmdSAVEPROGR_Click();
    EXPECT_FALSE(f().dirty);
    EXPECT_EQ(QString::fromUtf8(file()), QString::fromUtf8(saved_file(c.expected)));
    if (!c.pass.isEmpty()) {
      EXPECT_EQ(format_duration(f().chain.pass), c.pass);
    }
    // Read back, the same file.
    workspace::restore_programme_ini(*stateOwner, folder);
    ASSERT_TRUE(workspace::save_programme_ini(*stateOwner, folder));
    EXPECT_EQ(file(), saved_file(c.expected));
  }
}

TEST_F(EditorTest, BrowsingChangesNothingAndTheMarkerFollowsTheTable) {
  programme_file({"Program=Main", "ProgramID=4", "File=card.times", "Repeat=3", "NoAnimation=-1", "File=logo.times",
                  "File=gone.times", "Repeat=3", "NoAnimation=-1", "File=logo.times", "MoveFromPrevious=-1",
                  "MoveFromPreviousDur=1234"});
  open();
  // A still picture read with a count and a flag: selecting it stores one
  // play and no flag, and the marker shows it.
  EXPECT_EQ(f().entryLines, QStringList({"card", "logo", "<not found>gone.times", "logo"}));
  EXPECT_EQ(f().repeatText, "1");
  EXPECT_FALSE(f().repeatEnabled);
  EXPECT_TRUE(f().noRepeatStaticShown);
  EXPECT_FALSE(f().animChecksShown);
  EXPECT_EQ(entry_of(1, 1).Repeat, 1);
  EXPECT_FALSE(entry_of(1, 1).NoAnimation);
  EXPECT_EQ(f().summary, "alpha=0  delay=0.00\r\nx,y=0,0");
  EXPECT_TRUE(f().dirty);
  editor().cmdSAVEPROGR_Click();
  // Browsing the others changes nothing: an entry whose frame set is missing
  // keeps its count and flag, a moving entry reached from a still one keeps
  // its duration to the millisecond.
  for (int i : {1, 2, 3, 0, 2, 1, 3}) editor().lstPROGR_Click(i);
  EXPECT_FALSE(f().dirty);
  EXPECT_TRUE(f().moveOn);
  EXPECT_EQ(f().moveDurText, "1.23");
  EXPECT_EQ(entry_of(1, 4).MoveFromPreviousDur, 1234);
  editor().lstPROGR_Click(2);
  EXPECT_FALSE(f().paramFrameShown);  // a missing frame set
  EXPECT_EQ(entry_of(1, 3).Repeat, 3);
  EXPECT_TRUE(entry_of(1, 3).NoAnimation);
  EXPECT_FALSE(f().dirty);

  editor().lstPROGR_Click(1);
  EXPECT_EQ(f().fileIndex, 1);  // its frame set previewed
  EXPECT_TRUE(f().animChecksShown);
  EXPECT_TRUE(f().noRepeatOffShown);
  EXPECT_EQ(f().layout.caption, "ANIM\r\n2.4 s\r\n[60 f]");
  editor().cmdDOWN_Click();
  EXPECT_TRUE(f().dirty);
  EXPECT_EQ(f().entryIndex, 2);
  editor().cmdUP_Click();
  EXPECT_FALSE(f().dirty);
  editor().chkNOANIM_Click(true);
  EXPECT_EQ(f().layout.caption, "STAT");
  EXPECT_TRUE(f().noRepeatStaticShown);
  editor().chkNOANIM_Click(false);
  EXPECT_FALSE(f().dirty);
  // The id alone is not a change.
  owner().change(workspace::Aspect::kProgrammes,
                 [&](workspace::Workspace& w) { w.programmes.Programmes[1].ProgramID = 77; });
  editor().lstPROGR_Click(0);
  EXPECT_FALSE(f().dirty);
  // Replace gives the missing entry a frame set; its count and flag stay.
  editor().lstPROGR_Click(2);
  editor().lstFILES_Click(1);  // logo
  editor().cmdREPLACE_Click();
  EXPECT_EQ(f().entryLines[2], "logo");
  EXPECT_EQ(entry_of(1, 3).Repeat, 3);
  EXPECT_TRUE(entry_of(1, 3).NoAnimation);
}

// A switch of the file is on whenever it is not 0, as the render plays it:
// an entry written with 2 shows its movement on.
TEST_F(EditorTest, ASwitchReadAsAnyNumberButZeroShowsOn) {
  programme_file(
      {"Program=Main", "File=logo.times", "MoveFromPrevious=2", "MoveFromPreviousDur=1500", "NoAnimation=1"});
  open();
  EXPECT_TRUE(f().moveOn);
  EXPECT_TRUE(f().noAnimOn);
  EXPECT_TRUE(f().layout.moveShown);
  EXPECT_FALSE(f().dirty);
}

TEST_F(EditorTest, ValueBoxesKeepTheirRanges) {
  programme_file(kTwoEntries);
  open();
  struct Case {
    QString EditorForm::*box;
    void (ProgrammeEditor::*validate)();
    QString typed, shown;
    std::function<int(const workspace::ProgrammeEntry&)> field;
    int stored;
  };
  const auto delay = [](const workspace::ProgrammeEntry& e) { return e.Delay; };
  const auto transparency = [](const workspace::ProgrammeEntry& e) { return e.Transparency; };
  const auto move = [](const workspace::ProgrammeEntry& e) { return e.MoveFromPreviousDur; };
  const auto repeat = [](const workspace::ProgrammeEntry& e) { return e.Repeat; };
  const std::vector<Case> cases = {
      {&EditorForm::delayText, &ProgrammeEditor::txtDELAY_Validate, "2500", "2000.00", delay, 2000000},
      {&EditorForm::delayText, &ProgrammeEditor::txtDELAY_Validate, "-3", "0.00", delay, 0},
      {&EditorForm::delayText, &ProgrammeEditor::txtDELAY_Validate, "1.234", "1.23", delay, 1234},
      {&EditorForm::delayText, &ProgrammeEditor::txtDELAY_Validate, "soon", "soon", delay, 1234},
      {&EditorForm::moveDurText, &ProgrammeEditor::txtMOVEDUR_Validate, "0", "0.01", move, 10},
      {&EditorForm::moveDurText, &ProgrammeEditor::txtMOVEDUR_Validate, "2.5", "2.50", move, 2500},
      {&EditorForm::transpText, &ProgrammeEditor::txtTRANSP_Validate, "150", "100", transparency, 100},
      {&EditorForm::transpText, &ProgrammeEditor::txtTRANSP_Validate, "abc", "0", transparency, 0},
      {&EditorForm::transpText, &ProgrammeEditor::txtTRANSP_Validate, "12.5", "12", transparency, 12},
      {&EditorForm::repeatText, &ProgrammeEditor::txtREPEAT_Validate, "1", "2", repeat, 2},
      {&EditorForm::repeatText, &ProgrammeEditor::txtREPEAT_Validate, "40000", "32767", repeat, 32767},
  };
  for (const Case& c : cases) {
    type(c.box, c.typed, c.validate);
    EXPECT_EQ(f().*c.box, c.shown) << qPrintable(c.typed);
    EXPECT_EQ(c.field(entry_of(1, 1)), c.stored) << qPrintable(c.typed);
  }
  // Programme repetitions.
  editor().chkLIMIT_PROGRAM_Click(true);
  EXPECT_EQ(f().repeatProgramText, "1");
  for (const auto& [typed, stored] :
       std::vector<std::pair<QString, int>>{{"300", 255}, {"0", 1}, {"-5", 1}, {"2.5", 2}, {"3.5", 4}, {"many", 4}}) {
    type(&EditorForm::repeatProgramText, typed, &ProgrammeEditor::txtREPEAT_PROGRAM_Validate);
    EXPECT_EQ(programme(1).ProgramRepeat, stored) << qPrintable(typed);
  }
  type(&EditorForm::repeatProgramText, "254", &ProgrammeEditor::txtREPEAT_PROGRAM_Validate);
  editor().autorepeat_step(kProgRepeatUp);
  editor().autorepeat_step(kProgRepeatUp);
  EXPECT_EQ(f().repeatProgramText, "255");
  editor().chkLIMIT_PROGRAM_Click(false);
  EXPECT_EQ(programme(1).ProgramRepeat, 0);
  EXPECT_FALSE(f().limitTicked);
  // Steps on the delay: tenths, up to the limit; nothing on a word.
  type(&EditorForm::delayText, "0", &ProgrammeEditor::txtDELAY_Validate);
  editor().autorepeat_step(kDelayUp);
  editor().autorepeat_step(kDelayUp);
  EXPECT_EQ(f().delayText, "0.20");
  EXPECT_EQ(entry_of(1, 1).Delay, 200);
  editor().input().delayText = "later";
  editor().autorepeat_step(kDelayUp);
  EXPECT_EQ(f().delayText, "later");
  EXPECT_EQ(entry_of(1, 1).Delay, 200);
  // The full-transparency button recolours the rectangle at once.
  editor().cmdFULL_TRANSP_Click();
  EXPECT_EQ(f().layout.colour, 0x808080u);
  // Switching repetition off stores one; on again for a count of 1 gives 2.
  editor().chkREPEAT_Click(false);
  EXPECT_EQ(entry_of(1, 1).Repeat, 1);
  editor().chkREPEAT_Click(true);
  EXPECT_EQ(entry_of(1, 1).Repeat, 2);
}

TEST_F(EditorTest, EntryCommands) {
  const auto entries = [&](const QStringList& list) {
    QStringList lines = {"Program=Main"};
    for (const QString& e : list) lines << "File=" + e;
    programme_file(lines);
    made.emplace(*stateOwner, editorState);
    open();
  };
  struct Case {
    QStringList before;
    int selected;
    QStringList after;
    int selectedAfter;
  };
  for (const Case& c : std::vector<Case>{
           {{"logo.times", "<blank>", "<blank>", "card.times"}, 0, {"card.times"}, 0},
           {{"<blank>", "logo.times"}, 1, {}, -1},
           {{"logo.times", "<blank>", "card.times"}, 2, {"logo.times", "<blank>"}, 1},
           {{"logo.times"}, 0, {}, -1},
       }) {
    entries(c.before);
    editor().lstPROGR_Click(c.selected);
    editor().cmdREMOVE_Click();
    EXPECT_EQ(files(1), c.after) << qPrintable(c.before.join(','));
    EXPECT_EQ(f().entryIndex, c.selectedAfter) << qPrintable(c.before.join(','));
  }

  // Replace gives a missing entry the frame set and keeps its values.
  programme_file({"Program=Main", "File=gone.times", "Delay=1500", "X=7", "Transparency=30"});
  made.emplace(*stateOwner, editorState);
  open();
  editor().lstFILES_Click(0);  // card
  editor().cmdREPLACE_Click();
  EXPECT_EQ(f().entryLines, QStringList({"card"}));
  EXPECT_EQ(entry_of(1, 1).Delay, 1500);
  EXPECT_EQ(entry_of(1, 1).X, 7);
  EXPECT_EQ(entry_of(1, 1).frames.Width, 300);

  // Append takes the boxes and the position stored last.
  type(&EditorForm::delayText, "1.5", &ProgrammeEditor::txtDELAY_Validate);
  type(&EditorForm::transpText, "20", &ProgrammeEditor::txtTRANSP_Validate);
  type(&EditorForm::leftText, "300", &ProgrammeEditor::txtLEFT_Validate);
  editor().chkMOVE_Click(true);
  editor().lstFILES_Click(1);  // logo
  editor().cmdADDIMAGE_Click();
  ASSERT_EQ(programme(1).Entries.count(), 2);
  const workspace::ProgrammeEntry& added = entry_of(1, 2);
  EXPECT_EQ(added.File, "logo.times");
  EXPECT_EQ(added.Delay, 1500);
  EXPECT_EQ(added.Transparency, 20);
  EXPECT_TRUE(added.MoveFromPrevious);
  EXPECT_EQ(added.X, 300);
  EXPECT_EQ(f().entryIndex, 1);

  // Nothing on an empty selection; Insert blank and Replace on a blank.
  editor().lstPROGR_Click(-1);
  for (auto command : {&ProgrammeEditor::cmdUP_Click, &ProgrammeEditor::cmdDOWN_Click, &ProgrammeEditor::cmdDUP_Click,
                       &ProgrammeEditor::cmdINSBLANK_Click, &ProgrammeEditor::cmdREMOVE_Click}) {
    (editor().*command)();
  }
  EXPECT_EQ(programme(1).Entries.count(), 2);
  editor().lstPROGR_Click(1);
  editor().cmdINSBLANK_Click();
  editor().cmdREPLACE_Click();
  EXPECT_EQ(files(1), QStringList({"card.times", "logo.times", "<blank>"}));
}

TEST_F(EditorTest, OpeningClosingUndoAndRestore) {
  // No entries, frame sets there: the first frame set at 0,0, opaque.
  programme_file({"Program=Main"});
  editorState.change([](ProgrammeEditorState& e) { e.EditedProgramme = 5; });  // past the end: programme 1
  open();
  EXPECT_EQ(f().programmeIndex, 0);
  ASSERT_EQ(files(1), QStringList({"card.times"}));
  EXPECT_EQ(entry_of(1, 1).X, 0);
  EXPECT_EQ(entry_of(1, 1).Transparency, 0);
  EXPECT_TRUE(f().dirty);
  EXPECT_TRUE(f().restoreShown);

  // Closing asks; Cancel keeps the window open with the edits, OK closes it
  // neither saving nor undoing them: the file stays as it was.
  const QByteArray before = file();
  answers = {workspace::Answer::kCancel};
  EXPECT_FALSE(editor().may_close());
  EXPECT_EQ(programme(1).Entries.count(), 1);
  EXPECT_TRUE(editor().may_close());
  EXPECT_EQ(asked, QStringList({workspace::MSG(messages(), workspace::msg::kProgrammeNotSavedYet),
                                workspace::MSG(messages(), workspace::msg::kProgrammeNotSavedYet)}));
  EXPECT_EQ(programme(1).Entries.count(), 1);
  EXPECT_EQ(file(), before);
  asked.clear();

  // Undo goes back to the last save.
  programme_file(kTwoEntries);
  made.emplace(*stateOwner, editorState);
  open();
  EXPECT_TRUE(editor().may_close());  // nothing unsaved: no question
  EXPECT_TRUE(asked.isEmpty());
  type(&EditorForm::delayText, "9", &ProgrammeEditor::txtDELAY_Validate);
  editor().cmdUNDO_Click();
  EXPECT_EQ(entry_of(1, 1).Delay, 1000);
  EXPECT_EQ(entry_of(1, 1).frames.Width, 200);
  EXPECT_FALSE(f().dirty);

  // Restore from the template: the editor holds the template's programmes
  // as saved ones; the folder's file changes only with the next save.
  programme_file({"Program=Template", "ProgramID=1", "File=card.times", "Delay=3000"}, templ);
  const QByteArray own = file();
  answers = {workspace::Answer::kCancel};
  editor().cmdRESTOREPROG_Click();
  EXPECT_EQ(programme(1).Program, "Main");
  editor().cmdRESTOREPROG_Click();
  EXPECT_EQ(asked.last(), workspace::MSG(messages(), workspace::msg::kRestoringProgrammeTemplateDiscard));
  EXPECT_EQ(programme(1).Program, "Template");
  EXPECT_EQ(entry_of(1, 1).frames.Width, 300);
  EXPECT_FALSE(f().dirty);
  EXPECT_EQ(f().entryLines, QStringList({"card"}));
  EXPECT_EQ(f().entryIndex, 0);
  EXPECT_EQ(file(), own);
  type(&EditorForm::delayText, "1", &ProgrammeEditor::txtDELAY_Validate);
  answers = {workspace::Answer::kOk};
  editor().cmdUNDO_Click();  // back to the restored programmes
  EXPECT_EQ(entry_of(1, 1).Delay, 3000);
  EXPECT_TRUE(editor().may_close());
  EXPECT_EQ(file(), own);
  editor().cmdSAVEPROGR_Click();
  workspace::restore_programme_ini(*stateOwner, folder);
  EXPECT_EQ(programme(1).Program, "Template");

  // The template's own mode: no restore, the screen lists fixed.
  made.emplace(*stateOwner, editorState);
  open(ProgrammeEditorModeCode::kTemplateProgramme);
  EXPECT_FALSE(f().restoreShown);
  EXPECT_FALSE(f().screenListsEnabled);
}

// A save that writes nothing is said and leaves the marker, so closing
// still asks.
TEST_F(EditorTest, AFailedSaveKeepsTheMarker) {
  programme_file(kTwoEntries);
  open();
  type(&EditorForm::delayText, "4", &ProgrammeEditor::txtDELAY_Validate);
  ASSERT_TRUE(QDir(folder).removeRecursively());
  testsupport::fake_services().informed.clear();
  editor().cmdSAVEPROGR_Click();
  EXPECT_TRUE(f().dirty);
  ASSERT_EQ(testsupport::fake_services().informed_texts().size(), 1);
  EXPECT_TRUE(testsupport::fake_services().informed_texts()[0].contains("programme.ini"));
  answers = {workspace::Answer::kCancel};
  EXPECT_FALSE(editor().may_close());
  EXPECT_EQ(asked, QStringList({workspace::MSG(messages(), workspace::msg::kProgrammeNotSavedYet)}));
}

// A rendered frame is mostly transparent: its preview is transparent there,
// not black.
TEST_F(EditorTest, ThePreviewOfAFrameKeepsItsTransparency) {
  programme_file(kTwoEntries);
  QImage frame(200, 100, QImage::Format_ARGB32);
  frame.fill(Qt::transparent);
  for (int y = 0; y < 100; ++y)
    for (int x = 100; x < 200; ++x) frame.setPixel(x, y, qRgb(200, 30, 30));
  ASSERT_TRUE(frame.save(folder + "logo.0000.png"));
  open();
  editor().lstFILES_Click(1);
  ASSERT_FALSE(f().preview.picture.isEmpty());
  const QImage gif(f().preview.picture);
  ASSERT_FALSE(gif.isNull());
  EXPECT_EQ(qAlpha(gif.pixel(20, 50)), 0);
  EXPECT_EQ(qAlpha(gif.pixel(150, 50)), 255);
  EXPECT_NEAR(qRed(gif.pixel(150, 50)), 200, 8);
}

TEST_F(EditorTest, PreviewOfFrameSets) {
  programme_file(kTwoEntries);
  open();
  editor().lstFILES_Click(1);  // logo
  EXPECT_EQ(f().preview.size, "200 x 100");
  EXPECT_EQ(f().preview.info, "animation = 2.4 s\r\n60 frames");
  ASSERT_FALSE(f().preview.picture.isEmpty());
  EXPECT_EQ(QFileInfo(f().preview.picture).fileName(), "logo.gif");
  EXPECT_TRUE(f().preview.error.isEmpty());
  EXPECT_TRUE(f().preview.fullView);
  // Wider than the box: full width, centred in height.
  EXPECT_EQ(f().preview.pictureRect.width(), kPreviewBoxWidth);
  EXPECT_EQ(f().preview.pictureRect.height(), kPreviewBoxWidth / 2);
  EXPECT_EQ(editorState.state().CurrentImageWidth, 200);
  EXPECT_EQ(editor().full_view_file(), folder + "logo.0000.png");

  // A GIF not older than its PNG is kept; a touched PNG makes a new one.
  const QString gif = folder + "logo.gif";
  ASSERT_TRUE(write(gif, "not a picture"));
  editor().lstFILES_Click(1);
  EXPECT_EQ(f().preview.error, workspace::MSG(messages(), workspace::msg::kNoPreviewAvailableUse));
  EXPECT_FALSE(f().preview.fullView);
  EXPECT_EQ(f().preview.size, "200 x 100");
  QFile png(folder + "logo.0000.png");
  ASSERT_TRUE(png.open(QIODevice::ReadWrite));
  ASSERT_TRUE(png.setFileTime(QFileInfo(gif).lastModified().addSecs(5), QFileDevice::FileModificationTime));
  png.close();
  editor().lstFILES_Click(1);
  EXPECT_TRUE(f().preview.error.isEmpty());
  // A GIF older than its PNG that cannot be made anew is not shown.
  QFile older(gif);
  ASSERT_TRUE(older.open(QIODevice::ReadWrite));
  ASSERT_TRUE(older.setFileTime(QFileInfo(png).lastModified().addSecs(-5), QFileDevice::FileModificationTime));
  older.close();
  ASSERT_TRUE(QDir().mkpath(folder + ".logo.gif.part/blocked"));  // the writer's way is barred
  editor().lstFILES_Click(1);
  EXPECT_EQ(f().preview.error, workspace::MSG(messages(), workspace::msg::kNoPreviewAvailableUse));
  EXPECT_TRUE(f().preview.picture.isEmpty());
  ASSERT_TRUE(QDir(folder + ".logo.gif.part").removeRecursively());

  editor().lstFILES_Click(0);  // card: still
  EXPECT_EQ(f().preview.info, "static image");
  // Too large a picture; a missing first frame.
  ASSERT_TRUE(write(folder + "huge.times", workspace_test::crlf({"4097 0100", "0"})));
  ASSERT_TRUE(write(folder + "huge.0000.png", testsupport::png_of_size(8, 8)));
  ASSERT_TRUE(write(folder + "bare.times", workspace_test::crlf({"0100 0100", "0"})));
  made.emplace(*stateOwner, editorState);
  open();
  ASSERT_EQ(f().fileLines, QStringList({"bare", "card", "huge", "logo"}));
  editor().lstFILES_Click(2);
  EXPECT_EQ(f().preview.error, workspace::MSG(messages(), workspace::msg::kPictureSizeInvalid));
  EXPECT_EQ(f().preview.size, "4097 x 100");
  EXPECT_TRUE(f().preview.picture.isEmpty());
  editor().lstFILES_Click(0);
  EXPECT_EQ(f().preview.error, workspace::MSG(messages(), workspace::msg::kNoPreviewAvailableUse));
  EXPECT_TRUE(editor().full_view_file().isEmpty());
}

TEST_F(EditorTest, ScreenLayoutAndTargetScreen) {
  programme_file(kTwoEntries);
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
    w.startup.ScreenWidth = 4096;
    w.startup.ScreenHeight = 2160;
  });
  open();
  EXPECT_EQ(f().resolutionIndex, 2);
  EXPECT_EQ(f().rateIndex, 1);
  EXPECT_EQ(f().design.width, 2048);
  EXPECT_EQ(f().layout.box.size(), QSize(4995, 2631));
  ASSERT_TRUE(f().layout.imageShown);
  EXPECT_EQ(f().layout.image, image_rect(f().layout.box, f().design, 20, 30, 200, 100));

  // Dragged so that its corner lies at the middle of the box.
  const QRect box = f().layout.box;
  editor().image_dropped(box.topLeft() + QPoint(box.width() / 2, box.height() / 2));
  EXPECT_EQ(entry_of(1, 1).X, 1024);
  EXPECT_EQ(entry_of(1, 1).Y, 540);
  EXPECT_TRUE(f().summary.contains("x,y=1024,540"));
  EXPECT_EQ(editor().current_x(), 1024);
  // Beyond what "programme.ini" can hold, a position stops at 2047.
  type(&EditorForm::leftText, "5000", &ProgrammeEditor::txtLEFT_Validate);
  EXPECT_EQ(entry_of(1, 1).X, 2047);
  EXPECT_EQ(f().leftText, "2047");

  // Steps and zero buttons.
  editor().autorepeat_step(kTopUp);
  EXPECT_EQ(entry_of(1, 1).Y, 541);
  editor().cmdZERO_X_Click();
  EXPECT_EQ(entry_of(1, 1).X, 0);

  // Another screen: the target screen of the application.
  editor().listRESOLUTION_Click(3);
  EXPECT_EQ(owner().state().startup.ScreenWidth, 1280);
  EXPECT_EQ(owner().state().startup.ScreenHeight, 1024);
  EXPECT_EQ(f().layout.box.size(), QSize(3512, 2805));
  editor().listRESOLUTION_Click(4);  // a line without a size changes nothing
  EXPECT_EQ(owner().state().startup.ScreenWidth, 1280);
  // A line whose name is not "WxH" takes the size of its record.
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
    w.video.TvResolutions[5].Width = 2560;
    w.video.TvResolutions[5].Height = 1440;
  });
  editor().listRESOLUTION_Click(4);
  EXPECT_EQ(owner().state().startup.ScreenWidth, 2560);
  EXPECT_EQ(owner().state().startup.ScreenHeight, 1440);
  EXPECT_EQ(f().design.width, 1280);
  editor().listRESOLUTION_Click(3);
  editor().listFRAMERATE_Click(0);
  EXPECT_EQ(owner().state().startup.ScreenFps, 60);

  // The movement mark: the second entry moves from the first.
  editor().lstPROGR_Click(1);
  editor().chkMOVE_Click(true);
  EXPECT_TRUE(f().layout.moveShown);
  EXPECT_EQ(f().layout.lineFrom, image_rect(f().layout.box, f().design, 0, 541, 0, 0).topLeft());
  // With nothing selected the position changes only the boxes.
  editor().lstPROGR_Click(-1);
  EXPECT_FALSE(f().layout.imageShown);
  editor().input().leftText = "33";
  editor().txtLEFT_Validate();
  EXPECT_EQ(editor().current_x(), 33);
  EXPECT_EQ(entry_of(1, 2).X, 0);
}

}  // namespace
