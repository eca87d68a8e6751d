#include "setup/schedule/wall_clock.h"

#include <algorithm>

namespace schedule {

namespace {

const int64_t kDay = 86400;
const int64_t kEpochJulianDay = QDate(1970, 1, 1).toJulianDay();

int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The local clock at real time `secs` (seconds since the epoch).
WallSeconds wall_at(int64_t secs) { return to_wall(QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime)); }

int offset_at(int64_t secs) { return QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime).offsetFromUtc(); }

}  // namespace

WallSeconds to_wall(const QDate& date, const QTime& time) {
  return (date.toJulianDay() - kEpochJulianDay) * kDay + time.msecsSinceStartOfDay() / 1000;
}

WallSeconds to_wall(const QDateTime& moment) {
  const QDateTime local = moment.toLocalTime();
  return to_wall(local.date(), local.time());
}

WallSeconds day_start(WallSeconds w) { return floor_div(w, kDay) * kDay; }

int64_t time_of_day(WallSeconds w) { return w - day_start(w); }

QDate wall_date(WallSeconds w) { return QDate::fromJulianDay(kEpochJulianDay + floor_div(w, kDay)); }

int wall_weekday(WallSeconds w) { return wall_date(w).dayOfWeek(); }

QDateTime from_wall(WallSeconds w) {
  // The zone's offsets a day before and a day after: a moment showing w has
  // one of them (zones change their offset at most once a day).
  const int before = offset_at(w - kDay);
  const int after = offset_at(w + kDay);
  int64_t best = 0;
  bool found = false;
  for (const int offset : {before, after}) {
    const int64_t candidate = w - offset;
    if (wall_at(candidate) == w && (!found || candidate < best)) {
      best = candidate;
      found = true;
    }
  }
  if (!found) {
    // A gap: the first moment whose clock shows a later time. The clock
    // runs forward across a gap, so a search between the two readings
    // finds it.
    int64_t low = std::min<int64_t>(w - before, w - after);
    int64_t high = std::max<int64_t>(w - before, w - after);
    while (low < high) {
      const int64_t mid = low + (high - low) / 2;
      if (wall_at(mid) >= w) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    best = low;
  }
  return QDateTime::fromSecsSinceEpoch(best, Qt::LocalTime);
}

}  // namespace schedule
