#include "setup/schedule/retry_event.h"

#include "common/strings.h"
#include "setup/schedule/event_table.h"
#include "setup/workspace/state.h"

namespace schedule {

using workspace::EventOverlay;
using workspace::ScheduleEvent;

void record_load_failure(const QString& overlayName, int32_t machineIndex, const QDateTime& now) {
  ScheduleEvent& retry = events()[0];
  const int32_t o = add_event_overlay(overlayName, 0);
  common::AddLongUnique(retry.Overlays[o].Machines, machineIndex);
  retry.Enabled = -1;
  retry.NextStart = now.addSecs(retry_period_seconds());
}

void record_load_success(const QString& overlayName, int32_t machineIndex) {
  ScheduleEvent& retry = events()[0];
  for (EventOverlay& o : retry.Overlays) {
    if (o.Name != overlayName) continue;
    common::LongList kept;
    for (const int32_t m : o.Machines) {
      if (m != machineIndex) kept.append(m);
    }
    o.Machines = kept;
  }
}

void compact_retry_event() {
  ScheduleEvent& retry = events()[0];
  common::List<EventOverlay> kept;
  for (const EventOverlay& o : retry.Overlays) {
    if (!o.Machines.isEmpty()) kept.append(o);
  }
  retry.Overlays = kept;
  if (kept.isEmpty()) retry.Enabled = 0;
}

int64_t retry_period_seconds() { return common::TimeToSeconds(workspace::settings().RetryEventPeriod); }

}  // namespace schedule
