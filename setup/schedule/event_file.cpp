/*
 * Turns the text of an event file into a ScheduleEvent and back. Reading starts from a record of
 * defaults, splits the text into lines and lets each key = value line overwrite its field, so a
 * key the file lacks keeps its default. Writing puts the same keys out in a fixed order.
 * restore_event_file and save_event_file tie this to one entry of an event table, and the
 * ReadFailed flag set by the first makes the second refuse to write.
 */
#include "setup/schedule/event_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "setup/schedule/date_text.h"
#include "setup/schedule/event_table.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace schedule {

namespace {

const QByteArray kBom("\xEF\xBB\xBF", 3);

// The leading number of a value, rounded half to even; false when it lies
// beyond the 32-bit range.
bool whole_value(const QString& value, int32_t& out) {
  // The range is tested after rounding and before the cast, which is undefined for a double that
  // does not fit. So 2147483647.4 becomes 2147483647 and is taken, while 2147483647.5 rounds to
  // 2147483648 and is refused.
  const double r = std::nearbyint(common::leading_number(value));
  if (!std::isfinite(r) || r > std::numeric_limits<int32_t>::max() || r < std::numeric_limits<int32_t>::min()) {
    return false;
  }
  out = static_cast<int32_t>(r);
  return true;
}

bool take_number(const QString& value, int32_t& field) { return whole_value(value, field); }

// A number outside low..high is moved to the nearer bound and still counts as taken; only a
// failure of whole_value rejects the line. With 1..7, a 9 gives 7, but 99999999999 leaves the
// field alone.
bool take_clamped(const QString& value, int32_t low, int32_t high, int32_t& field) {
  int32_t n = 0;
  if (!whole_value(value, n)) return false;
  field = common::ClampLong(low, high, n);
  return true;
}

// "till_mode": its number, limited to kOnce .. kLoopUntil.
bool take_till_mode(const QString& value, schedule::TillModeCode& field) {
  int32_t n = 0;
  if (!take_clamped(value, static_cast<int32_t>(schedule::TillModeCode::kOnce),
                    static_cast<int32_t>(schedule::TillModeCode::kLoopUntil), n)) {
    return false;
  }
  field = static_cast<schedule::TillModeCode>(n);
  return true;
}

bool take_date(const QString& value, QString& field) {
  const QDate d = read_date(value);
  if (!d.isValid()) return false;
  // The record gets the spelling of date_text, not that of the file, so dates read from
  // differently written files compare equal as text.
  field = date_text(d);
  return true;
}

bool take_time(const QString& value, QString& field) {
  const QTime t = read_time(value);
  if (!t.isValid()) return false;
  field = time_text(t);
  return true;
}

// "d,flag": the day (limited to 1..7) before the first comma, its flag after.
bool take_weekday(const QString& value, ScheduleEvent& e) {
  const int comma = value.indexOf(QLatin1Char(','));
  int32_t day = 0;
  int32_t flag = 0;
  // Day and flag are both parsed before the write, so a bad flag leaves the day as it was. "3,1"
  // sets Weekdays[3] to 1, "3" alone sets it to 0, and "9,1" lands on day 7. The limit also keeps
  // the index inside the array.
  if (!take_clamped(comma < 0 ? value : value.left(comma), 1, 7, day)) return false;
  if (comma >= 0 && !whole_value(value.mid(comma + 1), flag)) return false;
  e.Weekdays[static_cast<size_t>(day)] = flag;
  return true;
}

// One key = value line into the record; false when its value could not be
// taken (the field is left as it was). Unknown keys are passed over.
bool apply_line(ScheduleEvent& e, const QString& key, const QString& value) {
  // read_event_file lowers the key before the call, so the names compared here must be written in
  // lower case to match at all.
  if (key == QLatin1String("description")) {
    e.Description = value;
    return true;
  }
  if (key == QLatin1String("enabled")) return take_number(value, e.Enabled);
  if (key == QLatin1String("from_enabled")) return take_number(value, e.FromEnabled);
  if (key == QLatin1String("from_date")) return take_date(value, e.FromDate);
  if (key == QLatin1String("from_date_enabled")) return take_number(value, e.FromDateEnabled);
  if (key == QLatin1String("from_time")) return take_time(value, e.FromTime);
  if (key == QLatin1String("till_date")) return take_date(value, e.TillDate);
  if (key == QLatin1String("till_date_enabled")) return take_number(value, e.TillDateEnabled);
  if (key == QLatin1String("till_mode")) return take_till_mode(value, e.TillMode);
  if (key == QLatin1String("till_time")) return take_time(value, e.TillTime);
  if (key == QLatin1String("do_weekday")) return take_weekday(value, e);
  if (key == QLatin1String("gaps")) return take_clamped(value, 1, kGapsFileMax, e.Gaps);
  if (key == QLatin1String("overlay")) {
    schedule::EventOverlay o;
    o.Name = value;
    for (const schedule::EventOverlay& have : e.Overlays) {
      // A repeated overlay is dropped without being reported as a bad line. The comparison is
      // exact: names that differ only in case are both kept.
      if (have.Name == value) return true;
    }
    e.Overlays.append(o);
    return true;
  }
  return true;
}

// The file's text: UTF-8 after a byte-order mark, else ANSI. False when the
// file is missing (found false) or cannot be read whole.
bool read_text(const QString& path, QString& text, EventFileRead& result) {
  const QString real = platform::resolve_case(path);
  // A folder of that name also counts as missing. Leaving found false here is what lets
  // restore_event_file tell a missing file from an unreadable one.
  if (real.isEmpty() || !QFileInfo(real).isFile()) return false;
  result.found = true;
  QFile file(real);
  if (file.size() > kMaxEventFileBytes || !file.open(QIODevice::ReadOnly)) {
    result.readable = false;
    return false;
  }
  // One byte past the size it had: a file that grew meanwhile is seen, and
  // no buffer of the largest size is taken for a small file.
  QByteArray bytes = file.read(std::min(file.size(), kMaxEventFileBytes) + 1);
  if (bytes.size() > kMaxEventFileBytes || file.error() != QFileDevice::NoError) {
    result.readable = false;
    return false;
  }
  if (bytes.startsWith(kBom)) {
    // The mark is cut off before decoding, so that it cannot become part of the first line's key.
    text = common::Utf8Decode(bytes.mid(kBom.size()));
  } else {
    text = common::ansi_text(bytes);
  }
  return true;
}

// Lines end at CR LF, a lone CR or a lone LF.
QStringList split_lines(QString text) {
  // CR LF has to go first. If lone CRs were replaced before it, each CR LF would become two line
  // ends, and the added empty lines would shift the numbers reported for bad lines.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  // The line end that closes the last line leaves one empty piece behind it: "a", CR LF, "b", CR
  // LF splits into "a", "b" and "". Only that piece is dropped, and an empty text gives no lines.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString flag_text(int32_t value) { return QString::number(value); }

}  // namespace

ScheduleEvent event_defaults(const QString& name, const QDateTime& now) {
  ScheduleEvent e;
  e.Name = common::trim_blanks(name);
  // All four texts come from the one `now`, so from and till agree even if midnight passes during
  // the call.
  e.FromDate = date_text(now.date());
  e.TillDate = e.FromDate;
  e.FromTime = time_text(now.time());
  e.TillTime = e.FromTime;
  // Days count from 1, matching the numbers in the do_weekday lines; slot 0 is not set here.
  for (size_t d = 1; d <= 7; ++d) e.Weekdays[d] = schedule::kFlagDefault;
  return e;
}

QString event_name_of(const QString& path) {
  return common::trim_blanks(common::GetBaseName(common::GetFileName(path)));
}

EventFileRead read_event_file(const QString& path, const QDateTime& now) {
  EventFileRead result;
  // The defaults come before the read because they are also the answer when the file is missing or
  // unreadable. The event's name is taken from the path; no key holds it.
  result.event = event_defaults(event_name_of(path), now);
  QString text;
  if (!read_text(path, text, result)) return result;
  const QStringList lines = split_lines(text);
  for (int i = 0; i < lines.size(); ++i) {
    QString rest = lines[i];
    QString key;
    common::TakeToken(rest, key, QStringLiteral("="));
    key = common::trim_blanks(key);
    // Comment lines go the same way as blank ones, so a file holding only kEventStubLine yields
    // the plain defaults.
    if (key.isEmpty() || key.startsWith(QLatin1Char(';'))) continue;
    // Only the key is lowered; descriptions and overlay names keep their case.
    if (!apply_line(result.event, key.toLower(), common::trim_blanks(rest))) {
      result.badLines.append({i + 1, lines[i]});
    }
  }
  return result;
}

// Each line must be one that apply_line understands, so a new field needs a key in both places.
// Overlays keep their order. LastStart, NextStart, Unsaved and ReadFailed have no key and are lost
// on a round trip through the file.
QStringList event_file_lines(const workspace::Environment& env, const ScheduleEvent& e) {
  QStringList lines;
  lines << workspace::ini_header_line(env, QStringLiteral("event"));
  lines << QString();
  lines << QStringLiteral("description = ") + workspace::one_line_value(e.Description);
  lines << QStringLiteral("enabled = ") + flag_text(e.Enabled);
  lines << QStringLiteral("from_enabled = ") + flag_text(e.FromEnabled);
  lines << QStringLiteral("from_date = ") + workspace::one_line_value(e.FromDate);
  lines << QStringLiteral("from_date_enabled = ") + flag_text(e.FromDateEnabled);
  lines << QStringLiteral("from_time = ") + workspace::one_line_value(e.FromTime);
  lines << QStringLiteral("till_date = ") + workspace::one_line_value(e.TillDate);
  lines << QStringLiteral("till_date_enabled = ") + flag_text(e.TillDateEnabled);
  lines << QStringLiteral("till_mode = ") + flag_text(static_cast<int32_t>(e.TillMode));
  lines << QStringLiteral("till_time = ") + workspace::one_line_value(e.TillTime);
  for (size_t d = 1; d <= 7; ++d) {
    lines << QStringLiteral("do_weekday = ") + QString::number(d) + QLatin1Char(',') + flag_text(e.Weekdays[d]);
  }
  lines << QStringLiteral("gaps = ") + flag_text(e.Gaps);
  for (const schedule::EventOverlay& o : e.Overlays) {
    lines << QStringLiteral("overlay = ") + workspace::one_line_value(o.Name);
  }
  return lines;
}

EventFileRead restore_event_file(ScheduleOwner& schedule, const QDateTime& now, const QString& path, int eventIndex) {
  const ScheduleEvent* e = event_at(schedule.state(), eventIndex);
  if (e == nullptr) return EventFileRead();
  EventFileRead read = read_event_file(path, now);
  // The file has no keys for these two, so they are copied over before the whole entry is replaced
  // below.
  read.event.LastStart = e->LastStart;
  read.event.NextStart = e->NextStart;
  // A missing file leaves this false, since there is nothing a later save could destroy.
  read.event.ReadFailed = read.found && !read.readable;
  schedule.change([&](ScheduleState& s) {
    if (ScheduleEvent* target = event_at(s, eventIndex)) *target = read.event;
  });
  return read;
}

bool save_event_file(const workspace::Environment& env, const ScheduleState& schedule, const QString& path,
                     int eventIndex) {
  const ScheduleEvent* e = event_at(schedule, eventIndex);
  // After a failed read the entry holds defaults instead of the file's contents, and saving it
  // would overwrite a file whose text was never seen. The state is const here, so clearing Unsaved
  // is left to the caller.
  if (e == nullptr || e->ReadFailed || path.isEmpty()) return false;
  return workspace::write_line_file(path, event_file_lines(env, *e));
}

}  // namespace schedule
