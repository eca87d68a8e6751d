/*
 * Checks the rules of the event table on a ScheduleState, with no panel involved: set-up and
 * clearing, adding and removing overlays, conflict marks and the retry event. Entry 0 is the retry
 * event and playlist events start at 1, so the tests put their own event at index 1. Some tests
 * work on a local ScheduleState, while those that need machines, folders or settings change the
 * fixture's state through edit_schedule and read it back through event(). Results are compared as
 * short strings built by overlay_names and marks.
 */
#include <gtest/gtest.h>

#include "setup/schedule/event_conflicts.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/retry_event.h"
#include "tests/setup/schedule/schedule_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using schedule::EventOverlay;
using schedule::ScheduleEvent;
using schedule::ScheduleState;

QString overlay_names(const ScheduleEvent& e) {
  QStringList out;
  for (const EventOverlay& o : e.Overlays) out << o.Name;
  return out.join(',');
}

// Puts name, state number and machine numbers into one string, such as "Y:-1:1+3" for state -1 on
// machines 1 and 3. An overlay without machines ends in a bare colon, as in "C:0:".
QString marks(const ScheduleEvent& e) {
  QStringList out;
  for (const EventOverlay& o : e.Overlays) {
    QStringList machines;
    for (int32_t m : o.Machines) machines << QString::number(m);
    out << o.Name + ":" + QString::number(static_cast<int32_t>(o.State)) + ":" + machines.join('+');
  }
  return out.join(' ');
}

class EventModelTest : public schedule_test::ScheduleTest {
 protected:
  // Event 1 with these overlays, the current one.
  void current(std::initializer_list<const char*> overlays) {
    // The order matters: init_event_table leaves just entry 0, so the pushed event gets index 1,
    // and CurrentEvent must point to it before add_overlay_to_event, which takes no index and
    // works on the current event.
    edit_schedule([&overlays](ScheduleState& s) {
      schedule::init_event_table(s);
      s.ScheduleEvents.push_back(ScheduleEvent());
      s.CurrentEvent = 1;
      for (const char* name : overlays) schedule::add_overlay_to_event(s, name);
    });
  }
  const ScheduleEvent& event(size_t index) const { return schedule_state().ScheduleEvents[index]; }
};

TEST_F(EventModelTest, TheTableStartsWithTheDisabledRetryEvent) {
  ScheduleState s;
  s.ScheduleEvents.resize(3);
  s.ScheduleEvents[0].Enabled = -1;
  s.ScheduleEvents[0].Overlays.append({"A", {}, schedule::OverlayStateCode::kUsable});
  s.CurrentEvent = 2;
  schedule::init_event_table(s);
  ASSERT_EQ(s.ScheduleEvents.size(), 1u);
  EXPECT_EQ(s.ScheduleEvents[0].Enabled, 0);
  EXPECT_TRUE(s.ScheduleEvents[0].Overlays.is_empty());
  EXPECT_EQ(s.CurrentEvent, 0);
  // The count leaves out the retry event, so it is 0 although the vector holds one entry.
  EXPECT_EQ(schedule::event_count(s), 0);
}

// Reading a playlist's events anew drops the events, not the failed loads
// waiting in the retry event; on an empty table the retry is made.
TEST_F(EventModelTest, ReadingThePlaylistAnewKeepsTheRetry) {
  const QDateTime failedAt(QDate(2024, 5, 6), QTime(10, 0));
  edit_schedule([](ScheduleState& s) {
    schedule::init_event_table(s);
    s.ScheduleEvents.resize(3);
  });
  const int64_t period = schedule::retry_period_seconds(workspace::owner().state());
  schedule::record_load_failure(scheduleState, period, "A", 2, failedAt);
  edit_schedule([](ScheduleState& s) {
    s.CurrentEvent = 2;
    schedule::clear_playlist_events(s);
  });
  ASSERT_EQ(schedule_state().ScheduleEvents.size(), 1u);
  EXPECT_EQ(marks(event(0)), "A:0:2");
  EXPECT_NE(event(0).Enabled, 0);
  EXPECT_EQ(event(0).NextStart, failedAt.addSecs(period));
  EXPECT_EQ(schedule_state().CurrentEvent, 0);

  edit_schedule([](ScheduleState& s) {
    s.ScheduleEvents.clear();
    schedule::clear_playlist_events(s);
  });
  ASSERT_EQ(schedule_state().ScheduleEvents.size(), 1u);
  EXPECT_EQ(event(0).Enabled, 0);
  EXPECT_TRUE(event(0).Overlays.is_empty());
}

TEST_F(EventModelTest, OverlaysAreAddedAndRemovedInOrder) {
  ScheduleState s;
  schedule::init_event_table(s);
  s.ScheduleEvents.push_back(ScheduleEvent());
  s.CurrentEvent = 1;
  for (const char* name : {"A", "B"}) schedule::add_overlay_to_event(s, name);
  const ScheduleEvent& e = s.ScheduleEvents[1];
  // The result is the overlay's number in the event, counted from 1. "B" is already number 2, so
  // that number comes back and nothing is added.
  EXPECT_EQ(schedule::add_event_overlay(s, "B", 1), 2);
  // Names are compared with case, so "b" is a new overlay and becomes number 3. Event 7 does not
  // exist, which gives 0.
  EXPECT_EQ(schedule::add_event_overlay(s, "b", 1), 3);
  EXPECT_EQ(schedule::add_event_overlay(s, "X", 7), 0);
  // Unlike add_event_overlay, this call appends a name that is already there.
  schedule::add_overlay_to_event(s, "A");
  EXPECT_EQ(overlay_names(e), "A,B,b,A");
  s.ScheduleEvents[1].Overlays[3].State = schedule::OverlayStateCode::kMarked;
  // Overlay numbers count from 1 here, so 2 removes "B", while 0 and 9 are out of range and change
  // nothing. The mark set on index 3 moves down to index 2 together with its overlay.
  schedule::remove_overlay_from_event(s, 2);
  schedule::remove_overlay_from_event(s, 0);
  schedule::remove_overlay_from_event(s, 9);
  EXPECT_EQ(overlay_names(e), "A,b,A");
  EXPECT_EQ(e.Overlays[2].State, schedule::OverlayStateCode::kMarked);
}

TEST_F(EventModelTest, ConflictsMarkSharedMachinesAndMissingOverlays) {
  machines({"M1", "M2", "M3", "M4"});
  overlayFolder("X", {"M3"});
  overlayFolder("Y", {"M1", "M3"});
  overlayFolder("News/Z", {"M4"});
  write(base + "Documents/Tolsey ZEB Setup/001/Outside/programme.ini", "x");  // beside the labels folder
  write(base + "Documents/Tolsey ZEB Setup/001/Outside/bind.ini", "Machine = M4\r\n");
  current({"X", "Y", "News\\Z", "Gone", "../Outside", ""});
  // The check reads several overlays in turn, yet the overlay being edited and its bound machines
  // must come out unchanged; these values would show if it left its own behind.
  workspace::owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
    w.overlay.OverlayFolder = "/kept/";
    w.overlay.OverlayName = "kept";
  });
  workspace::owner().change(workspace::Aspect::kMachines,
                            [&](workspace::Workspace& w) { w.machines.BoundMachines.append(2); });
  schedule::check_event_conflicts(workspace::owner().state(), scheduleState);
  // X and Y share machine 3, so both get -1. A missing overlay gets -1 too, but with no machines.
  // "../Outside" counts as missing although its folder exists, and its M4 therefore causes no
  // conflict for News\Z.
  EXPECT_EQ(marks(event(1)), "X:-1:3 Y:-1:1+3 News\\Z:0:4 Gone:-1: ../Outside:-1: :-1:");
  EXPECT_EQ(workspace::owner().state().overlay.OverlayFolder, "/kept/");
  EXPECT_EQ(workspace::owner().state().overlay.OverlayName, "kept");
  // BoundMachines is read from index 1, so its single element is [1], unlike Overlays, which
  // starts at 0.
  ASSERT_EQ(workspace::owner().state().machines.BoundMachines.count(), 1);
  EXPECT_EQ(workspace::owner().state().machines.BoundMachines[1], 2);
}

TEST_F(EventModelTest, TheSameOverlayTwiceConflictsWithItself) {
  machines({"M1"});
  overlayFolder("A", {"M1"});
  overlayFolder("C", {});
  current({"A", "C", "A"});
  schedule::check_event_conflicts(workspace::owner().state(), scheduleState);
  EXPECT_EQ(marks(event(1)), "A:-1:1 C:0: A:-1:1");
}

TEST_F(EventModelTest, TheRetryHoldsThePairsWhoseLastLoadFailed) {
  edit_schedule([](ScheduleState& s) { schedule::init_event_table(s); });
  const QDateTime failedAt(QDate(2024, 5, 6), QTime(10, 0));
  const int64_t period = schedule::retry_period_seconds(workspace::owner().state());
  schedule::record_load_failure(scheduleState, period, "A", 1, failedAt);
  schedule::record_load_failure(scheduleState, period, "A", 2, failedAt);
  schedule::record_load_failure(scheduleState, period, "B", 1, failedAt.addSecs(10));
  // A pair that fails again is not listed twice, but it moves the next start: the last failure at
  // +20 s plus the 120 s period gives +140 s.
  schedule::record_load_failure(scheduleState, period, "A", 1, failedAt.addSecs(20));
  // This reference is kept across the calls below, so it relies on them leaving the table's
  // entries where they are in memory.
  const ScheduleEvent& retry = event(0);
  EXPECT_EQ(marks(retry), "A:0:1+2 B:0:1");
  EXPECT_NE(retry.Enabled, 0);
  EXPECT_EQ(retry.NextStart, failedAt.addSecs(20 + 120));

  schedule::record_load_success(scheduleState, "A", 1);
  schedule::record_load_success(scheduleState, "B", 1);
  EXPECT_EQ(marks(retry), "A:0:2 B:0:");  // entries keep their places during a run
  // Compacting drops the entries left without machines. The retry stays enabled while a pair
  // remains and is switched off once the last one is gone.
  schedule::compact_retry_event(scheduleState);
  EXPECT_EQ(marks(retry), "A:0:2");
  EXPECT_NE(retry.Enabled, 0);
  schedule::record_load_success(scheduleState, "A", 2);
  schedule::compact_retry_event(scheduleState);
  EXPECT_TRUE(retry.Overlays.is_empty());
  EXPECT_EQ(retry.Enabled, 0);
}

}  // namespace
