/*
 * Turns programme entries into display text and works out how long programmes play.
 * programme_durations is the base of the timing: chain_info calls it directly for the edited
 * programme, while cached_pass answers for the other chain members from a slot kept in each
 * programme. A nonzero slot is used without comparing it with the entries, so a change to a
 * programme that is not the edited one needs its slot set back to 0. The texts share one regional
 * number format.
 */
#include "setup/programmes/programme_info.h"

#include <QLocale>

#include <limits>

#include "common/pathnames.h"
#include "setup/workspace/messages.h"

namespace programmes {

using workspace::Programme;
using workspace::ProgrammeEntry;

QString entry_file_name(const workspace::MessageTable& table, const ProgrammeEntry& e) {
  // A width of 0 stands for a missing frame set and gets the message in front; a negative width is
  // a blank, whose File is used as it is.
  const QString name = e.frames.Width == 0 ? workspace::MSG(table, workspace::msg::kNotFound) + e.File : e.File;
  // Marker texts skip GetBaseName, which would otherwise cut the marker or the file name behind
  // it.
  if (name.startsWith(QLatin1Char('<'))) return name;
  return common::GetBaseName(name);
}

namespace {

QString regional(double value, int decimals) {
  QLocale locale = QLocale::system();
  // Without this option 1234.5 could come out with a group separator between the 1 and the 2.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', decimals);
}

}  // namespace

QString one_decimal(double value) { return regional(value, 1); }

QString two_decimals(double value) { return regional(value, 2); }

bool regional_number(const QString& text, double& value) {
  QLocale locale = QLocale::system();
  bool ok = false;
  // Parsed into a local first, so the caller's value stays untouched when the text is not a
  // number.
  const double v = locale.toDouble(text.trimmed(), &ok);
  if (!ok) return false;
  value = v;
  return true;
}

EntrySummary entry_summary(const workspace::MessageTable& table, const ProgrammeEntry& e) {
  EntrySummary s;
  // A blank has no picture, so position, transparency and repeat are left out and the delay
  // caption differs.
  if (e.frames.Width < 0) {
    s.name = e.File;
    s.text = workspace::MSG(table, {workspace::msg::kEntryBlankDelay, {two_decimals(e.Delay / 1000.0)}});
    s.delayLabel = workspace::MSG(table, workspace::msg::kShowBlankSeconds);
    return s;
  }
  s.name = common::GetBaseName(e.File);
  s.text = QStringLiteral("alpha=") + QString::number(e.Transparency) + QStringLiteral("  delay=") +
           two_decimals(e.Delay / 1000.0);
  if (e.MoveFromPrevious) s.text += QStringLiteral("  movefrom=") + two_decimals(e.MoveFromPreviousDur / 1000.0);
  s.text += QStringLiteral("\r\nx,y=") + QString::number(e.X) + QLatin1Char(',') + QString::number(e.Y);
  if (e.Repeat > 1) s.text += QStringLiteral("  repeat=") + QString::number(e.Repeat);
  if (e.NoAnimation) s.text += QStringLiteral("  no_animation!");
  s.delayLabel = workspace::MSG(table, workspace::msg::kDelayAfterPlaybackSeconds);
  return s;
}

// Sums move, animation and delay of each entry. With a move of 2500 ms, Duration 1000, Repeat 2
// and Delay 300 the result is 2500 + 500 + 2000 + 300 = 5300. Without frames just the move and the
// delay count, and the a > 0 test keeps the remainder from dividing by zero.
int64_t programme_durations(const Programme& p) {
  int64_t total = 0;
  for (const ProgrammeEntry& e : p.Entries) {
    if (e.MoveFromPrevious) total += e.MoveFromPreviousDur;
    if (e.frames.FrameCount != 0) {
      const int64_t a = e.frames.Duration;
      if (e.MoveFromPrevious && !e.NoAnimationMove && !e.NoAnimation && a > 0) total += e.MoveFromPreviousDur % a;
      if (!e.NoAnimation) total += a * e.Repeat;
    }
    total += e.Delay;
  }
  return total;
}

// Cuts to hundredths instead of rounding: 3723456 gives "1:02:03.45". Negative input counts as 0.
QString format_duration(int64_t ms) {
  if (ms < 0) ms = 0;
  const auto two = [](int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return QString::number(ms / 3600000) + QLatin1Char(':') + two(ms / 60000 % 60) + QLatin1Char(':') +
         two(ms / 1000 % 60) + QLatin1Char('.') + two(ms % 1000 / 10);
}

namespace {

// The cache holds 32 bits; a longer pass is computed again when needed.
int32_t cache_value(int64_t ms) { return ms > std::numeric_limits<int32_t>::max() ? 0 : static_cast<int32_t>(ms); }

int64_t cached_pass(Programme& p) {
  // 0 doubles as "not computed", so a pass that really lasts 0 ms, or one too long for the slot,
  // is summed again on each call.
  if (pass_cache(p) != 0) return pass_cache(p);
  const int64_t d = programme_durations(p);
  pass_cache(p) = cache_value(d);
  return d;
}

}  // namespace

ChainInfo chain_info(common::List<Programme>& programmes, int32_t edited) {
  ChainInfo c;
  const int n = programmes.count();
  if (edited < 1 || edited > n) return c;
  Programme& p = programmes[edited];
  c.pass = programme_durations(p);
  // Overwritten on every call, because the entries of the edited programme may have changed since
  // the last one.
  pass_cache(p) = cache_value(c.pass);
  c.limited = p.ProgramRepeat != 0;
  c.repetitions = c.pass * p.ProgramRepeat;

  // A programme with ProgramRepeat 0 never hands over, so it closes a chain. For repeats 2, 0, 3,
  // 1, 0, 4 and edited 4, the forward search stops at 5 and the backward search at 3, giving the
  // chain 3 to 5. With no such programme ahead, the chain runs to the last one.
  int32_t e = edited;
  if (p.ProgramRepeat >= 1) {
    e = n;
    for (int k = edited + 1; k <= n; ++k) {
      if (programmes[k].ProgramRepeat == 0) {
        e = k;
        break;
      }
    }
  }
  int32_t s = edited;
  while (s > 1 && programmes[s - 1].ProgramRepeat != 0) --s;
  if (s == e) return c;

  c.chained = true;
  c.start = s;
  c.end = e;
  for (int k = s; k <= e; ++k) {
    const int64_t pass = k == edited ? c.pass : cached_pass(programmes[k]);
    // Taken before the programme's own share is added. An endless last programme adds 0, so total
    // then ends where that programme begins.
    if (k == edited) c.thisStart = c.total;
    c.total += pass * programmes[k].ProgramRepeat;
  }
  c.endless = programmes[e].ProgramRepeat == 0;
  return c;
}

bool programmes_differ(const common::List<Programme>& a, const common::List<Programme>& b) {
  // Counts are compared before elements, here and for the entries, so the shared index stays
  // inside both lists.
  if (a.count() != b.count()) return true;
  for (int i = 1; i <= a.count(); ++i) {
    const Programme& x = a[i];
    const Programme& y = b[i];
    if (x.Program != y.Program || x.ProgramRepeat != y.ProgramRepeat || x.Entries.count() != y.Entries.count()) {
      return true;
    }
    for (int j = 1; j <= x.Entries.count(); ++j) {
      const ProgrammeEntry& u = x.Entries[j];
      const ProgrammeEntry& v = y.Entries[j];
      if (u.Delay != v.Delay || u.File != v.File || u.MoveFromPrevious != v.MoveFromPrevious ||
          u.MoveFromPreviousDur != v.MoveFromPreviousDur || u.NoAnimation != v.NoAnimation ||
          u.NoAnimationMove != v.NoAnimationMove || u.Repeat != v.Repeat || u.Transparency != v.Transparency ||
          u.X != v.X || u.Y != v.Y) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace programmes
