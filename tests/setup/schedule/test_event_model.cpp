#include <gtest/gtest.h>

#include "setup/schedule/event_conflicts.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/retry_event.h"
#include "tests/setup/schedule/schedule_fixture.h"
#include "tests/support/state_access.h"

namespace {

using namespace workspace;

QString overlay_names(const ScheduleEvent& e) {
  QStringList out;
  for (const EventOverlay& o : e.Overlays) out << o.Name;
  return out.join(',');
}

QString marks(const ScheduleEvent& e) {
  QStringList out;
  for (const EventOverlay& o : e.Overlays) {
    QStringList machines;
    for (int32_t m : o.Machines) machines << QString::number(m);
    out << o.Name + ":" + QString::number(o.State) + ":" + machines.join('+');
  }
  return out.join(' ');
}

class EventModelTest : public schedule_test::ScheduleTest {
 protected:
  ScheduleEvent& current(std::initializer_list<const char*> overlays) {
    schedule::init_event_table(workspace::workspace().schedule);
    workspace::workspace().schedule.ScheduleEvents.push_back(ScheduleEvent());
    workspace::workspace().schedule.CurrentEvent = 1;
    for (const char* name : overlays) schedule::add_overlay_to_event(workspace::workspace().schedule, name);
    return workspace::workspace().schedule.ScheduleEvents[1];
  }
};

TEST_F(EventModelTest, TheTableStartsWithTheDisabledRetryEvent) {
  workspace::workspace().schedule.ScheduleEvents.resize(3);
  workspace::workspace().schedule.ScheduleEvents[0].Enabled = -1;
  workspace::workspace().schedule.ScheduleEvents[0].Overlays.append({"A", {}, 0});
  workspace::workspace().schedule.CurrentEvent = 2;
  schedule::init_event_table(workspace::workspace().schedule);
  ASSERT_EQ(workspace::workspace().schedule.ScheduleEvents.size(), 1u);
  EXPECT_EQ(workspace::workspace().schedule.ScheduleEvents[0].Enabled, 0);
  EXPECT_TRUE(workspace::workspace().schedule.ScheduleEvents[0].Overlays.isEmpty());
  EXPECT_EQ(workspace::workspace().schedule.CurrentEvent, 0);
  EXPECT_EQ(schedule::event_count(workspace::workspace().schedule), 0);
}

// Reading a playlist's events anew drops the events, not the failed loads
// waiting in the retry event; on an empty table the retry is made.
TEST_F(EventModelTest, ReadingThePlaylistAnewKeepsTheRetry) {
  const QDateTime failedAt(QDate(2024, 5, 6), QTime(10, 0));
  schedule::init_event_table(workspace::workspace().schedule);
  workspace::workspace().schedule.ScheduleEvents.resize(3);
  schedule::record_load_failure(workspace::owner(), "A", 2, failedAt);
  workspace::workspace().schedule.CurrentEvent = 2;
  schedule::clear_playlist_events(workspace::workspace().schedule);
  ASSERT_EQ(workspace::workspace().schedule.ScheduleEvents.size(), 1u);
  EXPECT_EQ(marks(workspace::workspace().schedule.ScheduleEvents[0]), "A:0:2");
  EXPECT_NE(workspace::workspace().schedule.ScheduleEvents[0].Enabled, 0);
  EXPECT_EQ(workspace::workspace().schedule.ScheduleEvents[0].NextStart, failedAt.addSecs(schedule::retry_period_seconds(workspace::owner().state())));
  EXPECT_EQ(workspace::workspace().schedule.CurrentEvent, 0);

  workspace::workspace().schedule.ScheduleEvents.clear();
  schedule::clear_playlist_events(workspace::workspace().schedule);
  ASSERT_EQ(workspace::workspace().schedule.ScheduleEvents.size(), 1u);
  EXPECT_EQ(workspace::workspace().schedule.ScheduleEvents[0].Enabled, 0);
  EXPECT_TRUE(workspace::workspace().schedule.ScheduleEvents[0].Overlays.isEmpty());
}

TEST_F(EventModelTest, OverlaysAreAddedAndRemovedInOrder) {
  ScheduleEvent& e = current({"A", "B"});
  EXPECT_EQ(schedule::add_event_overlay(workspace::workspace().schedule, "B", 1), 2);
  EXPECT_EQ(schedule::add_event_overlay(workspace::workspace().schedule, "b", 1), 3);
  EXPECT_EQ(schedule::add_event_overlay(workspace::workspace().schedule, "X", 7), 0);
  schedule::add_overlay_to_event(workspace::workspace().schedule, "A");
  EXPECT_EQ(overlay_names(e), "A,B,b,A");
  e.Overlays[3].State = -1;
  schedule::remove_overlay_from_event(workspace::workspace().schedule, 2);
  schedule::remove_overlay_from_event(workspace::workspace().schedule, 0);
  schedule::remove_overlay_from_event(workspace::workspace().schedule, 9);
  EXPECT_EQ(overlay_names(e), "A,b,A");
  EXPECT_EQ(e.Overlays[2].State, -1);
}

TEST_F(EventModelTest, ConflictsMarkSharedMachinesAndMissingOverlays) {
  machines({"M1", "M2", "M3", "M4"});
  overlayFolder("X", {"M3"});
  overlayFolder("Y", {"M1", "M3"});
  overlayFolder("News/Z", {"M4"});
  write(base + "Documents/Tolsey ZEB Setup/001/Outside/programme.ini", "x");  // beside the labels folder
  write(base + "Documents/Tolsey ZEB Setup/001/Outside/bind.ini", "Machine = M4\r\n");
  ScheduleEvent& e = current({"X", "Y", "News\\Z", "Gone", "../Outside", ""});
  owner().change(Aspect::kOverlay, [&](Workspace& w) {
    w.overlay.OverlayFolder = "/kept/";
    w.overlay.OverlayName = "kept";
  });
  owner().change(Aspect::kMachines, [&](Workspace& w) { w.machines.BoundMachines.append(2); });
  schedule::check_event_conflicts(workspace::owner());
  EXPECT_EQ(marks(e), "X:-1:3 Y:-1:1+3 News\\Z:0:4 Gone:-1: ../Outside:-1: :-1:");
  EXPECT_EQ(owner().state().overlay.OverlayFolder, "/kept/");
  EXPECT_EQ(owner().state().overlay.OverlayName, "kept");
  ASSERT_EQ(owner().state().machines.BoundMachines.count(), 1);
  EXPECT_EQ(owner().state().machines.BoundMachines[1], 2);
}

TEST_F(EventModelTest, TheSameOverlayTwiceConflictsWithItself) {
  machines({"M1"});
  overlayFolder("A", {"M1"});
  overlayFolder("C", {});
  ScheduleEvent& e = current({"A", "C", "A"});
  schedule::check_event_conflicts(workspace::owner());
  EXPECT_EQ(marks(e), "A:-1:1 C:0: A:-1:1");
}

TEST_F(EventModelTest, TheRetryHoldsThePairsWhoseLastLoadFailed) {
  schedule::init_event_table(workspace::workspace().schedule);
  const QDateTime failedAt(QDate(2024, 5, 6), QTime(10, 0));
  schedule::record_load_failure(workspace::owner(), "A", 1, failedAt);
  schedule::record_load_failure(workspace::owner(), "A", 2, failedAt);
  schedule::record_load_failure(workspace::owner(), "B", 1, failedAt.addSecs(10));
  schedule::record_load_failure(workspace::owner(), "A", 1, failedAt.addSecs(20));
  ScheduleEvent& retry = workspace::workspace().schedule.ScheduleEvents[0];
  EXPECT_EQ(marks(retry), "A:0:1+2 B:0:1");
  EXPECT_NE(retry.Enabled, 0);
  EXPECT_EQ(retry.NextStart, failedAt.addSecs(20 + 120));

  schedule::record_load_success(workspace::owner(), "A", 1);
  schedule::record_load_success(workspace::owner(), "B", 1);
  EXPECT_EQ(marks(retry), "A:0:2 B:0:");  // entries keep their places during a run
  schedule::compact_retry_event(workspace::owner());
  EXPECT_EQ(marks(retry), "A:0:2");
  EXPECT_NE(retry.Enabled, 0);
  schedule::record_load_success(workspace::owner(), "A", 2);
  schedule::compact_retry_event(workspace::owner());
  EXPECT_TRUE(retry.Overlays.isEmpty());
  EXPECT_EQ(retry.Enabled, 0);
}

}  // namespace
