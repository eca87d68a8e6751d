#include <gtest/gtest.h>

#include <QLocale>

#include "setup/schedule/event_file.h"
#include "tests/setup/schedule/scheduling_fixture.h"
#include "tests/support/state_access.h"

namespace {

using namespace workspace;
using schedule_test::SchedulingTest;
using workspace_test::crlf;

class EventListTest : public SchedulingTest {
 protected:
  void SetUp() override {
    SchedulingTest::SetUp();
    playlist("Promo", {{"Show", {"description = first", "overlay = A"}}});
    playlistPanel().list_playlists("Promo");
  }
  QStringList listed() { return model().lstEVENTS.lines; }
  const ScheduleEvent& current() { return *eventList().current(); }
  QStringList files() { return testsupport::entries(playlists() + "Promo"); }
};

TEST_F(EventListTest, EventsAreListedByNameAndSavedToTheirOwnFile) {
  write(eventPath("Promo", "b"), crlf({"description = bee"}));
  write(eventPath("Promo", "A"), crlf({"description = ay"}));
  write(playlists() + "Promo/c.kxeve", crlf({"description = see"}));
  playlistPanel().list_playlists("Promo");
  EXPECT_EQ(listed(), (QStringList{"A", "b", "c", "Show"}));
  eventList().pickEvent(1);
  EXPECT_EQ(control("txtCOMMENT_EV").text, "bee");
  host.answers = {"changed"};
  eventList().cmdEDIT_DESCR_EV_Click();
  overlays().cmdSAVE_EV_Click();
  EXPECT_TRUE(read(eventPath("Promo", "b")).contains("description = changed\r\n"));
  eventList().pickEvent(2);
  host.answers = {"sea"};
  eventList().cmdEDIT_DESCR_EV_Click();
  overlays().cmdSAVE_EV_Click();
  EXPECT_TRUE(read(playlists() + "Promo/c.kxeve").contains("description = sea\r\n"));
  EXPECT_EQ(files(), (QStringList{"A.KXeve", "Show.KXeve", "b.KXeve", "c.kxeve"}));
}

TEST_F(EventListTest, ANewEventShowsTheDefaults) {
  host.answers = {"Morning"};
  eventList().cmdADD_EV_Click();
  EXPECT_EQ(host.inputs.last(), MSG(workspace::msg::kCreatingEvent) + "|" + MSG(workspace::msg::kEnterNameNewEvent) + "||40");
  EXPECT_EQ(read(eventPath("Promo", "Morning")), ";KX-Labels event stub\r\n");
  EXPECT_EQ(model().lstEVENTS.selectedLine(), "Morning");
  EXPECT_FALSE(control("chkSCHEDULE_EV").checked);
  EXPECT_FALSE(control("frameSCHEDULE_PL").visible);
  EXPECT_TRUE(control("frameEVENT_PROP").visible);
  EXPECT_FALSE(control("imgUPDATE_EV").visible);

  eventList().chkSCHEDULE_EV_Click(true);
  EXPECT_EQ(current().Enabled, 1);
  EXPECT_TRUE(control("frameSCHEDULE_PL").visible);
  EXPECT_TRUE(control("imgUPDATE_EV").visible);
  EXPECT_FALSE(control("chkDATE_FROM").checked);
  for (const char* off : {"txtDATE_FROM", "cmdDATE_FROM", "txtTIME_FROM", "chkDATE_FROM_ENABLE", "txtDATE_TILL",
                          "cmdDATE_TILL", "txtTIME_TILL", "chkDATE_TILL_ENABLE", "txtGAPS", "cmdGAP_UP", "cmdGAP_DN"}) {
    EXPECT_FALSE(control(off).enabled) << off;
  }
  EXPECT_TRUE(control("selONCE").checked);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(model().at(QStringLiteral("chkDAY(%1)").arg(i)).checked);
  EXPECT_EQ(control("txtDATE_FROM").text, "2017-03-05");
  EXPECT_EQ(control("txtTIME_FROM").text, "07:04:09");
  EXPECT_EQ(control("txtGAPS").text, "0:01");
}

TEST_F(EventListTest, NamesOfNewEvents) {
  const QByteArray show = read(eventPath("Promo", "Show"));
  struct Row {
    const char* typed;
    int message;  // 0: none
  };
  for (const Row& row : std::vector<Row>{{"Show", 64}, {"SHOW", 64}, {"a?b", 61}, {"x/y", 61}, {".z", 61}, {"", 0}}) {
    SCOPED_TRACE(row.typed);
    boxes.clear();
    host.answers = {row.typed};
    eventList().cmdADD_EV_Click();
    EXPECT_EQ(boxes.join(';'), row.message == 0 ? QString() : MSG(workspace::msg::kOperationCantDone) + "|" + MSG(row.message));
  }
  EXPECT_EQ(files(), QStringList{"Show.KXeve"});
  EXPECT_EQ(read(eventPath("Promo", "Show")), show);
}

TEST_F(EventListTest, RenamingDuplicatingAndDeletingEventFiles) {
  host.answers = {"SHOW"};
  eventList().cmdREN_EV_Click();
  EXPECT_EQ(host.inputs.last(), MSG(workspace::msg::kRenaming) + "|" + MSG(workspace::msg::kRenameEvent) + "|Show|40");
  EXPECT_EQ(files(), QStringList{"Show.KXeve"});

  host.answers = {"Show(1)"};
  eventList().cmdDUP_EV_Click();
  EXPECT_EQ(host.inputs.last(), MSG(workspace::msg::kCreatingEvent) + "|" + MSG(workspace::msg::kEnterNameNewEvent) + "|Show(1)");
  EXPECT_EQ(model().lstEVENTS.selectedLine(), "Show(1)");
  EXPECT_EQ(current().Overlays.count(), 1);
  eventList().pickEvent(0);
  host.answers = {"Show(2)"};
  eventList().cmdDUP_EV_Click();
  EXPECT_EQ(host.inputs.last(), MSG(workspace::msg::kCreatingEvent) + "|" + MSG(workspace::msg::kEnterNameNewEvent) + "|Show(2)");

  eventList().pickEvent(0);
  host.answers = {"Late show"};
  eventList().cmdREN_EV_Click();
  EXPECT_EQ(files(), (QStringList{"Late show.KXeve", "Show(1).KXeve", "Show(2).KXeve"}));
  EXPECT_EQ(model().lstEVENTS.selectedLine(), "Late show");

  replies = {Answer::kCancel, Answer::kOk};
  eventList().cmdDEL_EV_Click();
  QString question = MSG(workspace::msg::kDeleteEvent);
  question.replace('$', "Late show");
  EXPECT_EQ(boxes.last(), MSG(workspace::msg::kCrucialOperation) + "|" + question);
  EXPECT_EQ(files().size(), 3);
  eventList().cmdDEL_EV_Click();
  EXPECT_EQ(files(), (QStringList{"Show(1).KXeve", "Show(2).KXeve"}));
  EXPECT_EQ(model().lstEVENTS.selectedLine(), "Show(1)");
}

TEST_F(EventListTest, EditsStayWithTheirEventAndFileButtonsKeepThem) {
  write(eventPath("Promo", "Other"), crlf({"description = two"}));
  playlistPanel().list_playlists("Promo");
  eventList().pickEvent(1);  // Show
  eventList().txtGAPS_Validate("0:01");  // the values it has: no change
  eventList().txtTIME_FROM_Validate(current().FromTime);
  EXPECT_FALSE(control("imgUPDATE_EV").visible);
  EXPECT_FALSE(panel->unsavedEdits());
  eventList().txtGAPS_Validate("1:30");
  EXPECT_TRUE(control("imgUPDATE_EV").visible);
  eventList().pickEvent(0);
  EXPECT_FALSE(control("imgUPDATE_EV").visible);
  EXPECT_EQ(table()[2].Gaps, 90);  // still in memory: the schedule works with it

  host.answers = {"New"};
  eventList().cmdADD_EV_Click();
  EXPECT_TRUE(boxes.isEmpty());
  ASSERT_EQ(listed(), (QStringList{"New", "Other", "Show"}));
  EXPECT_EQ(table()[3].Gaps, 90);
  eventList().pickEvent(2);
  EXPECT_TRUE(control("imgUPDATE_EV").visible);

  host.answers = {"Renamed"};
  eventList().cmdREN_EV_Click();
  ASSERT_EQ(listed(), (QStringList{"New", "Other", "Renamed"}));
  EXPECT_EQ(table()[3].Gaps, 90);
  EXPECT_TRUE(control("imgUPDATE_EV").visible);
  overlays().cmdSAVE_EV_Click();
  EXPECT_FALSE(control("imgUPDATE_EV").visible);
  EXPECT_TRUE(read(eventPath("Promo", "Renamed")).contains("gaps = 90\r\n"));
  EXPECT_FALSE(panel->unsavedEdits());
}

TEST_F(EventListTest, AFailedSaveKeepsTheMark) {
  eventList().txtTIME_FROM_Validate("7:5");
  EXPECT_EQ(current().FromTime, "07:05:00");
  QDir(playlists() + "Promo").removeRecursively();
  overlays().cmdSAVE_EV_Click();
  EXPECT_EQ(boxes.join(';'), MSG(workspace::msg::kOperationCantDone) + "|" + MSG(workspace::msg::kDiskFileReadWrite));
  EXPECT_TRUE(control("imgUPDATE_EV").visible);
  EXPECT_TRUE(panel->unsavedEdits());
}

TEST_F(EventListTest, TheScheduleEditors) {
  eventList().chkSCHEDULE_EV_Click(true);
  eventList().selLOOP_TILL_Click();
  EXPECT_TRUE(control("chkDATE_TILL_ENABLE").enabled);
  EXPECT_FALSE(control("txtDATE_TILL").enabled);
  EXPECT_FALSE(control("cmdDATE_TILL").enabled);
  EXPECT_TRUE(control("txtTIME_TILL").enabled);
  EXPECT_TRUE(control("txtGAPS").enabled);
  eventList().chkDATE_TILL_ENABLE_Click(true);
  EXPECT_TRUE(control("txtDATE_TILL").enabled);

  eventList().chkDAY_Click(7, false);
  EXPECT_EQ(current().Weekdays[7], 0);
  EXPECT_FALSE(model().at("chkDAY(6)").checked);
  eventList().chkDAY_Click(6, true);
  EXPECT_EQ(current().Weekdays[7], 1);
  eventList().chkDAY_Click(0, false);
  EXPECT_EQ(current().Weekdays[1], 0);

  eventList().txtDATE_TILL_Validate("no date");
  EXPECT_EQ(control("txtDATE_TILL").text, "2017-03-05");  // the display puts today in its place
  host.picked = QDate(2024, 2, 29);
  eventList().txtDATE_FROM_Validate("2023-12-31");
  eventList().chkDATE_FROM_Click(true);
  eventList().chkDATE_FROM_ENABLE_Click(true);
  eventList().cmdDATE_FROM_Click();
  EXPECT_EQ(host.calendarOpenedAt, QDate(2023, 12, 31));
  EXPECT_EQ(current().FromDate, "2024-02-29");
  EXPECT_TRUE(control("txtDATE_FROM").enabled);

  eventList().txtGAPS_Validate("0:1");
  eventList().step_gaps(-1);
  EXPECT_EQ(current().Gaps, 1);
  eventList().step_gaps(+1);
  EXPECT_EQ(control("txtGAPS").text, "0:02");

  eventList().chkSCHEDULE_EV_Click(false);
  EXPECT_FALSE(control("frameSCHEDULE_PL").visible);
  EXPECT_TRUE(control("frameEVENT_PROP").visible);
}

TEST_F(EventListTest, SundayStandsWhereTheLocaleStartsItsWeek) {
  const QLocale kept;
  eventList().chkSCHEDULE_EV_Click(true);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  eventList().show_event_properties();
  EXPECT_TRUE(model().at("chkDAY(7)").visible);
  EXPECT_FALSE(model().at("chkDAY(6)").visible);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  eventList().show_event_properties();
  QLocale::setDefault(kept);
  EXPECT_FALSE(model().at("chkDAY(7)").visible);
  EXPECT_TRUE(model().at("chkDAY(6)").visible);
}

TEST_F(EventListTest, TheOperatorIsToldWhichFilesHadBadLines) {
  write(eventPath("Promo", "Broken"), crlf({"from_date = soon", "overlay = A", "overlay = B"}));
  playlistPanel().list_playlists("Promo");
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0], MSG(workspace::msg::kOperationCantDone) + "|" + MSG(workspace::msg::kDiskFileReadWrite) + "\r\n\r\n" + eventPath("Promo", "Broken") + " (1)");
  EXPECT_EQ(table()[1].Overlays.count(), 2);

  boxes.clear();
  workspace::workspace().options.Unattended = kAutomatic;
  playlistPanel().list_playlists("Promo");
  EXPECT_TRUE(boxes.isEmpty());
  ASSERT_FALSE(logTexts().isEmpty());
  EXPECT_EQ(logTexts().last(), MSG(workspace::msg::kDiskFileReadWrite) + ": " + eventPath("Promo", "Broken") + " (1)");
}

}  // namespace
