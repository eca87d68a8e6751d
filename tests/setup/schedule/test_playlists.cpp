/*
 * Drives the playlist panel through its click handlers and checks the outcome in the list model,
 * in the folders on disk and in the recorded message boxes. Each test first creates its playlist
 * folders and then calls list_playlists, which reads them and makes a selection for later clicks
 * to work on. What the user would type is placed in host.answers, and the button pressed in a
 * message box in replies, before the click that uses it. Boxes shown are collected in boxes as
 * title|text and stay there until a test clears them, so a later check may count boxes from
 * earlier steps.
 */
#include <gtest/gtest.h>

#include "tests/setup/schedule/scheduling_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace workspace;
using namespace schedule;
using schedule_test::SchedulingTest;

// Both helpers read the model anew on each call, so a check after a click sees the list as that
// click left it.
class PlaylistsTest : public SchedulingTest {
 protected:
  QStringList listed() { return model().lstPLAYLISTS.lines; }
  QString selected() { return model().lstPLAYLISTS.selected_line(); }
};

TEST_F(PlaylistsTest, PlaylistsAreListedWithoutRegardToCaseAndSelectedByName) {
  playlist("beta");
  playlist("Alpha");
  playlist("gamma");
  // A folder whose name starts with a dot and a plain file lying beside the playlists must both be
  // missing from the list.
  playlist(".hidden");
  write(playlists() + "loose.txt", "x");
  // The name is matched without regard to case, but the folder's own spelling is what gets
  // selected and stored: "BETA" ends up as "beta" in LastPlaylist.
  playlist_panel().list_playlists("BETA");
  EXPECT_EQ(listed(), (QStringList{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(selected(), "beta");
  EXPECT_EQ(owner().state().startup.LastPlaylist, "beta");
  // No playlist has this name, so the selection falls back to the first line, "Alpha".
  playlist_panel().list_playlists("delta");
  EXPECT_EQ(selected(), "Alpha");
  playlist_panel().list_playlists("");
  EXPECT_EQ(selected(), "Alpha");  // LastPlaylist follows every selection
}

// Adding a playlist: the name typed, the message shown, the playlists on
// disk and the one selected afterwards.
TEST_F(PlaylistsTest, AddingPlaylists) {
  struct Row {
    const char* what;
    QString typed;
    QString box;  // title|text, or "" for none
    QString selectedAfter;
  };
  // Whether the existing folder holds events decides how a name clash ends: "Promo" has one and is
  // refused as not unique, while "Empty" has none and gets the disk error instead.
  playlist("Promo", {{"Show", {"enabled = 1"}}});
  playlist("Empty");
  playlist_panel().list_playlists("Promo");
  const QString refused61 = MSG(workspace::msg::kOperationCantDone) + "|" + MSG(workspace::msg::kCharactersNotAllowed);
  const QString refused64 = MSG(workspace::msg::kOperationCantDone) + "|" + MSG(workspace::msg::kNameUnique);
  const QString failed42 = MSG(workspace::msg::kOperationCantDone) + "|" + MSG(workspace::msg::kDiskFileReadWrite);
  // The rows share one set of folders and one selection, so their order matters. The failed
  // attempt at "Empty" still moves the selection from "Promo" to "Empty", which is why the refused
  // and cancelled rows after it expect "Empty".
  for (const Row& row :
       std::vector<Row>{{"a name that holds events", "Promo", refused64, "Promo"},
                        {"in other case", "PROMO", refused64, "Promo"},
                        {"an empty folder of that name cannot be made", "Empty", failed42, "Empty"},
                        {"nor in other case", "EMPTY", failed42, "Empty"},
                        {"characters not allowed", "a:b", refused61, "Empty"},
                        {"a hidden name", ".x", refused61, "Empty"},
                        {"the parent", "..", refused61, "Empty"},
                        {"cancelled", "", "", "Empty"},
                        {"a new name", QString::fromUtf8("Frühling 2"), "", QString::fromUtf8("Frühling 2")}}) {
    SCOPED_TRACE(row.what);
    boxes.clear();
    host.answers = {row.typed};
    playlist_panel().cmdADD_PL_Click();
    EXPECT_EQ(boxes.join(';'), row.box);
    EXPECT_EQ(selected(), row.selectedAfter);
  }
  // An input is recorded as its title, its prompt, the text offered and, here, 40. Nothing is
  // offered for a new playlist, hence the two bars in a row; renaming offers the current name in
  // that place.
  EXPECT_EQ(host.inputs.last(),
            MSG(workspace::msg::kCreatingPlaylist) + "|" + MSG(workspace::msg::kEnterNameNewPlaylist) + "||40");
  // The refused names have left no folder behind: only the two original playlists and the one
  // accepted name exist.
  EXPECT_EQ(testsupport::entries(playlists()), (QStringList{"Empty", QString::fromUtf8("Frühling 2"), "Promo"}));
}

TEST_F(PlaylistsTest, RenamingMovesTheEventsAlong) {
  playlist("Promo", {{"Show", {"enabled = 1"}}});
  playlist("Full", {{"Other", {}}});
  playlist_panel().list_playlists("Promo");
  // A name that differs only in case is passed over without a box, and the playlist keeps its old
  // spelling.
  host.answers = {"PROMO"};
  playlist_panel().cmdREN_PL_Click();
  EXPECT_TRUE(boxes.isEmpty());
  EXPECT_EQ(listed(), (QStringList{"Full", "Promo"}));
  host.answers = {"Full"};
  playlist_panel().cmdREN_PL_Click();
  // Nothing clears the boxes in this test, so the joined text also proves that this is the first
  // box shown. Later checks look at the last one only.
  EXPECT_EQ(boxes.join(';'), MSG(workspace::msg::kOperationCantDone) + "|" + MSG(workspace::msg::kNameUnique));
  host.answers = {"a?b"};
  playlist_panel().cmdREN_PL_Click();
  EXPECT_EQ(boxes.last(), MSG(workspace::msg::kOperationCantDone) + "|" + MSG(workspace::msg::kCharactersNotAllowed));
  host.answers = {"Spring"};
  playlist_panel().cmdREN_PL_Click();
  // The text offered is still "Promo", so the attempts before this one changed neither the folder
  // nor the selection.
  EXPECT_EQ(host.inputs.last(),
            MSG(workspace::msg::kRenaming) + "|" + MSG(workspace::msg::kRenamePlaylist) + "|Promo|40");
  EXPECT_EQ(listed(), (QStringList{"Full", "Spring"}));
  EXPECT_EQ(selected(), "Spring");
  // The event file is found under the new folder name, and the event list on screen is filled from
  // there.
  EXPECT_TRUE(QFileInfo::exists(event_path("Spring", "Show")));
  EXPECT_EQ(model().lstEVENTS.lines, QStringList{"Show"});
}

TEST_F(PlaylistsTest, DuplicatingCopiesEveryFileAndFolder) {
  playlist("Promo", {{"Show", {"overlay = A"}}, {"Late", {}}});
  // A file in a nested folder shows that the copy goes below the top level and takes files that
  // are not events.
  write(playlists() + "Promo/sub/notes.txt", "n");
  // With "Promo(1)" already taken, the number in the offered name moves on, so duplicating "Promo"
  // offers "Promo(2)".
  playlist("Promo(1)", {{"X", {}}});
  playlist("Bare");
  playlist_panel().list_playlists("Promo");
  host.answers = {"Promo(2)"};
  playlist_panel().cmdDUP_PL_Click();
  EXPECT_EQ(host.inputs.last(),
            MSG(workspace::msg::kCreatingPlaylist) + "|" + MSG(workspace::msg::kEnterNameNewPlaylist) + "|Promo(2)");
  EXPECT_EQ(selected(), "Promo(2)");
  EXPECT_EQ(read(event_path("Promo(2)", "Show")), read(event_path("Promo", "Show")));
  EXPECT_EQ(read(playlists() + "Promo(2)/sub/notes.txt"), "n");
  EXPECT_EQ(model().lstEVENTS.lines, (QStringList{"Late", "Show"}));

  // A playlist without files is offered under its own name, which cannot
  // be made again: the list stays as it was.
  playlist_panel().list_playlists("Bare");
  host.answers = {"Bare"};
  playlist_panel().cmdDUP_PL_Click();
  EXPECT_EQ(host.inputs.last(),
            MSG(workspace::msg::kCreatingPlaylist) + "|" + MSG(workspace::msg::kEnterNameNewPlaylist) + "|Bare");
  // This is the same disk error that adding the name of an existing empty playlist gives. It is
  // also the only box so far, so the first duplication ran without one.
  EXPECT_EQ(boxes.join(';'), MSG(workspace::msg::kOperationCantDone) + "|" + MSG(workspace::msg::kDiskFileReadWrite));
  EXPECT_EQ(selected(), "Bare");
  // Once a free name is typed, a playlist without files can be duplicated like any other, and the
  // copy becomes the selection.
  host.answers = {"Bare(1)"};
  playlist_panel().cmdDUP_PL_Click();
  EXPECT_EQ(selected(), "Bare(1)");
}

TEST_F(PlaylistsTest, DeletingAsksAndDeletesForGood) {
  playlist("Promo", {{"Show", {}}});
  write(playlists() + "Promo/sub/x.txt", "x");
  playlist_panel().list_playlists("Promo");
  // Cancel must leave the folder in place; the same click with OK further down removes it.
  replies = {Answer::kCancel};
  playlist_panel().cmdDEL_PL_Click();
  QString question = MSG(workspace::msg::kDeletePlaylistAllEvents);
  // The message text carries a $ where the name of the playlist goes, so the expected question is
  // built the same way.
  question.replace('$', "Promo");
  EXPECT_EQ(boxes.join(';'), MSG(workspace::msg::kCrucialOperation) + "|" + question);
  EXPECT_TRUE(QFileInfo::exists(playlists() + "Promo"));
  replies = {Answer::kOk};
  playlist_panel().cmdDEL_PL_Click();
  // The nested folder goes too. As this was the only playlist, the list and the event count drop
  // to nothing and the event frame is hidden.
  EXPECT_FALSE(QFileInfo::exists(playlists() + "Promo"));
  EXPECT_TRUE(listed().isEmpty());
  EXPECT_EQ(schedule::event_count(schedule_state()), 0);
  EXPECT_FALSE(model().frameEVENT.visible);
}

TEST_F(PlaylistsTest, SchedulingNeedsAMachine) {
  playlist("Promo", {{"Show", {}}});
  playlist_panel().list_playlists("Promo");
  // No machines were set up in this test, so the tick is taken back: the box stays unchecked, the
  // state returns to ready, and the user is led to the setup mode and on to managing machines.
  playlist_panel().tick_scheduling(true);
  EXPECT_EQ(boxes.join(';'),
            MSG(workspace::msg::kGoingMachinesManagement) + "|" + MSG(workspace::msg::kDefineLeastOneMachine));
  EXPECT_FALSE(model().chkGLOBAL_SCHEDULE_PL.checked);
  EXPECT_FALSE(owner().state().startup.SchedulingEnabled);
  EXPECT_EQ(owner().state().control.AppState, AppStateCode::kReady);
  EXPECT_EQ(host.setupModeShown, 1);
  EXPECT_EQ(host.machinesManaged, 1);

  boxes.clear();
  // An unattended start meets the same lack of machines but must not wait for anybody. It shows
  // the setup mode a second time, without a message box and without opening the machines
  // management, whose count stays at 1.
  owner().change(Aspect::kOptions, [&](Workspace& w) { w.options.Unattended = UnattendedCode::kAutomatic; });
  panel->start_unattended();
  EXPECT_TRUE(boxes.isEmpty());
  EXPECT_EQ(host.setupModeShown, 2);
  EXPECT_EQ(host.machinesManaged, 1);
  EXPECT_FALSE(owner().state().startup.SchedulingEnabled);
}

TEST_F(PlaylistsTest, SchedulingNeedsAnEvent) {
  machines({"M1"});
  playlist("Empty");
  playlist_panel().list_playlists("Empty");
  // A machine exists here, so the refusal comes from the playlist having no events, and the
  // evaluator must not be left active.
  playlist_panel().tick_scheduling(true);
  EXPECT_EQ(boxes.join(';'),
            MSG(workspace::msg::kNothingPlannedNext) + "|" + MSG(workspace::msg::kUseScheduledExecutionDefine));
  EXPECT_FALSE(model().chkGLOBAL_SCHEDULE_PL.checked);
  EXPECT_FALSE(owner().state().startup.SchedulingEnabled);
  EXPECT_EQ(owner().state().control.AppState, AppStateCode::kReady);
  EXPECT_FALSE(panel->evaluator().active());
}

TEST_F(PlaylistsTest, SchedulingLocksTheViewUntilItIsSwitchedOff) {
  machines({"M1"});
  // "Alpha" sorts before "Promo", so if switching on lost the selection and fell back to the first
  // line, the check for "Promo" would notice.
  playlist("Alpha", {{"A1", {}}});
  playlist("Promo", {{"Show", {}}});
  playlist_panel().list_playlists("Promo");
  // A start left over from before gives the switching on something to clear: LastStart has to be
  // invalid afterwards.
  edit_schedule([this](schedule::ScheduleState& s) { s.ScheduleEvents[1].LastStart = now; });
  // The clock moves on a minute so that SchedulingStart can only match if it was taken at the tick
  // and not earlier.
  now = now.addSecs(60);
  playlist_panel().tick_scheduling(true);
  EXPECT_TRUE(boxes.isEmpty());
  EXPECT_TRUE(owner().state().startup.SchedulingEnabled);
  EXPECT_EQ(owner().state().control.AppState, AppStateCode::kBusyScheduling);
  EXPECT_EQ(schedule_state().SchedulingStart, now);
  EXPECT_EQ(model().lstPLAYLISTS.selected_line(), "Promo");
  EXPECT_FALSE(table()[1].LastStart.isValid());
  EXPECT_FALSE(model().frameEVENT.visible);
  EXPECT_FALSE(model().lstPLAYLISTS.enabled);
  for (const schedule::ControlState* button :
       {&model().cmdADD_PL, &model().cmdDUP_PL, &model().cmdDEL_PL, &model().cmdREN_PL}) {
    EXPECT_FALSE(button->visible);
  }
  for (const schedule::ControlState* note :
       {&model().labNOTE_SCHEDULED1, &model().labNOTE_SCHEDULED2, &model().imgSCHEDULED}) {
    EXPECT_TRUE(note->visible);
  }
  // Only the latest call counts: the main controls are turned off while scheduling is on and
  // turned on again when it ends.
  EXPECT_FALSE(host.mainControls.back());
  EXPECT_TRUE(panel->evaluator().active());

  // Switching off has to undo the whole lock, and it also empties and hides the next start and
  // turns the led off.
  playlist_panel().tick_scheduling(false);
  EXPECT_FALSE(owner().state().startup.SchedulingEnabled);
  EXPECT_EQ(owner().state().control.AppState, AppStateCode::kReady);
  EXPECT_TRUE(model().frameEVENT.visible);
  EXPECT_TRUE(model().lstPLAYLISTS.enabled);
  EXPECT_TRUE(model().cmdADD_PL.visible);
  for (const schedule::ControlState* note :
       {&model().labNOTE_SCHEDULED1, &model().labNOTE_SCHEDULED2, &model().imgSCHEDULED}) {
    EXPECT_FALSE(note->visible);
  }
  EXPECT_FALSE(model().txtNEXT_EV.visible);
  EXPECT_TRUE(model().txtNEXT_EV.text.isEmpty());
  EXPECT_EQ(model().led, schedule::Led::kOff);
  EXPECT_TRUE(host.mainControls.back());
  EXPECT_FALSE(panel->evaluator().active());
}

TEST_F(PlaylistsTest, UnsavedEventsAreNotDroppedWithoutAQuestion) {
  machines({"M1"});
  playlist("Alpha", {{"A1", {}}});
  // Events are kept in name order, so "Other" is entry 1 although it is written second. It is the
  // one edited, and the question names it.
  playlist("Promo", {{"Show", {}}, {"Other", {}}});
  playlist_panel().list_playlists("Promo");
  event_list().cmdEDIT_DESCR_EV_Click();  // cancelled: nothing changes
  EXPECT_FALSE(panel->unsaved_edits());
  host.answers = {"edited"};
  event_list().cmdEDIT_DESCR_EV_Click();
  EXPECT_TRUE(panel->unsaved_edits());

  replies = {Answer::kCancel};
  // The argument is a line of the list counted from 0, so this tries to leave "Promo" for "Alpha".
  // Cancel keeps both the selection and the edited text.
  playlist_panel().pick_playlist(0);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith(MSG(workspace::msg::kDataNotSaved) + "|"));
  EXPECT_TRUE(boxes[0].contains("Other"));
  EXPECT_EQ(model().lstPLAYLISTS.selected_line(), "Promo");
  EXPECT_EQ(table()[1].Description, "edited");

  // One reply is for switching scheduling on and one for leaving the panel, as both ask before
  // edits are lost. Cancel stops either and keeps the edits.
  replies = {Answer::kCancel, Answer::kCancel};
  playlist_panel().tick_scheduling(true);
  EXPECT_FALSE(model().chkGLOBAL_SCHEDULE_PL.checked);
  EXPECT_FALSE(panel->confirm_leave());
  EXPECT_TRUE(panel->unsaved_edits());

  replies = {Answer::kOk};
  playlist_panel().pick_playlist(0);
  EXPECT_EQ(model().lstPLAYLISTS.selected_line(), "Alpha");
  EXPECT_FALSE(panel->unsaved_edits());
  // One question for the first pick, one for the tick, one for leaving and one for the last pick
  // make four; nothing asked twice.
  EXPECT_EQ(boxes.size(), 4);
}

}  // namespace
