/*
 * Drives the event list through its click and validate handlers and checks what they must keep in
 * step: the controls in the model, the event table in memory and the files of the playlist folder.
 * An edit changes the table entry at once and shows the update mark; the event's file gets the
 * edit only when it is saved. Answers to input boxes and questions are queued before the click
 * that uses them. List line i belongs to table entry i + 1, because entry 0 is not an event of the
 * list.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "setup/schedule/event_file.h"
#include "tests/setup/schedule/scheduling_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace workspace;
using namespace schedule;
using schedule_test::SchedulingTest;
using workspace_test::crlf;

class EventListTest : public SchedulingTest {
 protected:
  // The playlist must be listed after its folder and file exist, since listing reads the events.
  // It also selects the first one, so tests can act on Show without picking it.
  void SetUp() override {
    SchedulingTest::SetUp();
    playlist("Promo", {{"Show", {"description = first", "overlay = A"}}});
    playlist_panel().list_playlists("Promo");
  }
  QStringList listed() { return model().lstEVENTS.lines; }
  const ScheduleEvent& current() { return *event_list().current(); }
  QStringList files() { return testsupport::entries(playlists() + "Promo"); }
};

TEST_F(EventListTest, EventsAreListedByNameAndSavedToTheirOwnFile) {
  write(event_path("Promo", "b"), crlf({"description = bee"}));
  write(event_path("Promo", "A"), crlf({"description = ay"}));
  // A lower-case extension is accepted, and saving must go back to this very file instead of
  // making a c.KXeve beside it.
  write(playlists() + "Promo/c.kxeve", crlf({"description = see"}));
  playlist_panel().list_playlists("Promo");
  EXPECT_EQ(listed(), (QStringList{"A", "b", "c", "Show"}));
  event_list().pick_event(1);
  EXPECT_EQ(model().txtCOMMENT_EV.text, "bee");
  host.answers = {"changed"};
  event_list().cmdEDIT_DESCR_EV_Click();
  overlays().cmdSAVE_EV_Click();
  EXPECT_TRUE(read(event_path("Promo", "b")).contains("description = changed\r\n"));
  event_list().pick_event(2);
  host.answers = {"sea"};
  event_list().cmdEDIT_DESCR_EV_Click();
  overlays().cmdSAVE_EV_Click();
  EXPECT_TRUE(read(playlists() + "Promo/c.kxeve").contains("description = sea\r\n"));
  // The folder's entries come with capitals before small letters, unlike the list above, which
  // ignores case.
  EXPECT_EQ(files(), (QStringList{"A.KXeve", "Show.KXeve", "b.KXeve", "c.kxeve"}));
}

TEST_F(EventListTest, ANewEventShowsTheDefaults) {
  host.answers = {"Morning"};
  event_list().cmdADD_EV_Click();
  // The last two parts are the empty suggested text and the length limit of 40.
  EXPECT_EQ(host.inputs.last(),
            MSG(workspace::msg::kCreatingEvent) + "|" + MSG(workspace::msg::kEnterNameNewEvent) + "||40");
  EXPECT_EQ(read(event_path("Promo", "Morning")), ";KX-Labels event stub\r\n");
  EXPECT_EQ(model().lstEVENTS.selected_line(), "Morning");
  EXPECT_FALSE(model().chkSCHEDULE_EV.checked);
  EXPECT_FALSE(model().frameSCHEDULE_PL.visible);
  EXPECT_TRUE(model().frameEVENT_PROP.visible);
  EXPECT_FALSE(model().imgUPDATE_EV.visible);

  event_list().chkSCHEDULE_EV_Click(true);
  EXPECT_EQ(current().Enabled, 1);
  EXPECT_TRUE(model().frameSCHEDULE_PL.visible);
  EXPECT_TRUE(model().imgUPDATE_EV.visible);
  EXPECT_FALSE(model().chkDATE_FROM.checked);
  const schedule::SchedulingModel& m = model();
  // With no start ticked and the event set to run once, the start, end and gap controls have no
  // effect and must be disabled.
  const std::pair<const char*, const schedule::ControlState*> offs[] = {
      {"txtDATE_FROM", &m.txtDATE_FROM}, {"cmdDATE_FROM", &m.cmdDATE_FROM},
      {"txtTIME_FROM", &m.txtTIME_FROM}, {"chkDATE_FROM_ENABLE", &m.chkDATE_FROM_ENABLE},
      {"txtDATE_TILL", &m.txtDATE_TILL}, {"cmdDATE_TILL", &m.cmdDATE_TILL},
      {"txtTIME_TILL", &m.txtTIME_TILL}, {"chkDATE_TILL_ENABLE", &m.chkDATE_TILL_ENABLE},
      {"txtGAPS", &m.txtGAPS},           {"cmdGAP_UP", &m.cmdGAP_UP},
      {"cmdGAP_DN", &m.cmdGAP_DN}};
  for (const auto& off : offs) EXPECT_FALSE(off.second->enabled) << off.first;
  EXPECT_TRUE(model().selONCE.checked);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(model().chkDAY[static_cast<size_t>(i)].checked);
  EXPECT_EQ(model().txtDATE_FROM.text, "2017-03-05");
  EXPECT_EQ(model().txtTIME_FROM.text, "07:04:09");
  EXPECT_EQ(model().txtGAPS.text, "0:01");
}

TEST_F(EventListTest, NamesOfNewEvents) {
  const QByteArray show = read(event_path("Promo", "Show"));
  struct Row {
    const char* typed;
    int message;  // 0: none
  };
  // Message 64 answers a name already taken, compared without regard to case, and 61 one that
  // cannot be used, including a name with a leading dot. Empty text ends without a message.
  for (const Row& row : std::vector<Row>{{"Show", 64}, {"SHOW", 64}, {"a?b", 61}, {"x/y", 61}, {".z", 61}, {"", 0}}) {
    SCOPED_TRACE(row.typed);
    boxes.clear();
    host.answers = {row.typed};
    event_list().cmdADD_EV_Click();
    EXPECT_EQ(boxes.join(';'),
              row.message == 0 ? QString() : MSG(workspace::msg::kOperationCantDone) + "|" + MSG(row.message));
  }
  EXPECT_EQ(files(), QStringList{"Show.KXeve"});
  EXPECT_EQ(read(event_path("Promo", "Show")), show);
}

TEST_F(EventListTest, RenamingDuplicatingAndDeletingEventFiles) {
  host.answers = {"SHOW"};
  event_list().cmdREN_EV_Click();
  EXPECT_EQ(host.inputs.last(), MSG(workspace::msg::kRenaming) + "|" + MSG(workspace::msg::kRenameEvent) + "|Show|40");
  EXPECT_EQ(files(), QStringList{"Show.KXeve"});

  host.answers = {"Show(1)"};
  event_list().cmdDUP_EV_Click();
  // Duplicating asks through plain_input, which takes no length limit, hence no fourth part. The
  // suggested name is the first free one: Show(1) here, Show(2) once that exists.
  EXPECT_EQ(host.inputs.last(),
            MSG(workspace::msg::kCreatingEvent) + "|" + MSG(workspace::msg::kEnterNameNewEvent) + "|Show(1)");
  EXPECT_EQ(model().lstEVENTS.selected_line(), "Show(1)");
  EXPECT_EQ(current().Overlays.count(), 1);
  event_list().pick_event(0);
  host.answers = {"Show(2)"};
  event_list().cmdDUP_EV_Click();
  EXPECT_EQ(host.inputs.last(),
            MSG(workspace::msg::kCreatingEvent) + "|" + MSG(workspace::msg::kEnterNameNewEvent) + "|Show(2)");

  event_list().pick_event(0);
  host.answers = {"Late show"};
  event_list().cmdREN_EV_Click();
  EXPECT_EQ(files(), (QStringList{"Late show.KXeve", "Show(1).KXeve", "Show(2).KXeve"}));
  EXPECT_EQ(model().lstEVENTS.selected_line(), "Late show");

  // The first question is cancelled and must leave the three files; the second is confirmed and
  // removes one.
  replies = {Answer::kCancel, Answer::kOk};
  event_list().cmdDEL_EV_Click();
  QString question = MSG(workspace::msg::kDeleteEvent);
  question.replace('$', "Late show");
  EXPECT_EQ(boxes.last(), MSG(workspace::msg::kCrucialOperation) + "|" + question);
  EXPECT_EQ(files().size(), 3);
  event_list().cmdDEL_EV_Click();
  EXPECT_EQ(files(), (QStringList{"Show(1).KXeve", "Show(2).KXeve"}));
  EXPECT_EQ(model().lstEVENTS.selected_line(), "Show(1)");
}

TEST_F(EventListTest, EditsStayWithTheirEventAndFileButtonsKeepThem) {
  write(event_path("Promo", "Other"), crlf({"description = two"}));
  playlist_panel().list_playlists("Promo");
  event_list().pick_event(1);             // Show
  event_list().txtGAPS_Validate("0:01");  // the values it has: no change
  event_list().txtTIME_FROM_Validate(current().FromTime);
  EXPECT_FALSE(model().imgUPDATE_EV.visible);
  EXPECT_FALSE(panel->unsaved_edits());
  event_list().txtGAPS_Validate("1:30");
  EXPECT_TRUE(model().imgUPDATE_EV.visible);
  event_list().pick_event(0);
  EXPECT_FALSE(model().imgUPDATE_EV.visible);
  EXPECT_EQ(table()[2].Gaps, 90);  // still in memory: the schedule works with it

  // Adding an event lists the playlist again, and New sorts first, which moves Show from entry 2
  // to 3. Its unsaved gap and mark must move with it, and no question is asked.
  host.answers = {"New"};
  event_list().cmdADD_EV_Click();
  EXPECT_TRUE(boxes.isEmpty());
  ASSERT_EQ(listed(), (QStringList{"New", "Other", "Show"}));
  EXPECT_EQ(table()[3].Gaps, 90);
  event_list().pick_event(2);
  EXPECT_TRUE(model().imgUPDATE_EV.visible);

  host.answers = {"Renamed"};
  event_list().cmdREN_EV_Click();
  ASSERT_EQ(listed(), (QStringList{"New", "Other", "Renamed"}));
  EXPECT_EQ(table()[3].Gaps, 90);
  EXPECT_TRUE(model().imgUPDATE_EV.visible);
  overlays().cmdSAVE_EV_Click();
  EXPECT_FALSE(model().imgUPDATE_EV.visible);
  EXPECT_TRUE(read(event_path("Promo", "Renamed")).contains("gaps = 90\r\n"));
  EXPECT_FALSE(panel->unsaved_edits());
}

TEST_F(EventListTest, AFailedSaveKeepsTheMark) {
  event_list().txtTIME_FROM_Validate("7:5");
  EXPECT_EQ(current().FromTime, "07:05:00");
  // Without the folder the file cannot be written, so the save fails and the edit has to stay
  // marked.
  QDir(playlists() + "Promo").removeRecursively();
  overlays().cmdSAVE_EV_Click();
  EXPECT_EQ(boxes.join(';'), MSG(workspace::msg::kOperationCantDone) + "|" + MSG(workspace::msg::kDiskFileReadWrite));
  EXPECT_TRUE(model().imgUPDATE_EV.visible);
  EXPECT_TRUE(panel->unsaved_edits());
}

TEST_F(EventListTest, TheScheduleEditors) {
  event_list().chkSCHEDULE_EV_Click(true);
  event_list().selLOOP_TILL_Click();
  // The end date needs two steps: looping until an end frees its tick box and the time, but the
  // date itself opens only when that box is ticked.
  EXPECT_TRUE(model().chkDATE_TILL_ENABLE.enabled);
  EXPECT_FALSE(model().txtDATE_TILL.enabled);
  EXPECT_FALSE(model().cmdDATE_TILL.enabled);
  EXPECT_TRUE(model().txtTIME_TILL.enabled);
  EXPECT_TRUE(model().txtGAPS.enabled);
  event_list().chkDATE_TILL_ENABLE_Click(true);
  EXPECT_TRUE(model().txtDATE_TILL.enabled);

  // Boxes 6 and 7 both stand for Sunday, Weekdays[7], so a click on one changes the other as well.
  // Box 0 is Monday, Weekdays[1].
  event_list().chkDAY_Click(7, false);
  EXPECT_EQ(current().Weekdays[7], 0);
  EXPECT_FALSE(model().chkDAY[6].checked);
  event_list().chkDAY_Click(6, true);
  EXPECT_EQ(current().Weekdays[7], 1);
  event_list().chkDAY_Click(0, false);
  EXPECT_EQ(current().Weekdays[1], 0);

  event_list().txtDATE_TILL_Validate("no date");
  EXPECT_EQ(model().txtDATE_TILL.text, "2017-03-05");  // the display puts today in its place
  host.picked = QDate(2024, 2, 29);
  // The calendar opens at the date stored here. Both ticks below are needed before the date box is
  // enabled.
  event_list().txtDATE_FROM_Validate("2023-12-31");
  event_list().chkDATE_FROM_Click(true);
  event_list().chkDATE_FROM_ENABLE_Click(true);
  event_list().cmdDATE_FROM_Click();
  EXPECT_EQ(host.calendarOpenedAt, QDate(2023, 12, 31));
  EXPECT_EQ(current().FromDate, "2024-02-29");
  EXPECT_TRUE(model().txtDATE_FROM.enabled);

  // 0:1 is one second, the smallest gap, so a step down leaves it at 1.
  event_list().txtGAPS_Validate("0:1");
  event_list().step_gaps(-1);
  EXPECT_EQ(current().Gaps, 1);
  event_list().step_gaps(+1);
  EXPECT_EQ(model().txtGAPS.text, "0:02");

  event_list().chkSCHEDULE_EV_Click(false);
  EXPECT_FALSE(model().frameSCHEDULE_PL.visible);
  EXPECT_TRUE(model().frameEVENT_PROP.visible);
}

TEST_F(EventListTest, SundayStandsWhereTheLocaleStartsItsWeek) {
  const QLocale kept;
  event_list().chkSCHEDULE_EV_Click(true);
  // A US week starts on Sunday and shows box 7; a German one ends with it and shows box 6. The
  // choice is made when the properties are shown, so show_event_properties has to run after each
  // change of locale.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  event_list().show_event_properties();
  EXPECT_TRUE(model().chkDAY[7].visible);
  EXPECT_FALSE(model().chkDAY[6].visible);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  event_list().show_event_properties();
  QLocale::setDefault(kept);
  EXPECT_FALSE(model().chkDAY[7].visible);
  EXPECT_TRUE(model().chkDAY[6].visible);
}

TEST_F(EventListTest, TheOperatorIsToldWhichFilesHadBadLines) {
  write(event_path("Promo", "Broken"), crlf({"from_date = soon", "overlay = A", "overlay = B"}));
  playlist_panel().list_playlists("Promo");
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0], MSG(workspace::msg::kOperationCantDone) + "|" + MSG(workspace::msg::kDiskFileReadWrite) +
                          "\r\n\r\n" + event_path("Promo", "Broken") + " (1)");
  // Broken sorts before Show and is entry 1. The bad date cost none of its overlays.
  EXPECT_EQ(table()[1].Overlays.count(), 2);

  boxes.clear();
  // Unattended, no one could close a message box, so the same report goes to the event log, on one
  // line.
  owner().change(Aspect::kOptions, [&](Workspace& w) { w.options.Unattended = UnattendedCode::kAutomatic; });
  playlist_panel().list_playlists("Promo");
  EXPECT_TRUE(boxes.isEmpty());
  ASSERT_FALSE(log_texts().isEmpty());
  EXPECT_EQ(log_texts().last(),
            MSG(workspace::msg::kDiskFileReadWrite) + ": " + event_path("Promo", "Broken") + " (1)");
}

}  // namespace
