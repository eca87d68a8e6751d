#pragma once
// When the events of the selected playlist start next.
//
// The arithmetic is on local wall-clock dates and times (wall_clock.h): a
// start at a time that a change of daylight saving time skips moves to the
// first moment after the gap; a time that the change repeats starts once,
// at its first showing.

#include <QDateTime>

#include <vector>

#include "setup/workspace/schedule_tables.h"

namespace workspace {
class StateOwner;
}

namespace schedule {

// The next start of one event at the moment `now` (invalid: none), with
// scheduled execution switched on at `schedulingStart`.
QDateTime next_start(const workspace::ScheduleEvent& event, const QDateTime& now,
                     const QDateTime& schedulingStart);

// Sets NextStart of events 1 to n; entry 0 (the retry) is left alone.
void compute_next_starts(std::vector<workspace::ScheduleEvent>& events, const QDateTime& now,
                         const QDateTime& schedulingStart);

// The same on the event table of `owner`'s state, at its clock's now;
// announces the schedule.
void compute_next_starts(workspace::StateOwner& owner);

}  // namespace schedule
