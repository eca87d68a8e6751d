#pragma once
// Event files "<name>.KXeve": one event of a playlist, UTF-8 with a
// byte-order mark (ANSI when the mark is missing), key = value lines.
//
// A line whose value cannot be taken (a date or time that is none, a number
// beyond 32 bits) leaves its field as it was; every other line, before and
// after it, is still read, and the line is reported to the caller.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "setup/schedule/schedule_state.h"

namespace workspace {
struct Environment;
}  // namespace workspace

namespace schedule {

// The largest event file that is read.
inline constexpr qint64 kMaxEventFileBytes = 16 * 1024 * 1024;

// The single line of a new event's file.
inline constexpr char kEventStubLine[] = ";KX-Labels event stub";

// A line of an event file whose value could not be taken.
struct BadEventLine {
  int number = 0;  // from 1
  QString text;
};

struct EventFileRead {
  schedule::ScheduleEvent event;
  bool found = false;    // the file exists
  bool readable = true;  // false: it exists but could not be read whole
  QList<BadEventLine> badLines;
};

// A fresh record for the event `name` at the moment `now`: not enabled,
// once, from and till today and now, every weekday, gaps 1, no overlays.
schedule::ScheduleEvent event_defaults(const QString& name, const QDateTime& now);

// The event name of an event file: its base name, trimmed.
QString event_name_of(const QString& path);

// The defaults of the file's event, then the file's lines.
EventFileRead read_event_file(const QString& path, const QDateTime& now);

// The lines save_event_file writes (header first, with the version and the
// clock of `env`), without line ends.
QStringList event_file_lines(const workspace::Environment& env, const schedule::ScheduleEvent& event);

// Reads the file into entry `eventIndex` of the event table of `schedule`
// (announcing it), at the moment `now`; its LastStart and NextStart stay.
// Nothing happens for an index outside the table.
EventFileRead restore_event_file(ScheduleOwner& schedule, const QDateTime& now, const QString& path, int eventIndex);

// Writes entry `eventIndex` of the event table of `schedule` to the file
// (its header with the clock of `env`), replacing it only by a complete new
// one. False when nothing was written (also for an index outside the table
// or an event whose file could not be read).
[[nodiscard]] bool save_event_file(const workspace::Environment& env, const ScheduleState& schedule,
                                   const QString& path, int eventIndex);

}  // namespace schedule
