#pragma once
// The Scheduling mode's own state: the events of the selected playlist with
// the retry event at entry 0, the job chain's tally of the running event and
// the event player's flags. The program's main makes its holder
// (ScheduleOwner) and hands it to the Scheduling mode and the job chain.

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "common/lists.h"
#include "setup/workspace/subsystem_state.h"

namespace schedule {

// When an event fires (ScheduleEvent::TillMode; the event files store the
// number).
enum class TillModeCode : int32_t {
  kOnce = 0,
  kLoop = 1,
  kLoopUntil = 2,
};

// EventOverlay::State.
enum class OverlayStateCode : int32_t {
  kUsable = 0,
  kMarked = -1,  // missing, or sharing a machine with another overlay
};

// Flag values the event files and the editor store.
inline constexpr int32_t kFlagDefault = -1;  // ticked by default
inline constexpr int32_t kFlagTicked = 1;    // ticked in the event editor
inline constexpr int32_t kFlagClear = 0;

// One overlay of an event.
struct EventOverlay {
  QString Name;               // folder path relative to the labels folder
  common::LongList Machines;  // indexes into KXmachs
  OverlayStateCode State = OverlayStateCode::kUsable;
};

// One event. Dates are "YYYY-MM-DD", times "HH:MM:SS" (24-hour clock).
struct ScheduleEvent {
  QString Name;
  QString Description;
  int32_t Enabled = 0;
  int32_t FromEnabled = 0;
  QString FromDate;
  int32_t FromDateEnabled = 0;
  QString FromTime;
  TillModeCode TillMode = TillModeCode::kOnce;
  QString TillDate;
  int32_t TillDateEnabled = 0;
  QString TillTime;
  int32_t Gaps = 1;                   // minutes between two runs of a loop
  std::array<int32_t, 8> Weekdays{};  // 1 Monday .. 7 Sunday; 0 unused
  common::List<EventOverlay> Overlays;
  QDateTime LastStart;  // invalid: not started since scheduling was switched on
  QDateTime NextStart;  // invalid: none

  // Run-time marks, never stored.
  bool Unsaved = false;     // changed in memory since it was read or saved
  bool ReadFailed = false;  // its file could not be read; saving it is refused
};

// What the job chain counts for the running event.
struct JobChainTally {
  int32_t RendersQueued = 0;
  int32_t RastersQueued = 0;
  int32_t LoadsQueued = 0;
  int32_t RendersFinished = 0;
  int32_t RastersFinished = 0;
  int32_t LoadsFinished = 0;
  int32_t RenderErrors = 0;
  int32_t RasterErrors = 0;
  int32_t LoadErrors = 0;
  // One line per task, each ending in CR LF.
  QString RenderErrorLines;
  QString RasterErrorLines;
  QString LoadErrorLines;
  QString RenderOkLines;
  QString RasterOkLines;
  QString LoadOkLines;
};

struct ScheduleState {
  // Entry 0 is the retry event; 1 to n the events of the selected playlist
  // in the order of the event list.
  std::vector<ScheduleEvent> ScheduleEvents = std::vector<ScheduleEvent>(1);
  int32_t CurrentEvent = 0;
  QDateTime SchedulingStart;  // when scheduled execution was last switched on
  JobChainTally tally;
  // The event plan runs (an event is being carried out).
  bool PlannerRunning = false;
  // Set while the planning steps run; the lane monitors skip their tick.
  bool PlanningActive = false;
};

using ScheduleOwner = workspace::SubsystemState<ScheduleState>;

}  // namespace schedule
