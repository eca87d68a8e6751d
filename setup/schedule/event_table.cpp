/*
 * Keeps the event table usable with entry 0, the retry event, at its front, and edits the overlay
 * lists of its events. Lookups go through event_at, whose null result makes the overlay functions
 * leave the schedule unchanged.
 */
#include "setup/schedule/event_table.h"

namespace schedule {

void init_event_table(ScheduleState& s) {
  s.ScheduleEvents.assign(1, ScheduleEvent());
  s.CurrentEvent = 0;
}

void clear_playlist_events(ScheduleState& s) {
  // An empty table first gets an entry 0; the resize then drops the playlist's events and leaves
  // that entry untouched.
  if (s.ScheduleEvents.empty()) s.ScheduleEvents.emplace_back();
  s.ScheduleEvents.resize(1);
  s.CurrentEvent = 0;
}

const ScheduleEvent* event_at(const ScheduleState& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.ScheduleEvents.size())) return nullptr;
  // The pointer is good only until the table is resized or assigned anew; look the event up again
  // after that.
  return &s.ScheduleEvents[static_cast<size_t>(index)];
}

ScheduleEvent* event_at(ScheduleState& s, int index) {
  return const_cast<ScheduleEvent*>(event_at(static_cast<const ScheduleState&>(s), index));
}

int event_count(const ScheduleState& s) { return static_cast<int>(s.ScheduleEvents.size()) - 1; }

int32_t add_event_overlay(ScheduleState& s, const QString& overlayName, int eventIndex) {
  ScheduleEvent* e = event_at(s, eventIndex);
  if (e == nullptr) return 0;
  for (int i = 1; i <= e->Overlays.upper_bound(); ++i) {
    // Positions count from 1, which leaves 0 free to mean that there is no such event.
    if (e->Overlays[i].Name == overlayName) return i;
  }
  EventOverlay o;
  o.Name = overlayName;
  e->Overlays.append(o);
  return e->Overlays.upper_bound();
}

void add_overlay_to_event(ScheduleState& s, const QString& overlayName) {
  ScheduleEvent* e = event_at(s, s.CurrentEvent);
  if (e == nullptr) return;
  EventOverlay o;
  o.Name = overlayName;
  e->Overlays.append(o);
}

void remove_overlay_from_event(ScheduleState& s, int overlayIndex) {
  ScheduleEvent* e = event_at(s, s.CurrentEvent);
  if (e == nullptr || overlayIndex < 1 || overlayIndex > e->Overlays.upper_bound()) return;
  common::List<EventOverlay> kept;
  for (int i = 1; i <= e->Overlays.upper_bound(); ++i) {
    if (i != overlayIndex) kept.append(e->Overlays[i]);
  }
  e->Overlays = kept;
}

}  // namespace schedule
