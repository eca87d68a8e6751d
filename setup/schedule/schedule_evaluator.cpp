#include "setup/schedule/schedule_evaluator.h"

#include "common/strings.h"
#include "setup/schedule/event_list.h"
#include "setup/schedule/event_player.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/next_starts.h"
#include "setup/schedule/scheduling.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"

namespace schedule {

using workspace::MSG;
namespace msg = workspace::msg;

namespace {

const QString kDayCaptions[] = {QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"), QStringLiteral("Th"),
                                QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("Su")};

// How late a start is at `now` in milliseconds (negative: still ahead).
qint64 lateness(const QDateTime& start, const QDateTime& now) { return start.msecsTo(now); }

bool within_due_window(qint64 lateMs) { return lateMs >= 0 && lateMs < kDueWindowSeconds * 1000; }

// "Retry 2024-05-06 10:02:00: missed (not started in time)".
QString missed_line(const workspace::MessageTable& table, const QString& kind, const QDateTime& due,
                    int reason = msg::kStartMissed) {
  return kind + QLatin1Char(' ') + common::TimeStamp(due) + QStringLiteral(": ") + MSG(table, reason);
}

}  // namespace

void ScheduleEvaluator::reset() {
  nextFound_ = false;
  runSeen_ = false;
  ranIndex_ = -1;
  lastEvaluation_ = QDateTime();
}

void ScheduleEvaluator::set_active(bool on) {
  active_ = on;
  counter_ = 0;
}

void ScheduleEvaluator::show_next(const QString& text) {
  ControlState& next = scheduling_.model().txtNEXT_EV;
  next.text = text;
  next.visible = !text.isEmpty();
}

void ScheduleEvaluator::timerSCHEDULE_Timer() {
  if (inTick_) return;
  Scheduling::Change change(scheduling_);
  inTick_ = true;
  const bool running = scheduling_.schedule().PlannerRunning;
  if (running && !runSeen_) {
    // A run began since the last evaluation (by hand, or started by it).
    runSeen_ = true;
    runFrom_ = lastEvaluation_.isValid() ? lastEvaluation_ : scheduling_.state().env.now();
    ranIndex_ = scheduling_.schedule().CurrentEvent;
  }
  if (running || !active_ || !scheduling_.state().startup.SchedulingEnabled ||
      scheduling_.model().lstPLAYLISTS.selected < 0) {
    scheduling_.model().txtNEXT_EV.visible = false;
    if (!running) retry_missed_while_off(scheduling_.state().env.now());
    inTick_ = false;
    return;
  }
  counter_ = (counter_ + 1) % 8;
  if (counter_ == 0 || counter_ == 4) {
    scheduling_.model().led = Led::kGray;
  } else {
    scheduling_.model().led = nextFound_ ? Led::kGreen : Led::kYellow;
  }
  if (counter_ % 4 == 0) evaluate(scheduling_.state().env.now());
  inTick_ = false;
}

template <typename Edit>
void ScheduleEvaluator::edit_retry(Edit&& edit) {
  scheduling_.edit_schedule([&](ScheduleState& st) { edit(st.ScheduleEvents[0]); });
}

// The retry of a run started by hand runs only while scheduled execution
// is on, as every start of the schedule does. One that falls due while it
// is off is dropped, and the log says so.
void ScheduleEvaluator::retry_missed_while_off(const QDateTime& now) {
  const ScheduleEvent& retry = scheduling_.schedule().ScheduleEvents[0];
  if (retry.Enabled == 0 || !retry.NextStart.isValid() || lateness(retry.NextStart, now) < 0) return;
  const QDateTime due = retry.NextStart;
  edit_retry([](ScheduleEvent& r) { r.Enabled = 0; });
  scheduling_.player().log_event_line(missed_line(scheduling_.messages(), MSG(scheduling_.messages(), msg::kRetry), due,
                                                  msg::kRetryMissedSchedulingOff));
}

// The first evaluation after a run: what fell due while it ran.
void ScheduleEvaluator::after_run(const QDateTime& now) {
  runSeen_ = false;
  const std::vector<ScheduleEvent>& table = scheduling_.schedule().ScheduleEvents;
  const QDateTime& since = scheduling_.schedule().SchedulingStart;
  for (size_t i = 1; i < table.size(); ++i) {
    if (static_cast<int>(i) == ranIndex_) continue;
    // Due while the run went on, and no longer the start it could take now.
    const QDateTime due = next_start(table[i], runFrom_, since);
    if (due.isValid() && due <= now && next_start(table[i], now, since) != due) {
      scheduling_.player().log_event_line(missed_line(
          scheduling_.messages(), MSG(scheduling_.messages(), msg::kAuto) + QLatin1Char(' ') + table[i].Name, due));
    }
  }
  const ScheduleEvent& retry = table[0];
  if (retry.Enabled != 0 && retry.NextStart.isValid()) {
    if (ranIndex_ == 0 && retry.NextStart <= runFrom_) {
      edit_retry([](ScheduleEvent& r) { r.Enabled = 0; });  // the retry ran and nothing failed again
    } else if (retry.NextStart < now) {
      edit_retry([&now](ScheduleEvent& r) { r.NextStart = now; });  // due while the run went on: now that it ended
    }
  }
  ranIndex_ = -1;
}

void ScheduleEvaluator::evaluate(const QDateTime& now) {
  Scheduling::Change change(scheduling_);
  if (runSeen_) after_run(now);
  lastEvaluation_ = now;
  compute_next_starts(scheduling_.schedule_owner(), scheduling_.state().env.now());
  const std::vector<ScheduleEvent>& table = scheduling_.schedule().ScheduleEvents;
  QDateTime nearest(QDate(2299, 1, 1), QTime(0, 0));
  int next = -1;
  int due = -1;
  for (size_t i = 1; i < table.size(); ++i) {
    const QDateTime start = table[i].NextStart;
    if (!start.isValid()) continue;
    if (due < 0 && within_due_window(lateness(start, now))) {
      // Due: it starts when its line is found; else it is tried again at the
      // next evaluation, and is no next start meanwhile.
      if (select_in_list(static_cast<int>(i), table[i].Name)) {
        due = static_cast<int>(i);
        start_due(due, now);
      }
      continue;
    }
    if (start < nearest) {
      nearest = start;
      next = static_cast<int>(i);
    }
  }
  const ScheduleEvent& retry = table[0];
  if (due < 0 && retry.Enabled != 0 && retry.NextStart.isValid()) {
    const qint64 late = lateness(retry.NextStart, now);
    if (within_due_window(late)) {
      scheduling_.edit_schedule([](ScheduleState& st) { st.CurrentEvent = 0; });
      due = 0;
      start_due(0, now);
    } else if (late >= 0) {
      edit_retry([](ScheduleEvent& r) { r.Enabled = 0; });
      scheduling_.player().log_event_line(
          missed_line(scheduling_.messages(), MSG(scheduling_.messages(), msg::kRetry), retry.NextStart));
    } else if (next < 0 || retry.NextStart < nearest) {
      next = 0;
      nearest = retry.NextStart;
      const QString name = MSG(scheduling_.messages(), msg::kRetry);
      edit_retry([&name](ScheduleEvent& r) { r.Name = name; });
    }
  }
  if (due >= 0) {
    scheduling_.model().txtNEXT_EV.visible = false;
    return;
  }
  if (next >= 0) {
    show_next(MSG(scheduling_.messages(), msg::kPlanned) + QLatin1Char(' ') + day_caption(nearest.date().dayOfWeek()) +
              QLatin1Char(' ') + common::TimeStamp(nearest) + QStringLiteral("\r\n") +
              table[static_cast<size_t>(next)].Name);
    nextFound_ = true;
  } else {
    show_next(MSG(scheduling_.messages(), msg::kNothingPlannedNext));
    nextFound_ = false;
  }
}

void ScheduleEvaluator::start_due(int index, const QDateTime& now) {
  scheduling_.edit_schedule(
      [index, &now](ScheduleState& st) { st.ScheduleEvents[static_cast<size_t>(index)].LastStart = now; });
  const QString name = scheduling_.schedule().ScheduleEvents[static_cast<size_t>(index)].Name;
  scheduling_.player().log_event_line((index == 0 ? MSG(scheduling_.messages(), msg::kRetry)
                                                  : MSG(scheduling_.messages(), msg::kAuto) + QLatin1Char(' ') + name));
  scheduling_.model().txtSTATE_EV.text.clear();
  runFrom_ = now;
  ranIndex_ = index;
  runSeen_ = true;
  scheduling_.player().run_event();
}

// Selects the event's own line (list position index - 1 shows entry index)
// and makes it the current event; false when that line does not show its
// name. A line of another event of the same name is never taken: the other
// event would run in its place.
bool ScheduleEvaluator::select_in_list(int index, const QString& name) {
  ListState& list = scheduling_.model().lstEVENTS;
  const int k = index - 1;
  if (k < 0 || list.lines.value(k) != name) return false;
  scheduling_.event_view_busy = true;
  list.selected = k;
  scheduling_.event_view_busy = false;
  scheduling_.event_list().lstEVENTS_Click();
  return true;
}

QString ScheduleEvaluator::day_caption(int weekday) const {
  const int index = weekday - 1;
  const std::array<ControlState, 8>& days = scheduling_.model().chkDAY;
  const QString caption =
      index >= 0 && index < static_cast<int>(days.size()) ? days[static_cast<size_t>(index)].text : QString();
  return caption.isEmpty() && index >= 0 && index < 7 ? kDayCaptions[index] : caption;
}

}  // namespace schedule
