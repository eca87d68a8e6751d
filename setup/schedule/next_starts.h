#pragma once
// When the events of the selected playlist start next.
//
// The arithmetic is on local wall-clock dates and times (wall_clock.h): a
// start at a time that a change of daylight saving time skips moves to the
// first moment after the gap; a time that the change repeats starts once,
// at its first showing.

#include <QDateTime>

#include <vector>

#include "setup/schedule/schedule_state.h"

namespace schedule {

// The next start of one event at the moment `now` (invalid: none), with
// scheduled execution switched on at `schedulingStart`.
QDateTime next_start(const schedule::ScheduleEvent& event, const QDateTime& now, const QDateTime& schedulingStart);

// Sets NextStart of events 1 to n; entry 0 (the retry) is left alone.
void compute_next_starts(std::vector<schedule::ScheduleEvent>& events, const QDateTime& now,
                         const QDateTime& schedulingStart);

// The same on the event table of `schedule` at the moment `now`; announces
// the schedule.
void compute_next_starts(ScheduleOwner& schedule, const QDateTime& now);

}  // namespace schedule
