#include "setup/schedule/event_table.h"

#include "setup/workspace/state.h"

namespace schedule {

using workspace::EventOverlay;
using workspace::ScheduleEvent;

void init_event_table() {
  workspace::ScheduleState& s = workspace::workspace().schedule;
  s.ScheduleEvents.assign(1, ScheduleEvent());
  s.CurrentEvent = 0;
}

void clear_playlist_events() {
  workspace::ScheduleState& s = workspace::workspace().schedule;
  if (s.ScheduleEvents.empty()) s.ScheduleEvents.emplace_back();
  s.ScheduleEvents.resize(1);
  s.CurrentEvent = 0;
}

std::vector<ScheduleEvent>& events() { return workspace::workspace().schedule.ScheduleEvents; }

ScheduleEvent* eventAt(int index) {
  std::vector<ScheduleEvent>& table = events();
  if (index < 0 || index >= static_cast<int>(table.size())) return nullptr;
  return &table[static_cast<size_t>(index)];
}

int eventCount() { return static_cast<int>(events().size()) - 1; }

int32_t add_event_overlay(const QString& overlayName, int eventIndex) {
  ScheduleEvent* e = eventAt(eventIndex);
  if (e == nullptr) return 0;
  for (int i = 1; i <= e->Overlays.upperBound(); ++i) {
    if (e->Overlays[i].Name == overlayName) return i;
  }
  EventOverlay o;
  o.Name = overlayName;
  e->Overlays.append(o);
  return e->Overlays.upperBound();
}

void add_overlay_to_event(const QString& overlayName) {
  ScheduleEvent* e = eventAt(workspace::workspace().schedule.CurrentEvent);
  if (e == nullptr) return;
  EventOverlay o;
  o.Name = overlayName;
  e->Overlays.append(o);
}

void remove_overlay_from_event(int overlayIndex) {
  ScheduleEvent* e = eventAt(workspace::workspace().schedule.CurrentEvent);
  if (e == nullptr || overlayIndex < 1 || overlayIndex > e->Overlays.upperBound()) return;
  common::List<EventOverlay> kept;
  for (int i = 1; i <= e->Overlays.upperBound(); ++i) {
    if (i != overlayIndex) kept.append(e->Overlays[i]);
  }
  e->Overlays = kept;
}

}  // namespace schedule
