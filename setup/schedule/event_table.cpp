#include "setup/schedule/event_table.h"

namespace schedule {


void init_event_table(ScheduleState& s) {
  s.ScheduleEvents.assign(1, ScheduleEvent());
  s.CurrentEvent = 0;
}

void clear_playlist_events(ScheduleState& s) {
  if (s.ScheduleEvents.empty()) s.ScheduleEvents.emplace_back();
  s.ScheduleEvents.resize(1);
  s.CurrentEvent = 0;
}

const ScheduleEvent* event_at(const ScheduleState& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.ScheduleEvents.size())) return nullptr;
  return &s.ScheduleEvents[static_cast<size_t>(index)];
}

ScheduleEvent* event_at(ScheduleState& s, int index) {
  return const_cast<ScheduleEvent*>(event_at(static_cast<const ScheduleState&>(s), index));
}

int event_count(const ScheduleState& s) { return static_cast<int>(s.ScheduleEvents.size()) - 1; }

int32_t add_event_overlay(ScheduleState& s, const QString& overlay_name, int eventIndex) {
  ScheduleEvent* e = event_at(s, eventIndex);
  if (e == nullptr) return 0;
  for (int i = 1; i <= e->Overlays.upperBound(); ++i) {
    if (e->Overlays[i].Name == overlay_name) return i;
  }
  EventOverlay o;
  o.Name = overlay_name;
  e->Overlays.append(o);
  return e->Overlays.upperBound();
}

void add_overlay_to_event(ScheduleState& s, const QString& overlay_name) {
  ScheduleEvent* e = event_at(s, s.CurrentEvent);
  if (e == nullptr) return;
  EventOverlay o;
  o.Name = overlay_name;
  e->Overlays.append(o);
}

void remove_overlay_from_event(ScheduleState& s, int overlayIndex) {
  ScheduleEvent* e = event_at(s, s.CurrentEvent);
  if (e == nullptr || overlayIndex < 1 || overlayIndex > e->Overlays.upperBound()) return;
  common::List<EventOverlay> kept;
  for (int i = 1; i <= e->Overlays.upperBound(); ++i) {
    if (i != overlayIndex) kept.append(e->Overlays[i]);
  }
  e->Overlays = kept;
}

}  // namespace schedule
