#include "setup/schedule/next_starts.h"

#include <algorithm>

#include "setup/schedule/date_text.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/wall_clock.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace schedule {

using workspace::ScheduleEvent;

namespace {

const int64_t kDay = kOneDaySeconds;
// Searched ahead of today for a loop's next start: today and seven days.
const int kLoopDays = 7;
// How far a loop series runs without a till moment.
const int64_t kLoopLimit = 10 * kDay;

bool ticked(const ScheduleEvent& e, int weekday) { return e.Weekdays[static_cast<size_t>(weekday)] != 0; }

// The wall-clock moment of a stored date and time; false when either is
// not a valid stored text.
bool wallOf(const QString& date, const QString& time, WallSeconds& out) {
  const QDate d = storedDate(date);
  const QTime t = storedTime(time);
  if (!d.isValid() || !t.isValid()) return false;
  out = toWall(d, t);
  return true;
}

bool timeOf(const QString& time, int64_t& out) {
  const QTime t = storedTime(time);
  if (!t.isValid()) return false;
  out = t.msecsSinceStartOfDay() / 1000;
  return true;
}

// Not before now less the due window: a start that came at most that long
// ago is still the answer, so the timer can start it.
bool stillDue(const QDateTime& start, const QDateTime& now) {
  return start.secsTo(now) <= kDueWindowSeconds;
}

QDateTime onceWithoutFrom(const ScheduleEvent& e, const QDateTime& now, const QDateTime& schedulingStart) {
  if (!ticked(e, now.date().dayOfWeek()) || !schedulingStart.isValid()) return QDateTime();
  return schedulingStart.secsTo(now) <= kDueWindowSeconds ? now : QDateTime();
}

// The moment at whole seconds: the evaluation that falls on a start's own
// second still sees it ahead.
QDateTime wholeSecond(const QDateTime& now) { return now.addMSecs(-now.time().msec()); }

// Once, at the from date and time: planned up to and including its own
// second, never after it.
QDateTime onceAtDate(const ScheduleEvent& e, const QDateTime& now) {
  WallSeconds d = 0;
  if (!wallOf(e.FromDate, e.FromTime, d) || !ticked(e, wallWeekday(d))) return QDateTime();
  const QDateTime start = fromWall(d);
  return start < wholeSecond(now) ? QDateTime() : start;
}

// Once a day at the from time: only on a ticked day, today's start while it
// is still due, else the next ticked day's.
QDateTime onceADay(const ScheduleEvent& e, const QDateTime& now) {
  int64_t at = 0;
  if (!timeOf(e.FromTime, at)) return QDateTime();
  const WallSeconds today = dayStart(toWall(now));
  if (!ticked(e, wallWeekday(today))) return QDateTime();
  const QDateTime start = fromWall(today + at);
  if (stillDue(start, now)) return start;
  for (int k = 1; k <= 7; ++k) {
    if (ticked(e, wallWeekday(today + k * kDay))) return fromWall(today + k * kDay + at);
  }
  return QDateTime();
}

struct Series {
  int64_t daily = 0;       // A: the time of day at which each day's series starts
  WallSeconds first = 0;   // B: the earliest start
  int64_t period = 60;     // p: seconds between two runs
};

bool seriesOf(const ScheduleEvent& e, const QDateTime& schedulingStart, Series& s) {
  s.period = std::max<int64_t>(1, e.Gaps) * 60;
  if (e.FromEnabled == 0) {
    if (!schedulingStart.isValid()) return false;
    s.first = toWall(schedulingStart);
    s.daily = timeOfDay(s.first);
    return true;
  }
  if (!timeOf(e.FromTime, s.daily)) return false;
  if (e.FromDateEnabled == 0) {
    if (!schedulingStart.isValid()) return false;
    s.first = dayStart(toWall(schedulingStart)) + s.daily;
    return true;
  }
  const QDate from = storedDate(e.FromDate);
  if (!from.isValid()) return false;
  s.first = toWall(from, QTime(0, 0)) + s.daily;
  return true;
}

// The limit of the runs on the day of the candidate moment c.
bool limitOf(const ScheduleEvent& e, const Series& s, WallSeconds c, WallSeconds now, WallSeconds& limit) {
  if (e.TillMode == workspace::kLoop) {
    limit = now + kLoopLimit;
    return true;
  }
  if (e.TillDateEnabled != 0) return wallOf(e.TillDate, e.TillTime, limit);
  int64_t till = 0;
  if (!timeOf(e.TillTime, till)) return false;
  limit = dayStart(c) + till + (till < s.daily ? kDay : 0);
  return true;
}

// The run of the series at or just after the candidate moment c: the last
// run at or before c, or the next one when that began more than the due
// window ago; each day's series starts again at its daily time.
WallSeconds runNear(const Series& s, WallSeconds c, bool laterDay) {
  WallSeconds e = dayStart(c) + s.daily;
  if (laterDay || timeOfDay(c) < s.daily) e -= kDay;
  const int64_t since = c - e;
  WallSeconds n = e + (since / s.period) * s.period;
  if (since % s.period > kDueWindowSeconds) n += s.period;
  if (timeOfDay(c) < s.daily) n = std::min(n, dayStart(c) + s.daily);
  return n;
}

QDateTime loopStart(const ScheduleEvent& e, const QDateTime& now, const QDateTime& schedulingStart) {
  Series s;
  if (!seriesOf(e, schedulingStart, s)) return QDateTime();
  const WallSeconds nowWall = toWall(now);
  const WallSeconds today = dayStart(nowWall);
  for (int k = 0; k <= kLoopDays; ++k) {
    const WallSeconds day = today + k * kDay;
    if (!ticked(e, wallWeekday(day))) continue;
    const WallSeconds c = k == 0 ? nowWall : day;
    WallSeconds limit = 0;
    if (!limitOf(e, s, c, nowWall, limit)) return QDateTime();
    if (c >= s.first) {
      WallSeconds n = runNear(s, c, k > 0);
      // Where the clock shows an hour twice, the runs of its first showing
      // have been: go on with the series after the repeated hour.
      while (k == 0 && n < day + kDay && !stillDue(fromWall(n), now)) n += s.period;
      if (n <= limit && n < dayStart(c) + kDay) return fromWall(n);
    } else if (dayStart(c) == dayStart(s.first)) {
      const WallSeconds n = dayStart(s.first) + s.daily;
      if (n <= limit) return fromWall(n);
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
  if (e.TillMode == workspace::kLoopUntil && e.TillDateEnabled != 0) {
    WallSeconds till = 0;
    if (!wallOf(e.TillDate, e.TillTime, till) || fromWall(till) < now) return QDateTime();
  }
  if (e.TillMode == workspace::kOnce) {
    if (e.FromEnabled == 0) return onceWithoutFrom(e, now, schedulingStart);
    if (e.FromDateEnabled != 0) return onceAtDate(e, now);
    return onceADay(e, now);
  }
  return loopStart(e, now, schedulingStart);
}

void compute_next_starts(std::vector<ScheduleEvent>& table, const QDateTime& now, const QDateTime& schedulingStart) {
  for (size_t i = 1; i < table.size(); ++i) table[i].NextStart = next_start(table[i], now, schedulingStart);
}

void compute_next_starts(workspace::StateOwner& owner) {
  const QDateTime now = owner.state().env.now();
  owner.change(workspace::Aspect::kSchedule, [&now](workspace::Workspace& w) {
    compute_next_starts(w.schedule.ScheduleEvents, now, w.schedule.SchedulingStart);
  });
}

}  // namespace schedule
