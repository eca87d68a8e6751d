#pragma once
// The retry event, entry 0 of the event table: the pairs of overlay and
// machine whose last load failed. The load lane of the job chain records
// every load's outcome here; the schedule starts the retry once it is due.

#include <QDateTime>
#include <QString>

#include <cstdint>

#include "setup/schedule/schedule_state.h"

namespace workspace {
struct Workspace;
}

namespace schedule {

// A load of the overlay into machine `machineIndex` (KXmachs) failed: the
// pair joins the retry event (each pair once), which is armed for now +
// `period` seconds (retry_period_seconds). With `machineIndex` 0 (no
// machine of the load's tag) the overlay joins without a machine.
void record_load_failure(ScheduleOwner& schedule, int64_t period, const QString& overlayName, int32_t machineIndex,
                         const QDateTime& now);

// The load succeeded: the pair leaves the retry event, so it is not loaded
// again. Overlay entries stay in place (their indexes may be in use by the
// job chain) until compact_retry_event.
void record_load_success(ScheduleOwner& schedule, const QString& overlayName, int32_t machineIndex);

// Drops the retry's overlays that have no machine left; disarms it when
// none is left. Run when no event runs.
void compact_retry_event(ScheduleOwner& schedule);

// The retry period of the settings of `ws`, in whole seconds.
int64_t retry_period_seconds(const workspace::Workspace& ws);

}  // namespace schedule
