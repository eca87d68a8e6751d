#include "setup/schedule/next_starts.h"

#include <algorithm>

#include "setup/schedule/date_text.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/wall_clock.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace schedule {

namespace {

const int64_t kDay = kOneDaySeconds;
// Searched ahead of today for a loop's next start: today and seven days.
const int kLoopDays = 7;
// How far a loop series runs without a till moment.
const int64_t kLoopLimit = 10 * kDay;

bool ticked(const ScheduleEvent& e, int weekday) { return e.Weekdays[static_cast<size_t>(weekday)] != 0; }

// The wall-clock moment of a stored date and time; false when either is
// not a valid stored text.
bool wall_of(const QString& date, const QString& time, WallSeconds& out) {
  const QDate d = stored_date(date);
  const QTime t = stored_time(time);
  if (!d.isValid() || !t.isValid()) return false;
  out = to_wall(d, t);
  return true;
}

bool time_of(const QString& time, int64_t& out) {
  const QTime t = stored_time(time);
  if (!t.isValid()) return false;
  out = t.msecsSinceStartOfDay() / 1000;
  return true;
}

// Not before now less the due window: a start that came at most that long
// ago is still the answer, so the timer can start it.
bool still_due(const QDateTime& start, const QDateTime& now) { return start.secsTo(now) <= kDueWindowSeconds; }

QDateTime once_without_from(const ScheduleEvent& e, const QDateTime& now, const QDateTime& schedulingStart) {
  if (!ticked(e, now.date().dayOfWeek()) || !schedulingStart.isValid()) return QDateTime();
  return schedulingStart.secsTo(now) <= kDueWindowSeconds ? now : QDateTime();
}

// The moment at whole seconds: the evaluation that falls on a start's own
// second still sees it ahead.
QDateTime whole_second(const QDateTime& now) { return now.addMSecs(-now.time().msec()); }

// Once, at the from date and time: planned up to and including its own
// second, never after it.
QDateTime once_at_date(const ScheduleEvent& e, const QDateTime& now) {
  WallSeconds d = 0;
  if (!wall_of(e.FromDate, e.FromTime, d) || !ticked(e, wall_weekday(d))) return QDateTime();
  const QDateTime start = from_wall(d);
  return start < whole_second(now) ? QDateTime() : start;
}

// Once a day at the from time: only on a ticked day, today's start while it
// is still due, else the next ticked day's.
QDateTime once_a_day(const ScheduleEvent& e, const QDateTime& now) {
  int64_t at = 0;
  if (!time_of(e.FromTime, at)) return QDateTime();
  const WallSeconds today = day_start(to_wall(now));
  if (!ticked(e, wall_weekday(today))) return QDateTime();
  const QDateTime start = from_wall(today + at);
  if (still_due(start, now)) return start;
  for (int k = 1; k <= 7; ++k) {
    if (ticked(e, wall_weekday(today + k * kDay))) return from_wall(today + k * kDay + at);
  }
  return QDateTime();
}

struct Series {
  int64_t daily = 0;      // A: the time of day at which each day's series starts
  WallSeconds first = 0;  // B: the earliest start
  int64_t period = 60;    // p: seconds between two runs
};

bool series_of(const ScheduleEvent& e, const QDateTime& schedulingStart, Series& s) {
  s.period = std::max<int64_t>(1, e.Gaps) * 60;
  if (e.FromEnabled == 0) {
    if (!schedulingStart.isValid()) return false;
    s.first = to_wall(schedulingStart);
    s.daily = time_of_day(s.first);
    return true;
  }
  if (!time_of(e.FromTime, s.daily)) return false;
  if (e.FromDateEnabled == 0) {
    if (!schedulingStart.isValid()) return false;
    s.first = day_start(to_wall(schedulingStart)) + s.daily;
    return true;
  }
  const QDate from = stored_date(e.FromDate);
  if (!from.isValid()) return false;
  s.first = to_wall(from, QTime(0, 0)) + s.daily;
  return true;
}

// The limit of the runs on the day of the candidate moment c.
bool limit_of(const ScheduleEvent& e, const Series& s, WallSeconds c, WallSeconds now, WallSeconds& limit) {
  if (e.TillMode == schedule::TillModeCode::kLoop) {
    limit = now + kLoopLimit;
    return true;
  }
  if (e.TillDateEnabled != 0) return wall_of(e.TillDate, e.TillTime, limit);
  int64_t till = 0;
  if (!time_of(e.TillTime, till)) return false;
  limit = day_start(c) + till + (till < s.daily ? kDay : 0);
  return true;
}

// The run of the series at or just after the candidate moment c: the last
// run at or before c, or the next one when that began more than the due
// window ago; each day's series starts again at its daily time.
WallSeconds run_near(const Series& s, WallSeconds c, bool laterDay) {
  WallSeconds e = day_start(c) + s.daily;
  if (laterDay || time_of_day(c) < s.daily) e -= kDay;
  const int64_t since = c - e;
  WallSeconds n = e + (since / s.period) * s.period;
  if (since % s.period > kDueWindowSeconds) n += s.period;
  if (time_of_day(c) < s.daily) n = std::min(n, day_start(c) + s.daily);
  return n;
}

QDateTime loop_start(const ScheduleEvent& e, const QDateTime& now, const QDateTime& schedulingStart) {
  Series s;
  if (!series_of(e, schedulingStart, s)) return QDateTime();
  const WallSeconds nowWall = to_wall(now);
  const WallSeconds today = day_start(nowWall);
  for (int k = 0; k <= kLoopDays; ++k) {
    const WallSeconds day = today + k * kDay;
    if (!ticked(e, wall_weekday(day))) continue;
    const WallSeconds c = k == 0 ? nowWall : day;
    WallSeconds limit = 0;
    if (!limit_of(e, s, c, nowWall, limit)) return QDateTime();
    if (c >= s.first) {
      WallSeconds n = run_near(s, c, k > 0);
      // Where the clock shows an hour twice, the runs of its first showing
      // have been: go on with the series after the repeated hour.
      while (k == 0 && n < day + kDay && !still_due(from_wall(n), now)) n += s.period;
      if (n <= limit && n < day_start(c) + kDay) return from_wall(n);
    } else if (day_start(c) == day_start(s.first)) {
      const WallSeconds n = day_start(s.first) + s.daily;
      if (n <= limit) return from_wall(n);
    }
  }
  return QDateTime();
}

}  // namespace

QDateTime next_start(const ScheduleEvent& e, const QDateTime& now, const QDateTime& schedulingStart) {
  if (e.Enabled == 0) return QDateTime();
  // Started within the guard: not again. A start in the future means the
  // clock was put back; it keeps nothing from starting.
  if (e.LastStart.isValid()) {
    const qint64 since = e.LastStart.secsTo(now);
    if (since >= 0 && since <= kRerunGuardSeconds) return QDateTime();
  }
  if (e.TillMode == schedule::TillModeCode::kLoopUntil && e.TillDateEnabled != 0) {
    WallSeconds till = 0;
    if (!wall_of(e.TillDate, e.TillTime, till) || from_wall(till) < now) return QDateTime();
  }
  if (e.TillMode == schedule::TillModeCode::kOnce) {
    if (e.FromEnabled == 0) return once_without_from(e, now, schedulingStart);
    if (e.FromDateEnabled != 0) return once_at_date(e, now);
    return once_a_day(e, now);
  }
  return loop_start(e, now, schedulingStart);
}

void compute_next_starts(std::vector<ScheduleEvent>& table, const QDateTime& now, const QDateTime& schedulingStart) {
  for (size_t i = 1; i < table.size(); ++i) table[i].NextStart = next_start(table[i], now, schedulingStart);
}

void compute_next_starts(ScheduleOwner& schedule, const QDateTime& now) {
  schedule.change([&now](ScheduleState& s) { compute_next_starts(s.ScheduleEvents, now, s.SchedulingStart); });
}

}  // namespace schedule
