#pragma once
// The event table of the selected playlist (schedule_state.h): entry 0 the
// retry event, entries 1 to n the playlist's events; the schedule
// constants; adding and removing the overlays of an event. The changes work
// on the schedule an edit of its holder hands over
// (Scheduling::edit_schedule, ScheduleOwner::change).

#include <QString>

#include <cstdint>
#include <vector>

#include "setup/schedule/schedule_state.h"

namespace schedule {

// How long after its start time an event may still be started (seconds).
inline constexpr int kDueWindowSeconds = 5;
// How long after a start an event is not considered again (seconds).
inline constexpr int kRerunGuardSeconds = 30;
inline constexpr int kOneDaySeconds = 86400;

// Minutes between two runs of a loop: what an event file may hold and what
// the event editor lets the operator enter.
inline constexpr int32_t kGapsFileMax = 99999;
inline constexpr int32_t kGapsEditorMax = 59999;

// The table back to the single, disabled retry event without overlays;
// CurrentEvent 0.
void init_event_table(schedule::ScheduleState& schedule);
// The playlist's events dropped before they are read anew; the retry event
// stays as it is (its failed loads belong to machines, not to a playlist,
// and are still due when another playlist is shown or scheduled execution
// is switched off and on). CurrentEvent 0.
void clear_playlist_events(schedule::ScheduleState& schedule);

// One of the table's events (entry 0 included); nullptr for an index
// outside the table.
const schedule::ScheduleEvent* event_at(const schedule::ScheduleState& schedule, int index);
schedule::ScheduleEvent* event_at(schedule::ScheduleState& schedule, int index);
// The number of the playlist's events (entries 1 to n).
int event_count(const schedule::ScheduleState& schedule);

// The position of the overlay of exactly this name in the event's list,
// appended (no machines, usable) when it is not there. 0 for an event
// index outside the table.
int32_t add_event_overlay(schedule::ScheduleState& schedule, const QString& overlayName, int eventIndex);

// Appends an overlay to the current event without looking for an equal name.
void add_overlay_to_event(schedule::ScheduleState& schedule, const QString& overlayName);

// Removes the current event's overlay at `overlayIndex` (1 to n); any other
// index removes nothing. The others keep their order and fields.
void remove_overlay_from_event(schedule::ScheduleState& schedule, int overlayIndex);

}  // namespace schedule
