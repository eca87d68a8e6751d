#pragma once
// Local wall-clock time as plain numbers, so that schedules are computed on
// the dates and times the operator sees: a series keeps its wall-clock
// times across a change of daylight saving time.

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>

namespace schedule {

// Seconds of local wall-clock time since 1970-01-01 00:00:00 on a calendar
// without time zones: every day has exactly 86400 of them.
using WallSeconds = int64_t;

WallSeconds to_wall(const QDateTime& moment);
WallSeconds to_wall(const QDate& date, const QTime& time);

// The midnight that begins the day of w, and the time of day of w.
WallSeconds day_start(WallSeconds w);
int64_t time_of_day(WallSeconds w);
QDate wall_date(WallSeconds w);

// 1 Monday .. 7 Sunday.
int wall_weekday(WallSeconds w);

// The moment at which the local clock shows w: for a time shown twice (the
// hour repeated when daylight saving time ends) the first of them; for a
// time that is never shown (the hour skipped when it begins) the first
// moment after the gap.
QDateTime from_wall(WallSeconds w);

}  // namespace schedule
