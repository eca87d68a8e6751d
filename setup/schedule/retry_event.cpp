/*
 * Keeps entry 0 of the event table as a list of overlays, each with the machines still to load:
 * failures add to it, successes take machines out, and compacting drops emptied overlays.
 */
#include "setup/schedule/retry_event.h"

#include "common/strings.h"
#include "setup/schedule/event_table.h"
#include "setup/workspace/state.h"

namespace schedule {

void record_load_failure(ScheduleOwner& schedule, int64_t period, const QString& overlayName, int32_t machineIndex,
                         const QDateTime& now) {
  schedule.change([&](ScheduleState& s) {
    const int32_t o = add_event_overlay(s, overlayName, 0);
    ScheduleEvent& retry = s.ScheduleEvents[0];
    // Machine index 0 adds nothing, so an overlay that gets no machine is dropped at the next
    // compact_retry_event.
    if (machineIndex >= 1) common::AddLongUnique(retry.Overlays[o].Machines, machineIndex);
    retry.Enabled = -1;
    // Every failure moves the start: with 600 seconds, failures at 10:00 and 10:03 arm it for
    // 10:13.
    retry.NextStart = now.addSecs(period);
  });
}

void record_load_success(ScheduleOwner& schedule, const QString& overlayName, int32_t machineIndex) {
  schedule.change([&](ScheduleState& s) {
    for (EventOverlay& o : s.ScheduleEvents[0].Overlays) {
      if (o.Name != overlayName) continue;
      common::LongList kept;
      for (const int32_t m : o.Machines) {
        if (m != machineIndex) kept.append(m);
      }
      o.Machines = kept;
    }
  });
}

void compact_retry_event(ScheduleOwner& schedule) {
  schedule.change([](ScheduleState& s) {
    ScheduleEvent& retry = s.ScheduleEvents[0];
    common::List<EventOverlay> kept;
    for (const EventOverlay& o : retry.Overlays) {
      if (!o.Machines.is_empty()) kept.append(o);
    }
    retry.Overlays = kept;
    // With overlays left, Enabled and NextStart stay as they were.
    if (kept.is_empty()) retry.Enabled = 0;
  });
}

int64_t retry_period_seconds(const workspace::Workspace& ws) {
  return common::TimeToSeconds(ws.settings.RetryEventPeriod);
}

}  // namespace schedule
