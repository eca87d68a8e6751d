#pragma once
// The event player: runs the current event by handing each of its overlays
// to the job chain, drives the chain once a second (Timer_PARALLEL_PLAN)
// until its lanes are idle, shows the progress and the running summary and
// writes the event log.
//
// A run started by hand does not hold the window in a wait: the button
// returns at once and the run's end restores the controls.

#include <QString>

#include "setup/schedule/event_log.h"

namespace schedule {

struct JobChainTally;

class Scheduling;

class EventPlayer {
 public:
  explicit EventPlayer(Scheduling& s);

  // True while an event runs (Timer_PARALLEL_PLAN is enabled).
  bool running() const;

  void cmdEVENT_PLAY_Click();
  void run_event();
  // One tick of Timer_PARALLEL_PLAN.
  void Timer_PARALLEL_PLAN_Timer();

  // Adds a log line; the line and the details (lines after CR LF, written
  // indented) also go to the workspace's events log file.
  void log_event_line(const QString& text, const QString& details = QString());
  void show_event_state();
  void show_event_progress(bool show);
  void set_event_progress(int percent);

  // The operator picks line `index` of the log.
  void lstEVENT_LOG_Click(int index);
  void cmdINFO_EVENT_Click();
  void cmdCLEAR_EVENT_LOG_Click();

  const EventLog& log() const { return log_; }
  // The caption of cmdEVENT_PLAY that a run puts back (kept after the
  // language was applied).
  void keep_play_caption(const QString& caption) { playCaption_ = caption; }

 private:
  const schedule::JobChainTally& tally() const;
  void set_planner(bool on);
  void end_run();
  void end_manual_run();
  void queue_overlays(int eventIndex);

  Scheduling& scheduling_;
  EventLog log_;
  QString playCaption_;
  bool stoppedByUser_ = false;
  bool manualRun_ = false;
  bool ledToggle_ = false;
  bool inTick_ = false;
};

}  // namespace schedule
